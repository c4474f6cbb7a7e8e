#include "Engine/Actor.h"

namespace Engine {

// The material and mesh are made first, in their unloaded state; the actor then
// takes its values, its orientation, and starts inactive and unattached.
Actor::Actor(const char* tag, D3DXVECTOR3 position, D3DXVECTOR3 rotationAxis, float rotationAngle,
             const char* materialPath, const char* meshPath, float speed) {
  this->position = position;
  this->rotationAxis = rotationAxis;
  this->rotationAngle = rotationAngle;
  this->materialPath = materialPath;
  this->meshPath = meshPath;
  this->tag = tag;
  this->speed = speed;

  D3DXQuaternionRotationAxis(&orientation, &this->rotationAxis, rotationAngle * radiansPerDegree);

  isActive = false;
  camera = nullptr;
  light = nullptr;
  controller = nullptr;
}

}  // namespace Engine
