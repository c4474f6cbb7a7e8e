// The simulation step of a frame: controllers, camera, light, tile rules.
#pragma once

#include "Engine/Actor.h"
#include "Engine/SharedPointer.h"

// Runs one frame of the world on `actorList`, the scene camera and the scene
// light. Sets `levelEnded` to true when the player reaches the end tile; never
// clears it. With no actors there is no player, and nothing happens.
void UpdateWorld(bool& levelEnded);

// True when `first`, as a point, lies strictly inside the 5 x 5 square centred
// on `second` in the x-z plane. Height is ignored; a NaN coordinate never collides.
bool IsColliding(SharedPointer<Engine::Actor> first, SharedPointer<Engine::Actor> second);
