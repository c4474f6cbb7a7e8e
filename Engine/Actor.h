// A scene object: its material and mesh, where it stands and how it turns,
// its speed, its tag and its per-frame controller.
//
// Actors are made on the heap and held only through SharedPointer<Actor>; the
// last holder destroys them. An actor owns its material and mesh (destroyed
// mesh first, then material). It owns none of its pointers: the texts are
// literals of the level, and the camera, light and controller are program-wide
// objects shared by the whole scene.
#pragma once

#include "Graphics/Material.h"
#include "Graphics/Mesh.h"
#include "Platform/D3DX9.h"

namespace Graphics {
struct Camera;
struct DirectionalLight;
}  // namespace Graphics

namespace Engine {

// Actor rotation angles are in degrees, turned into radians in single precision.
const float radiansPerDegree = 0.017453292f;

class ActorController;

class Actor {
 public:
  // `rotationAngle` is in degrees about `rotationAxis`. The texts must live as
  // long as the actor; they are not copied.
  Actor(const char* tag, D3DXVECTOR3 position, D3DXVECTOR3 rotationAxis, float rotationAngle,
        const char* materialPath, const char* meshPath, float speed);
  Actor(const Actor&) = delete;
  Actor& operator=(const Actor&) = delete;

  // Puts the actor on the screen with its material, mesh, the camera and the light.
  void Draw();

  // Declared before `mesh`, so that the mesh is destroyed first.
  Graphics::Material material;
  Graphics::Mesh mesh;
  Graphics::Camera* camera;
  Graphics::DirectionalLight* light;
  const char* tag;  // compared only through HashedString
  const char* meshPath;
  const char* materialPath;
  D3DXVECTOR3 position;
  D3DXVECTOR3 rotationAxis;
  D3DXQUATERNION orientation;  // rotationAngle about rotationAxis, rebuilt at every draw
  float speed;                 // world units per second
  float rotationAngle;         // degrees
  ActorController* controller;
  bool isActive;
};

}  // namespace Engine
