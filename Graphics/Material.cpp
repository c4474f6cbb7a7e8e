#include "Graphics/Material.h"

#include "Graphics/ReleaseDeviceObject.h"

namespace Graphics {

Material::~Material() {
  ReleasePrograms();
  ReleaseTextures();
  // The texture list and then the two paths are freed by their own destructors.
}

void Material::ToggleTexture() {
  if (textures.size() < 2) {
    return;
  }
  useSecondTexture = !useSecondTexture;
  colorTexture = useSecondTexture ? textures[1] : textures[0];
}

void Material::ReleasePrograms() {
  ReleaseAndClear(vertexShader);
  ReleaseAndClear(fragmentShader);
  ReleaseAndClear(vertexConstantTable);
  ReleaseAndClear(fragmentConstantTable);
}

void Material::ReleaseTextures() {
  for (IDirect3DTexture9*& texture : textures) {
    ReleaseAndClear(texture);
  }
  ReleaseAndClear(normalTexture);
  // colorTexture is one of `textures` and was released with them.
  colorTexture = nullptr;
}

}  // namespace Graphics
