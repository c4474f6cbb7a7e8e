// Loading the scene's device resources once, and drawing one frame.
#pragma once

namespace Graphics {

// Creates the device resources of every actor of renderList (material, then
// mesh), every sprite of spriteList, and the debug-line set. Failures are shown
// by the loaders and do not stop the load. Returns the debug-line set's result.
bool LoadAssets();

// Advances the frame timer, clears, draws every actor, then the sprites blended
// over them, and presents. Leaves blending off and depth test and writes on.
void Render();

}  // namespace Graphics
