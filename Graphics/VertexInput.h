// The steps that meshes, sprites and debug lines share when they make their
// vertex input on the device, each failure shown in the owner's error box.
#pragma once

#include "Platform/Direct3D9.h"
#include "Platform/Windows.h"

namespace Graphics {

// `usage`, plus software processing exactly when the device was created to process
// vertices in software. False, after "DirectX failed to get device creation
// parameters", when the device cannot say how it was created.
bool ChooseBufferUsage(IDirect3DDevice9* device, HWND window, DWORD usage, DWORD& chosen);

// Creates the vertex declaration, makes it the device's current one, then creates
// a vertex buffer of `length` bytes in the default pool. Stops at the first
// failure, after its message; what was made until then stays with the caller.
bool CreateVertexInput(IDirect3DDevice9* device, HWND window, const D3DVERTEXELEMENT9* elements,
                       UINT length, DWORD usage, IDirect3DVertexDeclaration9*& declaration,
                       IDirect3DVertexBuffer9*& buffer);

}  // namespace Graphics
