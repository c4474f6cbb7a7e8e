// The game side of the scene: the actors the world update walks, the camera
// and the light. All are program-wide objects made before the entry point.
#pragma once

#include "Engine/Actor.h"
#include "Engine/SharedPointer.h"
#include "Graphics/Camera.h"
#include "Graphics/DirectionalLight.h"

#include <vector>

// The player first, then the tiles in level order. Holds one reference to each actor.
extern std::vector<SharedPointer<Engine::Actor>> actorList;
// Not owned by anything in the scene; deleted at shutdown.
extern Graphics::Camera* sceneCamera;
extern Graphics::DirectionalLight* sceneLight;
