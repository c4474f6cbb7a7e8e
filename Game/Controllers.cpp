#include "Game/Controllers.h"

#include "Engine/Actor.h"
#include "Engine/Time.h"
#include "Platform/D3DX9.h"
#include "Platform/Windows.h"

namespace {

const float playerTurnDegrees = 10.0f;

// Any bit but bit 0 means down; bit 0 only says "pressed since the last query".
bool IsKeyHeld(int virtualKey) { return (GetAsyncKeyState(virtualKey) & 0xFFFE) != 0; }

// Each key of a pair is read once per call, the first then the second, whatever
// the first said: the first sets -1 (or +1), the second adds the opposite unit,
// so both held give 0.
float ReadAxis(int setsKey, float setsValue, int addsKey) {
  const bool setsHeld = IsKeyHeld(setsKey);
  const bool addsHeld = IsKeyHeld(addsKey);
  float axis = 0.0f;
  if (setsHeld) {
    axis = setsValue;
  }
  if (addsHeld) {
    axis = axis - setsValue;
  }
  return axis;
}

}  // namespace

void PlayerController::Update(Engine::Actor* actor) {
  const float dx = ReadAxis('A', -1.0f, 'D');
  const float dz = ReadAxis('W', 1.0f, 'S');
  const bool turnRight = IsKeyHeld('E');
  const bool turnLeft = IsKeyHeld('Q');
  const bool toggle = IsKeyHeld(VK_LBUTTON);

  if (turnRight) {
    actor->rotationAngle = actor->rotationAngle + playerTurnDegrees;
  }
  if (turnLeft) {
    actor->rotationAngle = actor->rotationAngle - playerTurnDegrees;
  }
  if (toggle) {
    actor->isActive = !actor->isActive;
  }

  const float step = Time::GetSecondsElapsedThisFrame() * actor->speed;
  actor->position.x = actor->position.x + step * dx;
  actor->position.z = actor->position.z + step * dz;
}

void StaticObjectController::Update(Engine::Actor* actor) {
  if (!IsKeyHeld(VK_LBUTTON)) {
    return;
  }
  actor->isActive = !actor->isActive;
  actor->material.ToggleTexture();
}

void MyCameraController::Update(Graphics::Camera* camera) {
  const float dx = ReadAxis('A', -1.0f, 'D');
  const float dy = ReadAxis('W', 1.0f, 'S');
  const float seconds = Time::GetSecondsElapsedThisFrame();
  camera->position.x = camera->position.x + seconds * dx;
  camera->position.y = camera->position.y + seconds * dy;
}

void MyLightController::Update(Graphics::DirectionalLight* light) {
  const float dx = ReadAxis('L', -1.0f, 'J');
  const float dz = ReadAxis('K', 1.0f, 'I');
  const float dy = ReadAxis('O', 1.0f, 'U');
  const float seconds = Time::GetSecondsElapsedThisFrame();
  const D3DXVECTOR3 tilted(light->direction.x + seconds * dx, light->direction.y + seconds * dy,
                           light->direction.z + seconds * dz);
  D3DXVec3Normalize(&light->direction, &tilted);
}
