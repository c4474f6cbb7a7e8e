// The graphics side's list of actors: loaded and drawn in list order.
#pragma once

#include "Engine/Actor.h"
#include "Engine/SharedPointer.h"

#include <vector>

namespace Graphics {

// Holds one reference to each actor; usually the last holder, so releasing it
// destroys the actors.
extern std::vector<SharedPointer<Engine::Actor>> renderList;

// Appends a copy of `actor`: the actor gains one holder for as long as it is listed.
void AddToRenderList(SharedPointer<Engine::Actor> actor);

}  // namespace Graphics
