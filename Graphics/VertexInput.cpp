/*
 * Chooses buffer usage flags to suit the device, and creates a vertex declaration with its buffer.
 * Meshes and sprites run ChooseBufferUsage first and pass its result on to CreateVertexInput. A
 * step that fails shows a box and stops the rest.
 */
#include "Graphics/VertexInput.h"

#include "Graphics/ErrorBox.h"

namespace Graphics {

bool ChooseBufferUsage(IDirect3DDevice9* device, HWND window, DWORD usage, DWORD& chosen) {
  D3DDEVICE_CREATION_PARAMETERS parameters;
  if (FAILED(device->GetCreationParameters(&parameters))) {
    ShowErrorBox(window, "DirectX failed to get device creation parameters", "No Vertex Buffer");
    return false;
  }
  // The mask isolates the software, hardware and mixed processing bits; only a device made with
  // software processing gets the extra flag, so a mixed one keeps `usage` as it is.
  const DWORD vertexProcessingMask = 0xE0;
  const bool software = (parameters.BehaviorFlags & vertexProcessingMask) ==
                        static_cast<DWORD>(D3DCREATE_SOFTWARE_VERTEXPROCESSING);
  chosen = software ? usage | D3DUSAGE_SOFTWAREPROCESSING : usage;
  return true;
}

bool CreateVertexInput(IDirect3DDevice9* device, HWND window, const D3DVERTEXELEMENT9* elements,
                       UINT length, DWORD usage, IDirect3DVertexDeclaration9*& declaration,
                       IDirect3DVertexBuffer9*& buffer) {
  if (FAILED(device->CreateVertexDeclaration(elements, &declaration))) {
    ShowErrorBox(window, "DirectX failed to create a Direct3D9 vertex declaration",
                 "No Vertex Declaration");
    return false;
  }
  if (FAILED(device->SetVertexDeclaration(declaration))) {
    ShowErrorBox(window, "DirectX failed to set the vertex declaration", "No Vertex Declaration");
    return false;
  }
  // On failure here the declaration already made stays with the caller, who must release it.
  if (FAILED(device->CreateVertexBuffer(length, usage, 0, D3DPOOL_DEFAULT, &buffer, nullptr))) {
    ShowErrorBox(window, "DirectX failed to create a vertex buffer", "No Vertex Buffer");
    return false;
  }
  return true;
}

}  // namespace Graphics
