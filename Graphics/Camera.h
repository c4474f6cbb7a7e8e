// The scene's camera and the interface of what may move it.
#pragma once

#include "Platform/D3DX9.h"

namespace Graphics {

struct Camera;

class CameraController {
 public:
  virtual void Update(Camera* camera) = 0;
  virtual ~CameraController() {}
};

// One per scene; made with zero fields, given its values by the level set-up.
struct Camera {
  D3DXVECTOR3 position{0.0f, 0.0f, 0.0f};  // eye position, the world-to-view translation
  float nearPlane = 0.0f;
  float farPlane = 0.0f;
  float fieldOfView = 0.0f;                // vertical, in radians
  CameraController* controller = nullptr;  // not owned; no per-frame step calls it
  // Position of the actor being followed, copied by the world update every frame.
  D3DXVECTOR3 targetPosition{0.0f, 0.0f, 0.0f};
};

}  // namespace Graphics
