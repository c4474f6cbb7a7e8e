// Texture files in memory: the bytes straight into D3DX's decoder (DDS ourselves;
// PNG, JPEG, TGA and BMP through stb_image), with no window, device or file.
// The limits are a small texture's (256 x 256), so that no input is slow for the
// size it declares alone (a few bytes can declare megapixels that stb_image then
// fills). DXT blocks the decoder keeps are decoded as a device without S3TC does.
#include "Platform/D3DX/TextureDecoder.h"
#include "Platform/DxtBlocks.h"

#include <cstddef>
#include <cstdint>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  D3DX::TextureLimits limits;
  limits.maxSize = 256;
  limits.maxBytes = 256 * 256 * 4;
  D3DX::DecodedTexture texture;
  if (!D3DX::DecodeTexture(data, size, limits, texture) || texture.pixels == D3DX::PixelData::Rgba8)
    return 0;
  const DxtBlocks::Kind kind = texture.pixels == D3DX::PixelData::Dxt1   ? DxtBlocks::Kind::Dxt1
                               : texture.pixels == D3DX::PixelData::Dxt3 ? DxtBlocks::Kind::Dxt3
                                                                         : DxtBlocks::Kind::Dxt5;
  for (const D3DX::ImageLevel& level : texture.levels) {
    std::vector<uint8_t> rgba(size_t(level.width) * level.height * 4);
    DxtBlocks::Decode(kind, level.bytes.data(), (level.width + 3) / 4 * DxtBlocks::BlockBytes(kind),
                      level.width, level.height, rgba.data());
  }
  return 0;
}
