// The graphics module's base: the Direct3D interface, the one rendering device
// and the window that owns the asset loaders' message boxes.
//
// Ownership: the module holds the only counted references to the interface and
// the device. Materials, meshes, sprites and debug lines keep uncounted copies
// of `device` and `renderingWindow`; they never release them.
#pragma once

#include "Platform/Direct3D9.h"
#include "Platform/Windows.h"

namespace Graphics {

extern IDirect3D9* direct3dInterface;  // null before Initialize and after ShutDown
extern IDirect3DDevice9* device;       // null until created, null again after ShutDown
extern HWND renderingWindow;           // set only when Initialize succeeds

// Starts the frame timer, creates the interface and the device from the user
// settings, and sets linear filtering on sampler stages 0 to 7. On failure shows
// why (owned by `window`), leaves the module empty and returns false.
bool Initialize(HWND window);
// Releases the device and the interface; always true.
bool ShutDown();

}  // namespace Graphics
