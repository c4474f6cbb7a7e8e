// Texture files in memory: the bytes straight into the decoder (DDS ourselves;
// PNG, JPEG, TGA and BMP through stb_image), with no window, device or file.
// The device's limits are a small texture's (256 x 256), so that no input is
// slow for the size it declares alone (a few bytes can declare megapixels that
// stb_image then fills); first as a device that samples DXT, which keeps the
// blocks as stored, then as one that does not, which decodes them.
#include "Platform/Direct3D9/TextureDecoder.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  Direct3D9::TextureSupport support;
  support.maxSize = 256;
  support.maxBytes = 256 * 256 * 4;
  support.dxt1 = support.dxt3 = support.dxt5 = true;
  Direct3D9::DecodedTexture texture;
  Direct3D9::DecodeTexture(data, size, support, texture);
  support.dxt1 = support.dxt3 = support.dxt5 = false;
  Direct3D9::DecodeTexture(data, size, support, texture);
  return 0;
}
