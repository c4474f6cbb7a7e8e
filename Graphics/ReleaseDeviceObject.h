// Releasing a device object that a record owns.
#pragma once

#include "Platform/Direct3D9.h"

namespace Graphics {

// Releases the record's reference to a device object, if it holds one, and
// clears the pointer so that it is never released twice.
template <typename Object>
void ReleaseAndClear(Object*& object) {
  if (object != nullptr) {
    object->Release();
    object = nullptr;
  }
}

// Releases a vertex declaration the record owns, if any, after setting the
// device's current declaration to none: the device must not be left pointing at
// a declaration that is gone.
inline void ReleaseDeclarationAndClear(IDirect3DDevice9* device,
                                       IDirect3DVertexDeclaration9*& declaration) {
  if (declaration == nullptr) return;
  device->SetVertexDeclaration(nullptr);
  ReleaseAndClear(declaration);
}

}  // namespace Graphics
