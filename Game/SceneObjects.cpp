// The program-wide objects that the game makes before the entry point, all in
// this one translation unit so that they are made in the order below: the
// camera and the light, the four controllers, then the game's debug-line set.
//
// The lists and holders live with the code that reads them (Engine/Scene.cpp,
// Graphics/RenderList.cpp, Sprite.cpp, DebugLines.cpp). At exit they are already
// empty: shutdown releases them in their exit order (ReleaseGraphicsHolders), so
// the order of their destructors across translation units changes nothing.
#include "Game/SceneObjects.h"

#include "Graphics/DebugLines.h"
#include "Graphics/RenderList.h"
#include "Graphics/Sprite.h"

namespace {

// Runs first among this file's initialisers; the pointers it sets are null
// until then (constant initialisation).
bool MakeCameraAndLight() {
  sceneCamera = new Graphics::Camera();
  sceneLight = new Graphics::DirectionalLight();
  return true;
}

const bool cameraAndLightMade = MakeCameraAndLight();

}  // namespace

PlayerController* playerController = new PlayerController();
MyCameraController* myCameraController = new MyCameraController();
MyLightController* myLightController = new MyLightController();
StaticObjectController* staticObjectController = new StaticObjectController();

SharedPointer<Graphics::DebugLines> gameDebugLines(new Graphics::DebugLines());

namespace {

template <typename Controller>
void DeleteIfMade(Controller* controller) {
  if (controller != nullptr) {
    delete controller;
  }
}

}  // namespace

void ReleaseScene() {
  ReleaseFrontToBack(actorList);

  delete sceneCamera;
  delete sceneLight;

  // Through the interfaces, as everything else in the scene sees them.
  DeleteIfMade<Graphics::CameraController>(myCameraController);
  DeleteIfMade<Engine::ActorController>(playerController);
  DeleteIfMade<Graphics::DirectionalLightController>(myLightController);
  DeleteIfMade<Engine::ActorController>(staticObjectController);
}

void ReleaseGraphicsHolders() {
  Graphics::debugLineSet.Reset();
  ReleaseFrontToBack(Graphics::spriteList);
  ReleaseFrontToBack(Graphics::renderList);
  gameDebugLines.Reset();
}
