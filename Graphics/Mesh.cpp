#include "Graphics/Mesh.h"

#include "Graphics/ReleaseDeviceObject.h"

namespace Graphics {

Mesh::~Mesh() {
  ReleaseDeviceObjects();
  // `file` is destroyed last, after this body, closing the file if a load left it open.
}

void Mesh::ReleaseDeviceObjects() {
  ReleaseAndClear(vertexBuffer);
  ReleaseAndClear(indexBuffer);
  ReleaseDeclarationAndClear(device, vertexDeclaration);
}

}  // namespace Graphics
