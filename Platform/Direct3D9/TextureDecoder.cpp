// DDS decoding, from the documented layout of the DDS header, its pixel format
// and the DXT1/3/5 (BC1/2/3) block encodings. Everything read is bounds-checked
// against the file's size first.
#include "Platform/Direct3D9/TextureDecoder.h"

#include <cstring>

namespace Direct3D9 {
namespace {

constexpr uint32_t kDdsMagic = 0x20534444;  // "DDS "
// Neither size counts the four magic bytes: level data starts at byte 128, or at 148 when a DX10
// header follows.
constexpr size_t kHeaderSize = 124, kDx10HeaderSize = 20;
constexpr uint32_t kFlagMipMapCount = 0x20000, kFlagDepth = 0x800000;
constexpr uint32_t kPixelAlpha = 0x1, kPixelFourCc = 0x4, kPixelRgb = 0x40;
constexpr uint32_t kCapsMipMap = 0x400000;
constexpr uint32_t kCaps2CubeMap = 0x200, kCaps2Volume = 0x200000;
constexpr uint32_t kDx10Texture2D = 3, kDx10MiscTextureCube = 0x4;

enum class Encoding { Masks, Dxt1, Dxt3, Dxt5 };

// How one pixel or block is stored. The block encodings leave `bytesPerPixel` and `masks` at zero,
// and LevelBytes and DecodeDds branch on `encoding` before those are used.
struct PixelLayout {
  Encoding encoding = Encoding::Masks;
  uint32_t bytesPerPixel = 0;
  uint32_t masks[4] = {};  // red, green, blue, alpha
  D3DFORMAT format = D3DFMT_UNKNOWN;
};

// Builds the value byte by byte as little-endian, so `at` needs no alignment and the host's byte
// order does not matter. The caller must have checked that four bytes are there.
uint32_t Read32(const uint8_t* at) {
  return uint32_t(at[0]) | uint32_t(at[1]) << 8 | uint32_t(at[2]) << 16 | uint32_t(at[3]) << 24;
}

// Counts the halvings of the longer side down to 1, plus the top level: 256 x 64 gives 9.
uint32_t FullChainLength(uint32_t width, uint32_t height) {
  uint32_t length = 1;
  for (uint32_t size = width > height ? width : height; size > 1; size >>= 1) ++length;
  return length;
}

// Accepts only whole-byte pixels of at most four bytes, which is what lets DecodeMasks gather one
// in a uint32_t. The format follows from the bit count, the red mask and the presence of alpha; 8
// and 16-bit pixels are reported as 32-bit formats.
bool MasksLayout(uint32_t bitCount, const uint32_t masks[4], PixelLayout& layout) {
  if (bitCount != 8 && bitCount != 16 && bitCount != 24 && bitCount != 32) return false;
  layout.encoding = Encoding::Masks;
  layout.bytesPerPixel = bitCount / 8;
  std::memcpy(layout.masks, masks, sizeof layout.masks);
  const bool alpha = masks[3] != 0;
  if (bitCount == 24)
    layout.format = D3DFMT_R8G8B8;
  else if (bitCount == 32 && masks[0] == 0xFF)
    layout.format = alpha ? D3DFMT_A8B8G8R8 : D3DFMT_X8B8G8R8;
  else
    layout.format = alpha ? D3DFMT_A8R8G8B8 : D3DFMT_X8R8G8B8;
  return true;
}

bool Dx10Layout(uint32_t dxgiFormat, PixelLayout& layout) {
  // Masks apply to the pixel read as a little-endian number, so 0xFF selects the first byte in the
  // file. The order is red, green, blue, alpha, as in PixelLayout.
  static const uint32_t rgba[4] = {0xFF, 0xFF00, 0xFF0000, 0xFF000000};
  static const uint32_t bgra[4] = {0xFF0000, 0xFF00, 0xFF, 0xFF000000};
  static const uint32_t bgrx[4] = {0xFF0000, 0xFF00, 0xFF, 0};
  switch (dxgiFormat) {
    case 71:
    case 72:
      layout.encoding = Encoding::Dxt1;
      layout.format = D3DFMT_DXT1;
      return true;
    case 74:
    case 75:
      layout.encoding = Encoding::Dxt3;
      layout.format = D3DFMT_DXT3;
      return true;
    case 77:
    case 78:
      layout.encoding = Encoding::Dxt5;
      layout.format = D3DFMT_DXT5;
      return true;
    case 28:
    case 29:
      return MasksLayout(32, rgba, layout);
    case 87:
    case 91:
      return MasksLayout(32, bgra, layout);
    case 88:
    case 93:
      return MasksLayout(32, bgrx, layout);
  }
  return false;
}

// Reads the pixel format (and a DX10 header after the main one); sets the offset
// of the first level's data. False for what we do not decode.
bool ReadLayout(const uint8_t* data, size_t size, PixelLayout& layout, size_t& dataOffset) {
  const uint8_t* header = data + 4;
  // Offsets count from after the magic. DecodeDds has already checked that the whole main header
  // is present, so these fixed reads need no check of their own.
  const uint32_t pixelFlags = Read32(header + 76), fourCc = Read32(header + 80);
  dataOffset = 4 + kHeaderSize;
  if (!(pixelFlags & kPixelFourCc)) {
    if (!(pixelFlags & kPixelRgb)) return false;
    // Without the alpha flag the mask is forced to zero, whatever the file holds there; Channel
    // then yields opaque texels and MasksLayout picks a format without alpha.
    uint32_t masks[4] = {Read32(header + 88), Read32(header + 92), Read32(header + 96),
                         (pixelFlags & kPixelAlpha) ? Read32(header + 100) : 0};
    return MasksLayout(Read32(header + 84), masks, layout);
  }
  switch (fourCc) {
    case D3DFMT_DXT1:
      layout.encoding = Encoding::Dxt1;
      layout.format = D3DFMT_DXT1;
      return true;
    case D3DFMT_DXT3:
      layout.encoding = Encoding::Dxt3;
      layout.format = D3DFMT_DXT3;
      return true;
    case D3DFMT_DXT5:
      layout.encoding = Encoding::Dxt5;
      layout.format = D3DFMT_DXT5;
      return true;
  }
  // The second header is read only once the file is known to hold its 20 bytes.
  if (fourCc != MAKEFOURCC('D', 'X', '1', '0') || size < dataOffset + kDx10HeaderSize) return false;
  const uint8_t* dx10 = data + dataOffset;
  dataOffset += kDx10HeaderSize;
  // An array of more than one texture is refused along with cube maps and other dimensions.
  const bool plain2D = Read32(dx10 + 4) == kDx10Texture2D &&
                       !(Read32(dx10 + 8) & kDx10MiscTextureCube) && Read32(dx10 + 12) == 1;
  return plain2D && Dx10Layout(Read32(dx10), layout);
}

// Bytes the level takes in the file, with rows packed tightly. Partial blocks count whole: 5 x 5
// needs 2 x 2 blocks, 32 bytes in DXT1 and 64 in the others.
uint64_t LevelBytes(const PixelLayout& layout, uint32_t width, uint32_t height) {
  if (layout.encoding == Encoding::Masks) return uint64_t(width) * height * layout.bytesPerPixel;
  const uint64_t blocks = uint64_t((width + 3) / 4) * ((height + 3) / 4);
  return blocks * (layout.encoding == Encoding::Dxt1 ? 8 : 16);
}

// Shifts the masked bits down and rescales them to 0..255, rounding to nearest. With mask 0xF800
// the maximum is 31, so 16 becomes (16 * 255 + 15) / 31 = 132. A zero mask must return early, or
// the search for its lowest bit would not end; the product is 64-bit because a wide mask would
// overflow 32.
uint8_t Channel(uint32_t pixel, uint32_t mask, uint8_t absent) {
  if (mask == 0) return absent;
  uint32_t shift = 0;
  while (!((mask >> shift) & 1)) ++shift;
  const uint32_t maximum = mask >> shift;
  return uint8_t((uint64_t((pixel & mask) >> shift) * 255 + maximum / 2) / maximum);
}

// Needs `level.rgba` already sized and the level's bytes already checked against the file, as
// DecodeDds does.
void DecodeMasks(const PixelLayout& layout, const uint8_t* source, ImageLevel& level) {
  const size_t pixels = size_t(level.width) * level.height;
  for (size_t i = 0; i < pixels; ++i, source += layout.bytesPerPixel) {
    uint32_t pixel = 0;
    for (uint32_t b = 0; b < layout.bytesPerPixel; ++b) pixel |= uint32_t(source[b]) << (8 * b);
    uint8_t* out = &level.rgba[i * 4];
    for (int c = 0; c < 3; ++c) out[c] = Channel(pixel, layout.masks[c], 0);
    out[3] = Channel(pixel, layout.masks[3], 0xFF);
  }
}

// Repeats each channel's top bits in its low ones, so the full range is reached: 31 becomes 248 |
// 7 = 255, and 0 stays 0.
void Expand565(uint16_t color, uint8_t out[3]) {
  const uint32_t r = color >> 11 & 31, g = color >> 5 & 63, b = color & 31;
  out[0] = uint8_t(r << 3 | r >> 2);
  out[1] = uint8_t(g << 2 | g >> 4);
  out[2] = uint8_t(b << 3 | b >> 2);
}

// The colour half of a block: 16 RGBA texels. DXT1 alone has the 3-colour mode
// with transparent black.
void DecodeColorBlock(const uint8_t* block, bool allowThreeColor, uint8_t texels[16][4]) {
  const uint16_t c0 = uint16_t(block[0] | block[1] << 8), c1 = uint16_t(block[2] | block[3] << 8);
  uint8_t palette[4][4];
  Expand565(c0, palette[0]);
  Expand565(c1, palette[1]);
  palette[0][3] = palette[1][3] = palette[2][3] = palette[3][3] = 0xFF;
  // The order of the raw 16-bit endpoints selects the mode, so they must be compared before
  // expansion; equal endpoints give three colours.
  const bool fourColor = !allowThreeColor || c0 > c1;
  for (int c = 0; c < 3; ++c) {
    if (fourColor) {
      // The division truncates: endpoints 255 and 0 give 170 and 85.
      palette[2][c] = uint8_t((2 * palette[0][c] + palette[1][c]) / 3);
      palette[3][c] = uint8_t((palette[0][c] + 2 * palette[1][c]) / 3);
    } else {
      palette[2][c] = uint8_t((palette[0][c] + palette[1][c]) / 2);
      palette[3][c] = 0;
    }
  }
  if (!fourColor) palette[3][3] = 0;
  const uint32_t indices = Read32(block + 4);
  // Two bits per texel, lowest first, row by row from the top left.
  for (int i = 0; i < 16; ++i) std::memcpy(texels[i], palette[indices >> (2 * i) & 3], 4);
}

// Overwrites the alpha that DecodeColorBlock wrote, so it must run after it. Multiplying by 17
// spreads 0..15 evenly over 0..255.
void DecodeExplicitAlpha(const uint8_t* block, uint8_t texels[16][4]) {
  for (int i = 0; i < 16; ++i) {
    const uint8_t nibble = (block[i / 2] >> (4 * (i % 2))) & 0xF;
    texels[i][3] = uint8_t(nibble * 17);
  }
}

void DecodeInterpolatedAlpha(const uint8_t* block, uint8_t texels[16][4]) {
  const uint32_t a0 = block[0], a1 = block[1];
  uint8_t alpha[8] = {uint8_t(a0), uint8_t(a1)};
  // Endpoint order picks the palette: six blends between them, or four blends plus exact 0 and
  // 255. For 255 and 0 the first blend is 6 * 255 / 7 = 218.
  if (a0 > a1) {
    for (uint32_t i = 1; i < 7; ++i) alpha[i + 1] = uint8_t(((7 - i) * a0 + i * a1) / 7);
  } else {
    for (uint32_t i = 1; i < 5; ++i) alpha[i + 1] = uint8_t(((5 - i) * a0 + i * a1) / 5);
    alpha[6] = 0;
    alpha[7] = 0xFF;
  }
  uint64_t bits = 0;
  // The 3-bit indices straddle byte boundaries, so all 48 bits are gathered into one number first.
  for (int b = 0; b < 6; ++b) bits |= uint64_t(block[2 + b]) << (8 * b);
  for (int i = 0; i < 16; ++i) texels[i][3] = alpha[bits >> (3 * i) & 7];
}

void DecodeBlocks(Encoding encoding, const uint8_t* source, ImageLevel& level) {
  const uint32_t blockBytes = encoding == Encoding::Dxt1 ? 8 : 16;
  for (uint32_t by = 0; by < (level.height + 3) / 4; ++by) {
    for (uint32_t bx = 0; bx < (level.width + 3) / 4; ++bx, source += blockBytes) {
      uint8_t texels[16][4];
      if (encoding == Encoding::Dxt1) {
        DecodeColorBlock(source, true, texels);
      } else {
        // Alpha fills the first 8 bytes and colour the last 8. Colour is decoded first because it
        // sets every alpha to 255, which the alpha step then replaces.
        DecodeColorBlock(source + 8, false, texels);
        if (encoding == Encoding::Dxt3)
          DecodeExplicitAlpha(source, texels);
        else
          DecodeInterpolatedAlpha(source, texels);
      }
      // Blocks hang over the edge of sizes that are not multiples of 4.
      for (uint32_t y = 0; y < 4 && by * 4 + y < level.height; ++y)
        for (uint32_t x = 0; x < 4 && bx * 4 + x < level.width; ++x)
          std::memcpy(&level.rgba[(size_t(by * 4 + y) * level.width + bx * 4 + x) * 4],
                      texels[y * 4 + x], 4);
    }
  }
}

// Checks the header, then decodes level by level into a local vector, so `texture` is untouched on
// failure.
bool DecodeDds(const uint8_t* data, size_t size, DecodedTexture& texture) {
  if (size < 4 + kHeaderSize) return false;
  const uint8_t* header = data + 4;
  if (Read32(header) != kHeaderSize || Read32(header + 72) != 32) return false;
  const uint32_t flags = Read32(header + 4), height = Read32(header + 8),
                 width = Read32(header + 12);
  const uint32_t depth = Read32(header + 20), caps = Read32(header + 104),
                 caps2 = Read32(header + 108);
  if ((caps2 & (kCaps2CubeMap | kCaps2Volume)) || ((flags & kFlagDepth) && depth > 1)) return false;
  if (width == 0 || height == 0 || width > kMaxTextureSize || height > kMaxTextureSize)
    return false;
  const uint32_t mipCount = Read32(header + 24);
  // Either the flag or the caps bit is enough to trust the count; a count of zero still means one
  // level.
  const bool hasMips = ((flags & kFlagMipMapCount) || (caps & kCapsMipMap)) && mipCount > 0;
  const uint32_t levelCount = hasMips ? mipCount : 1;
  // Bounds the vector allocated below and keeps the shifts by `i` under 32.
  if (levelCount > FullChainLength(width, height)) return false;
  PixelLayout layout;
  size_t offset = 0;
  if (!ReadLayout(data, size, layout, offset)) return false;
  std::vector<ImageLevel> levels(levelCount);
  for (uint32_t i = 0; i < levelCount; ++i) {
    ImageLevel& level = levels[i];
    // The shorter side stays at 1 once it runs out: 8 x 2 goes 4 x 1, 2 x 1, 1 x 1.
    level.width = width >> i ? width >> i : 1;
    level.height = height >> i ? height >> i : 1;
    const uint64_t bytes = LevelBytes(layout, level.width, level.height);
    // `offset` never passes `size`, so the subtraction cannot wrap. Checking before the resize
    // means memory is taken only for levels the file really holds.
    if (bytes > size - offset) return false;  // truncated
    level.rgba.resize(size_t(level.width) * level.height * 4);
    if (layout.encoding == Encoding::Masks)
      DecodeMasks(layout, data + offset, level);
    else
      DecodeBlocks(layout.encoding, data + offset, level);
    offset += size_t(bytes);
  }
  texture.levels = std::move(levels);
  texture.format = layout.format;
  return true;
}

}  // namespace

// The first four bytes alone choose the decoder: a DDS file that DecodeDds refuses is not offered
// to stb_image.
bool DecodeTexture(const uint8_t* data, size_t size, DecodedTexture& texture) {
  if (data == nullptr || size < 4) return false;
  if (Read32(data) == kDdsMagic) return DecodeDds(data, size, texture);
  return DecodeWithStb(data, size, texture);
}

}  // namespace Direct3D9
