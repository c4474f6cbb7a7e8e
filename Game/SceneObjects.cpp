// Every program-wide scene object is defined here, in one translation unit, so
// that they are made in this order before the entry point and released at exit
// in the reverse order.
#include "Game/SceneObjects.h"

#include "Graphics/DebugLines.h"
#include "Graphics/RenderList.h"
#include "Graphics/Sprite.h"

std::vector<SharedPointer<Engine::Actor>> actorList;

Graphics::Camera* sceneCamera = new Graphics::Camera();
Graphics::DirectionalLight* sceneLight = new Graphics::DirectionalLight();

PlayerController* playerController = new PlayerController();
MyCameraController* myCameraController = new MyCameraController();
MyLightController* myLightController = new MyLightController();
StaticObjectController* staticObjectController = new StaticObjectController();

SharedPointer<Graphics::DebugLines> gameDebugLines(new Graphics::DebugLines());

namespace Graphics {
std::vector<SharedPointer<Engine::Actor>> renderList;
}  // namespace Graphics

namespace Graphics {
std::vector<SharedPointer<Sprite>> spriteList;
SharedPointer<DebugLines> debugLineSet;
}  // namespace Graphics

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
