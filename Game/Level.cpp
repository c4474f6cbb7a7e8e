/*
 * Turns a fixed table into the scene: each row becomes one actor, held in actorList and handed to
 * the render list, and the logo's sprite follows. The camera, the light and the controllers must
 * exist beforehand, because their pointers are used or copied here. Loading comes after everything
 * has been added, and the music after loading.
 */
#include "Game/Level.h"

#include "Engine/Scene.h"
#include "Game/Controllers.h"
#include "Game/SceneObjects.h"
#include "Graphics/DebugLines.h"
#include "Graphics/Render.h"
#include "Graphics/RenderList.h"
#include "Graphics/Sprite.h"

namespace {

struct ActorRow {
  const char* tag;
  // Collision squares are 5 wide, so centres 5 apart meet edge to edge: the tiles at x = 0 and x =
  // 5 share the line x = 2.5, where the player touches neither.
  D3DXVECTOR3 position;
  float rotationAngle;  // degrees about the vertical axis
  const char* materialPath;
  const char* meshPath;
  // The world update takes a tile's effect from its tag, not from this number: a "fast" tile has 1
  // here but sets the player's speed to 5.
  float speed;
  Engine::ActorController* controller;
};

const char* const plane = "data/plane.mesh.bin";
const char* const redBrick = "data/redBrick.material";
const char* const greenBrick = "data/greenBrick.material";
const char* const greyBrick = "data/greyBrick.material";

// The player first, then the 3 × 7 floor: "slow" tiles are red, "fast" green,
// "normal" and the end grey. The player starts on the "normal" tile at the
// origin; the end lies 30 units ahead along +z.
std::vector<ActorRow> LevelTable() {
  Engine::ActorController* const tile = staticObjectController;
  // clang-format off
  return {
      {"player", {0, 0, 0}, 180, "data/character.material", "data/character.mesh.bin", 2.5f,
       playerController},
      {"slow", {-5, 0, 0}, 0, redBrick, plane, 1, tile},
      {"fast", {0, 0, 5}, 0, greenBrick, plane, 1, tile},
      {"normal", {0, 0, 0}, 0, greyBrick, plane, 1, tile},
      {"slow", {-5, 0, 5}, 0, redBrick, plane, 1, tile},
      {"fast", {0, 0, 10}, 0, greenBrick, plane, 1, tile},
      {"fast", {5, 0, 10}, 0, greenBrick, plane, 1, tile},
      {"slow", {5, 0, 5}, 0, redBrick, plane, 1, tile},
      {"normal", {5, 0, 0}, 0, greyBrick, plane, 1, tile},
      {"fast", {-5, 0, 10}, 0, greenBrick, plane, 1, tile},
      {"slow", {-5, 0, 15}, 0, redBrick, plane, 1, tile},
      {"slow", {0, 0, 15}, 0, redBrick, plane, 1, tile},
      {"fast", {5, 0, 15}, 0, greenBrick, plane, 1, tile},
      {"fast", {-5, 0, 20}, 0, greenBrick, plane, 1, tile},
      {"fast", {0, 0, 20}, 0, greenBrick, plane, 1, tile},
      {"fast", {5, 0, 20}, 0, greenBrick, plane, 1, tile},
      {"slow", {-5, 0, 25}, 0, redBrick, plane, 1, tile},
      {"fast", {0, 0, 25}, 0, greenBrick, plane, 1, tile},
      {"slow", {5, 0, 25}, 0, redBrick, plane, 1, tile},
      {"slow", {-5, 0, 30}, 0, redBrick, plane, 1, tile},
      {"endLevel", {0, 0, 30}, 0, greyBrick, plane, 1, tile},
      {"slow", {5, 0, 30}, 0, redBrick, plane, 1, tile},
  };
  // clang-format on
}

void SetUpCameraAndLight() {
  // Holds only until the first world update, which puts the camera at the player's position plus
  // (0, 2.5, -10).
  sceneCamera->position = D3DXVECTOR3(0.0f, 0.0f, -10.0f);
  sceneCamera->nearPlane = 0.1f;
  sceneCamera->farPlane = 100.0f;
  sceneCamera->fieldOfView = 1.0471976f;  // pi / 3

  const D3DXVECTOR3 straightDown(0.0f, -1.0f, 0.0f);
  D3DXVec3Normalize(&sceneLight->direction, &straightDown);
  sceneLight->color = D3DXVECTOR3(1.0f, 1.0f, 1.0f);

  sceneLight->controller = myLightController;
  sceneCamera->controller = myCameraController;
}

void AddActor(const ActorRow& row) {
  const D3DXVECTOR3 verticalAxis(0.0f, 1.0f, 0.0f);
  SharedPointer<Engine::Actor> actor(new Engine::Actor(row.tag, row.position, verticalAxis,
                                                       row.rotationAngle, row.materialPath,
                                                       row.meshPath, row.speed));
  if (row.controller) actor->controller = row.controller;
  actor->light = sceneLight;
  actor->camera = sceneCamera;
  // Row order becomes list order: the world update treats entry 0 as the player. The copy stored
  // here keeps the actor alive after the local holder goes.
  actorList.push_back(actor);
  Graphics::AddToRenderList(actor);
}

void AddLogo() {
  // The top-left corner of the window; loading fits the size to the picture.
  const Graphics::Rectangle screenRectangle = {-1.0f, -0.6f, 1.0f, 0.6f};
  // Fields run in the same order as above, but screen y falls from 1 to 0.6 down the picture while
  // the texture's coordinate rises from 0 to 1.
  const Graphics::Rectangle wholeTexture = {0.0f, 1.0f, 0.0f, 1.0f};
  SharedPointer<Graphics::Sprite> logo(new Graphics::Sprite(screenRectangle, wholeTexture));
  Graphics::spriteList.push_back(logo);
}

}  // namespace

void BuildLevel() {
  SetUpCameraAndLight();
  Graphics::SetDebugLines(gameDebugLines);
  // The temporary table lives until the loop ends; the tags and paths are string literals, so
  // pointers to them stay valid afterwards.
  for (const ActorRow& row : LevelTable()) AddActor(row);
  AddLogo();
  Graphics::LoadAssets();
  // The music starts only once everything is loaded, and loops until the end.
  PlaySoundA("data/LevelOne.wav", nullptr, SND_ASYNC | SND_LOOP);
}
