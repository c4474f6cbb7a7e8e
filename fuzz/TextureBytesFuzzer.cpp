// Texture files in memory: the bytes straight into the decoder (DDS ourselves;
// PNG, JPEG, TGA and BMP through stb_image), with no window, device or file. The
// device's limits are a small texture's, so that no input is slow for its size
// alone; the DXT formats count as sampled, so their blocks are taken as stored.
#include "Platform/Direct3D9/TextureDecoder.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  Direct3D9::TextureSupport support;
  support.maxSize = 1024;
  support.maxBytes = 1024 * 1024 * 4;
  support.dxt1 = support.dxt3 = support.dxt5 = true;
  Direct3D9::DecodedTexture texture;
  Direct3D9::DecodeTexture(data, size, support, texture);
  // And as a device that samples no DXT format, which decodes the blocks itself.
  support.dxt1 = support.dxt3 = support.dxt5 = false;
  Direct3D9::DecodeTexture(data, size, support, texture);
  return 0;
}
