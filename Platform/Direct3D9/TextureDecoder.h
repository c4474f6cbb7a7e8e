// Texture files decoded on the CPU into what GL takes: RGBA8 levels (rows top
// first), or DXT1/3/5 blocks uploaded as the file holds them where the device
// samples those. DDS (uncompressed 8/16/24/32-bit by channel masks, DXT1/3/5,
// DX10 headers of those formats) ourselves; PNG, JPEG, TGA and BMP through
// stb_image. No GL here.
#pragma once

#include "Platform/Direct3D9.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace Direct3D9 {

// The most a texture's top level may take as RGBA8 (8192 x 8192). The size a
// file declares is checked against it, and against the device's largest
// texture, before anything is decoded: a small file cannot make us allocate
// gigabytes. The same rule holds whatever form the texture is uploaded in.
constexpr uint64_t kMaxDecodedTextureBytes = uint64_t(256) << 20;

// What the device takes: its largest texture side, the bytes a top level may
// take, and the compressed formats it samples (checked once, when the device
// is created).
struct TextureSupport {
  uint32_t maxSize = 16384;
  uint64_t maxBytes = kMaxDecodedTextureBytes;
  bool dxt1 = false, dxt3 = false, dxt5 = false;
};

// The texture D3DX makes of a file is the file's size with each side rounded up
// to a power of two (and the image filtered to it).
uint64_t PowerOfTwoAtLeast(uint64_t size);

// True when a top level of this size, rounded up so, may be decoded for this device.
bool FitsTextureLimits(uint64_t width, uint64_t height, const TextureSupport& support);

enum class PixelData { Rgba8, Dxt1, Dxt3, Dxt5 };

// One mip level: RGBA8 rows top first, or the file's DXT blocks.
struct ImageLevel {
  UINT width = 0;
  UINT height = 0;
  std::vector<uint8_t> bytes;
};

struct DecodedTexture {
  std::vector<ImageLevel> levels;  // one level: the device makes the mip chain
  PixelData pixels = PixelData::Rgba8;
  D3DFORMAT format = D3DFMT_A8R8G8B8;  // as the file stores it (what GetLevelDesc reports)
};

// False, having read nothing past `size` and allocated nothing for pixels, for
// anything that is not a whole 2D texture we can decode (cube maps and volumes
// included) or whose declared size is beyond `support`.
bool DecodeTexture(const uint8_t* data, size_t size, const TextureSupport& support,
                   DecodedTexture& texture);

// The stb_image part: false when stb_image cannot decode the bytes or they
// declare a size beyond `support`.
bool DecodeWithStb(const uint8_t* data, size_t size, const TextureSupport& support,
                   DecodedTexture& texture);

}  // namespace Direct3D9
