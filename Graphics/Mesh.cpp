#include "Graphics/Mesh.h"

#include "Graphics/ReleaseDeviceObject.h"

namespace Graphics {

Mesh::~Mesh() {
  ReleaseAndClear(vertexBuffer);
  ReleaseAndClear(indexBuffer);
  if (vertexDeclaration != nullptr) {
    // The device must not be left pointing at a declaration that is gone.
    device->SetVertexDeclaration(nullptr);
    ReleaseAndClear(vertexDeclaration);
  }
  // `file` is destroyed last, after this body, closing the file if a load left it open.
}

}  // namespace Graphics
