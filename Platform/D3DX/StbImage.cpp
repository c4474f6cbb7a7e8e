// The one translation unit that holds stb_image's implementation.
#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_PNG
#define STBI_ONLY_JPEG
#define STBI_ONLY_TGA
#define STBI_ONLY_BMP
#define STBI_NO_STDIO
#include <stb/stb_image.h>

#include "Platform/D3DX/TextureDecoder.h"

#include <climits>
#include <cstring>

namespace D3DX {
namespace {

// As stb_image tells a JPEG: its start-of-image marker, which may follow fill
// bytes (0xFF) as any marker may.
bool IsJpeg(const uint8_t* data, size_t size) {
  size_t at = 1;
  while (at < size && data[at] == 0xFF) ++at;
  return size >= 2 && data[0] == 0xFF && at < size && data[at] == 0xD8;
}

// Walks the JPEG's markers as stb_image reads them and checks every Huffman
// table: at most 256 codes, as the standard allows. stb_image counts them into
// a list of 257 without a check and writes past it for a larger table.
bool HuffmanTablesFit(const uint8_t* data, size_t size) {
  const auto byte = [&](size_t at) -> uint32_t { return at < size ? data[at] : 0; };
  size_t at = 2;
  while (at + 4 <= size) {
    const uint32_t marker = byte(at + 1);
    // Entropy-coded bytes, fill bytes, stuffed zeros and markers without a length.
    if (byte(at) != 0xFF || marker == 0xFF) {
      ++at;
      continue;
    }
    if (marker == 0x00 || marker == 0x01 || (marker >= 0xD0 && marker <= 0xD9)) {
      at += 2;
      continue;
    }
    int64_t left = int64_t(byte(at + 2) << 8 | byte(at + 3)) - 2;
    if (marker != 0xC4) {
      at += 2 + size_t(left + 2);
      continue;
    }
    at += 4;
    while (left > 0 && at < size) {
      uint32_t codes = 0;
      for (size_t i = 1; i <= 16; ++i) codes += byte(at + i);
      if (codes > 256) return false;
      at += 17 + codes;
      left -= 17 + codes;
    }
  }
  return true;
}

bool IsPng(const uint8_t* data, size_t size) {
  static const uint8_t signature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  return size >= 8 && std::memcmp(data, signature, 8) == 0;
}

// Walks the PNG's chunks up to IEND: each chunk's data and check sum must lie
// inside the file. stb_image fails such a file too, but only after it has
// allocated for the length the chunk claims (up to 1 GiB for one IDAT).
bool PngChunksFit(const uint8_t* data, size_t size) {
  size_t at = 8;
  while (at + 8 <= size) {
    const uint64_t length = uint64_t(data[at]) << 24 | uint64_t(data[at + 1]) << 16 |
                            uint64_t(data[at + 2]) << 8 | uint64_t(data[at + 3]);
    if (std::memcmp(data + at + 4, "IEND", 4) == 0) return true;
    if (length + 12 > size - at) return false;
    at += size_t(length) + 12;
  }
  return false;
}

}  // namespace

bool DecodeWithStb(const uint8_t* data, size_t size, const TextureLimits& limits,
                   DecodedTexture& texture) {
  if (size == 0 || size > size_t(INT_MAX)) return false;
  if (IsJpeg(data, size) && !HuffmanTablesFit(data, size)) return false;
  if (IsPng(data, size) && !PngChunksFit(data, size)) return false;
  int width = 0, height = 0, channels = 0;
  if (!stbi_info_from_memory(data, int(size), &width, &height, &channels)) return false;
  // The header alone says the size: refuse before stb_image allocates for it.
  if (width <= 0 || height <= 0 || !FitsTextureLimits(uint64_t(width), uint64_t(height), limits))
    return false;
  stbi_uc* pixels = stbi_load_from_memory(data, int(size), &width, &height, &channels, 4);
  if (pixels == nullptr) return false;
  ImageLevel level;
  level.width = UINT(width);
  level.height = UINT(height);
  level.bytes.assign(pixels, pixels + size_t(width) * size_t(height) * 4);
  stbi_image_free(pixels);
  texture.levels = {std::move(level)};
  texture.pixels = PixelData::Rgba8;
  // D3DX makes L8 of a grey PNG (grey with alpha becomes A8R8G8B8).
  texture.format = channels == 1 && IsPng(data, size) ? D3DFMT_L8
                   : (channels == 2 || channels == 4) ? D3DFMT_A8R8G8B8
                                                      : D3DFMT_X8R8G8B8;
  return true;
}

}  // namespace D3DX
