#include "Graphics/Mesh.h"

#include "Graphics/ReleaseDeviceObject.h"

namespace Graphics {

Mesh::~Mesh() {
  ReleaseAndClear(vertexBuffer);
  ReleaseAndClear(indexBuffer);
  ReleaseDeclarationAndClear(device, vertexDeclaration);
  // `file` is destroyed last, after this body, closing the file if a load left it open.
}

}  // namespace Graphics
