#include "Engine/World.h"

#include "Engine/ActorController.h"
#include "Engine/HashedString.h"
#include "Engine/Scene.h"

#include <cstddef>

namespace {

// The camera sits 2.5 above and 10 behind what it follows; stored as what is
// taken away from the target's position.
const D3DXVECTOR3 cameraOffsetBelowTarget(0.0f, -2.5f, 10.0f);

const double tileHalfSize = 2.5;
const float speedOffTile = 2.5f;

struct TileSpeed {
  const char* tag;
  float speed;
};

// Looked up in this order; the first tag that matches decides.
const TileSpeed tileSpeeds[] = {{"fast", 5.0f}, {"slow", 1.0f}, {"normal", 2.5f}};

// The list may grow or shrink while controllers run, so its length is read
// again before every step.
void RunActorControllers() {
  for (std::size_t i = 0; i < actorList.size(); ++i) {
    Engine::Actor* actor = actorList[i].object;
    if (actor->controller != nullptr) {
      actor->controller->Update(actor);
    }
  }
}

void PlaceCameraBehind(const Engine::Actor& target) {
  sceneCamera->targetPosition = target.position;
  const D3DXVECTOR3& follow = sceneCamera->targetPosition;
  sceneCamera->position =
      D3DXVECTOR3(follow.x - cameraOffsetBelowTarget.x, follow.y - cameraOffsetBelowTarget.y,
                  follow.z - cameraOffsetBelowTarget.z);
}

void RunLightController() {
  if (sceneLight->controller != nullptr) {
    sceneLight->controller->Update(sceneLight);
  }
}

// Tags are compared by hash, hashed afresh from the text each time.
bool FindTileSpeed(const char* tag, float& speed) {
  for (const TileSpeed& tileSpeed : tileSpeeds) {
    if (HashedString(tag) == HashedString(tileSpeed.tag)) {
      speed = tileSpeed.speed;
      return true;
    }
  }
  return false;
}

bool IsEndTile(const char* tag) { return HashedString(tag) == HashedString("endLevel"); }

// Tests the player (entry 0) against every later actor in list order. The scan
// stops at the first touched active speed tile or at the first touched end tile;
// every untouched actor before that point resets the player's speed.
void ApplyTileEffects(bool& levelEnded) {
  for (std::size_t i = 1; i < actorList.size(); ++i) {
    Engine::Actor& player = *actorList[0].object;
    if (!IsColliding(actorList[0], actorList[i])) {
      player.speed = speedOffTile;
      continue;
    }
    const Engine::Actor& tile = *actorList[i].object;
    float tileSpeed = 0.0f;
    if (tile.isActive && FindTileSpeed(tile.tag, tileSpeed)) {
      player.speed = tileSpeed;
      return;
    }
    if (IsEndTile(tile.tag)) {
      levelEnded = true;
      return;
    }
  }
}

}  // namespace

void UpdateWorld(bool& levelEnded) {
  if (actorList.empty()) {
    return;
  }
  RunActorControllers();
  PlaceCameraBehind(*actorList[0].object);
  RunLightController();
  ApplyTileEffects(levelEnded);
}

bool IsColliding(SharedPointer<Engine::Actor> first, SharedPointer<Engine::Actor> second) {
  const double pointX = first->position.x;
  const double pointZ = first->position.z;
  const double squareX = second->position.x;
  const double squareZ = second->position.z;
  // Strict on every side, so a point on a shared border touches neither tile.
  return squareX + tileHalfSize > pointX && pointX > squareX - tileHalfSize &&
         squareZ + tileHalfSize > pointZ && pointZ > squareZ - tileHalfSize;
}
