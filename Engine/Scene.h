// The game side of the scene: the actors the world update walks, the camera
// and the light. The game makes the camera and the light before the entry point
// (Game/SceneObjects.cpp); until then the pointers are null.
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
