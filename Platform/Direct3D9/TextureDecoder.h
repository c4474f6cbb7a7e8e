// Texture files decoded on the CPU into RGBA8 mip levels (rows top first): DDS
// (uncompressed 16/24/32-bit by channel masks, DXT1/3/5, DX10 headers of those
// formats) and, through stb_image, PNG, JPEG, TGA and BMP. No GL here.
#pragma once

#include "Platform/Direct3D9/Objects.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace Direct3D9 {

// Larger images are refused rather than decoded: GL could not hold them anyway.
constexpr uint32_t kMaxTextureSize = 16384;

struct DecodedTexture {
  std::vector<ImageLevel> levels;      // one level: the device makes the mip chain
  D3DFORMAT format = D3DFMT_A8R8G8B8;  // as the file stores it (what GetLevelDesc reports)
};

// False, having read nothing past `size`, for anything that is not a whole
// 2D texture we can decode (cube maps and volumes included).
bool DecodeTexture(const uint8_t* data, size_t size, DecodedTexture& texture);

// The stb_image part: false when stb_image cannot decode the bytes.
bool DecodeWithStb(const uint8_t* data, size_t size, DecodedTexture& texture);

}  // namespace Direct3D9
