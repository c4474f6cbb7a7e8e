// The game's controllers: keys and the left mouse button turned into motion.
// None keeps state between calls; one instance of each serves the whole scene.
#pragma once

#include "Engine/ActorController.h"
#include "Graphics/Camera.h"
#include "Graphics/DirectionalLight.h"

// A, D, W, S walk the player along the world's x and z axes at its speed;
// E and Q turn it by 10 degrees per call; the left mouse button flips isActive.
class PlayerController : public Engine::ActorController {
 public:
  void Update(Engine::Actor* actor) override;
};

// While the left mouse button is down, flips the tile's effect and switches its texture.
class StaticObjectController : public Engine::ActorController {
 public:
  void Update(Engine::Actor* actor) override;
};

// Would move the camera with A, D along x and W, S along y, at one unit per
// second. The level attaches it to the camera, but no per-frame step calls it:
// the world update places the camera behind the player instead.
class MyCameraController : public Graphics::CameraController {
 public:
  void Update(Graphics::Camera* camera) override;
};

// L, J, K, I, O, U tilt the light by up to one unit per second on each axis;
// the direction is normalised again in every call.
class MyLightController : public Graphics::DirectionalLightController {
 public:
  void Update(Graphics::DirectionalLight* light) override;
};
