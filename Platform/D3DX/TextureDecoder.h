// Texture files decoded on the CPU into what D3DX hands a device: RGBA8 levels (rows
// top first), or a DXT file's blocks as it holds them where they need no filtering.
// DDS (uncompressed 8/16/24/32-bit by channel masks, DXT1/3/5, DX10 headers of those
// formats) ourselves; PNG, JPEG, TGA and BMP through stb_image. No device here.
#pragma once

#include "Platform/D3DX9.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace D3DX {

// The most a texture's top level may take as RGBA8 (8192 x 8192). The size a file
// declares is checked against it, and against the largest side, before anything is
// decoded: a small file cannot make us allocate gigabytes. The same rule holds
// whatever form the texture takes. The device may still refuse a size past its own
// largest texture.
constexpr uint64_t kMaxDecodedTextureBytes = uint64_t(256) << 20;

struct TextureLimits {
  uint32_t maxSize = 16384;
  uint64_t maxBytes = kMaxDecodedTextureBytes;
};

// The texture D3DX makes of a file is the file's size with each side rounded up to a
// power of two (and the image filtered to it).
uint64_t PowerOfTwoAtLeast(uint64_t size);
// A DXT texture's side: so rounded, and at least a whole block.
uint64_t DxtSide(uint64_t size);

// True when a top level of this size, rounded up so, may be decoded within `limits`.
bool FitsTextureLimits(uint64_t width, uint64_t height, const TextureLimits& limits);

enum class PixelData { Rgba8, Dxt1, Dxt3, Dxt5 };

// One mip level: RGBA8 rows top first, or the file's DXT blocks.
struct ImageLevel {
  UINT width = 0;
  UINT height = 0;
  std::vector<uint8_t> bytes;
};

struct DecodedTexture {
  std::vector<ImageLevel> levels;  // one level: D3DX makes the mip chain
  PixelData pixels = PixelData::Rgba8;
  // The texture's: DXT1/3/5, A8R8G8B8, X8R8G8B8, a 16-bit file's own or L8. Texels
  // decoded to RGBA8 are written in it: a DXT file decoded to be filtered is encoded as
  // its DXT format again.
  D3DFORMAT format = D3DFMT_A8R8G8B8;
};

// False, having read nothing past `size` and allocated nothing for pixels, for
// anything that holds no whole 2D texture we can decode or whose declared size is
// beyond `limits`. Of a cube file the first face is read, of a volume the first slice
// of its top level, as D3DX makes a 2D texture of them. A DXT file keeps its blocks
// when its sides are powers of two and it holds more than one level, or needs no
// more; otherwise it is decoded, to be filtered and given levels as any image is.
bool DecodeTexture(const uint8_t* data, size_t size, const TextureLimits& limits,
                   DecodedTexture& texture);

// The stb_image part: false when stb_image cannot decode the bytes or they
// declare a size beyond `limits`.
bool DecodeWithStb(const uint8_t* data, size_t size, const TextureLimits& limits,
                   DecodedTexture& texture);

}  // namespace D3DX
