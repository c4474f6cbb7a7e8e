// The scene's directional light and the interface of what may tilt it.
#pragma once

#include "Platform/D3DX9.h"

namespace Graphics {

struct DirectionalLight;

class DirectionalLightController {
 public:
  virtual void Update(DirectionalLight* light) = 0;
  virtual ~DirectionalLightController() {}
};

// One per scene; made with zero fields, given its values by the level set-up.
struct DirectionalLight {
  D3DXVECTOR3 direction{0.0f, 0.0f, 0.0f};           // a unit vector once set up
  D3DXVECTOR3 color{0.0f, 0.0f, 0.0f};               // red, green, blue; 1.0 is full
  DirectionalLightController* controller = nullptr;  // not owned
};

}  // namespace Graphics
