// DDS decoding, from the documented layout of the DDS header, its pixel format
// and the DXT1/3/5 (BC1/2/3) block encodings. Everything read is bounds-checked
// against the file's size first.
#include "Platform/D3DX/TextureDecoder.h"
#include "Platform/DxtBlocks.h"

#include <cstring>

namespace D3DX {
namespace {

constexpr uint32_t kDdsMagic = 0x20534444;  // "DDS "
constexpr size_t kHeaderSize = 124, kDx10HeaderSize = 20;
constexpr uint32_t kFlagMipMapCount = 0x20000, kFlagDepth = 0x800000;
constexpr uint32_t kPixelAlpha = 0x1, kPixelFourCc = 0x4, kPixelRgb = 0x40;
constexpr uint32_t kCapsMipMap = 0x400000;
constexpr uint32_t kCaps2Volume = 0x200000;
constexpr uint32_t kDx10Texture2D = 3, kDx10MiscTextureCube = 0x4;

enum class Encoding { Masks, Dxt1, Dxt3, Dxt5 };

struct PixelLayout {
  Encoding encoding = Encoding::Masks;
  uint32_t bytesPerPixel = 0;
  uint32_t masks[4] = {};             // red, green, blue, alpha
  D3DFORMAT format = D3DFMT_UNKNOWN;  // DXT's; masks decode to A8R8G8B8 or X8R8G8B8
};

uint32_t Read32(const uint8_t* at) {
  return uint32_t(at[0]) | uint32_t(at[1]) << 8 | uint32_t(at[2]) << 16 | uint32_t(at[3]) << 24;
}

uint32_t FullChainLength(uint32_t width, uint32_t height) {
  uint32_t length = 1;
  for (uint32_t size = width > height ? width : height; size > 1; size >>= 1) ++length;
  return length;
}

bool MasksLayout(uint32_t bitCount, const uint32_t masks[4], PixelLayout& layout) {
  if (bitCount != 8 && bitCount != 16 && bitCount != 24 && bitCount != 32) return false;
  layout.encoding = Encoding::Masks;
  layout.bytesPerPixel = bitCount / 8;
  std::memcpy(layout.masks, masks, sizeof layout.masks);
  return true;
}

bool Dx10Layout(uint32_t dxgiFormat, PixelLayout& layout) {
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
  const uint32_t pixelFlags = Read32(header + 76), fourCc = Read32(header + 80);
  dataOffset = 4 + kHeaderSize;
  if (!(pixelFlags & kPixelFourCc)) {
    if (!(pixelFlags & kPixelRgb)) return false;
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
  if (fourCc != MAKEFOURCC('D', 'X', '1', '0') || size < dataOffset + kDx10HeaderSize) return false;
  const uint8_t* dx10 = data + dataOffset;
  dataOffset += kDx10HeaderSize;
  const bool plain2D = Read32(dx10 + 4) == kDx10Texture2D &&
                       !(Read32(dx10 + 8) & kDx10MiscTextureCube) && Read32(dx10 + 12) == 1;
  return plain2D && Dx10Layout(Read32(dx10), layout);
}

uint64_t LevelBytes(const PixelLayout& layout, uint32_t width, uint32_t height) {
  if (layout.encoding == Encoding::Masks) return uint64_t(width) * height * layout.bytesPerPixel;
  const uint64_t blocks = uint64_t((width + 3) / 4) * ((height + 3) / 4);
  return blocks * (layout.encoding == Encoding::Dxt1 ? 8 : 16);
}

// How a masked pixel gives one 8-bit channel: the field (pixel >> shift) & field,
// scaled to 0..255 with rounding. Fields of up to 8 bits (all but exotic ones)
// go through a table made once per level; a missing channel is a field of
// width 0 whose one table entry is the channel's default.
struct ChannelRule {
  uint32_t shift = 0;
  uint32_t field = 0;
  uint8_t table[256] = {};

  ChannelRule(uint32_t mask, uint8_t absent) {
    if (mask == 0) {
      table[0] = absent;
      return;
    }
    while (!((mask >> shift) & 1)) ++shift;
    field = mask >> shift;
    if (field <= 0xFF)
      for (uint32_t value = 0; value <= field; ++value) table[value] = Scale(value);
  }
  uint8_t Scale(uint32_t value) const {
    return uint8_t((uint64_t(value) * 255 + field / 2) / field);
  }
  uint8_t Apply(uint32_t pixel) const {
    const uint32_t value = (pixel >> shift) & field;
    return field <= 0xFF ? table[value] : Scale(value);
  }
};

void DecodeMasks(const PixelLayout& layout, const uint8_t* source, ImageLevel& level) {
  const ChannelRule red(layout.masks[0], 0), green(layout.masks[1], 0), blue(layout.masks[2], 0),
      alpha(layout.masks[3], 0xFF);
  const uint32_t bytesPerPixel = layout.bytesPerPixel;
  const size_t pixels = size_t(level.width) * level.height;
  uint8_t* out = level.bytes.data();
  for (size_t i = 0; i < pixels; ++i, source += bytesPerPixel, out += 4) {
    uint32_t pixel = source[0];
    if (bytesPerPixel > 1) pixel |= uint32_t(source[1]) << 8;
    if (bytesPerPixel > 2) pixel |= uint32_t(source[2]) << 16;
    if (bytesPerPixel > 3) pixel |= uint32_t(source[3]) << 24;
    out[0] = red.Apply(pixel);
    out[1] = green.Apply(pixel);
    out[2] = blue.Apply(pixel);
    out[3] = alpha.Apply(pixel);
  }
}

// The Direct3D format of 16-bit masks, D3DFMT_UNKNOWN where none has them.
D3DFORMAT SixteenBitFormat(const uint32_t masks[4]) {
  const struct {
    uint32_t masks[4];
    D3DFORMAT format;
  } formats[] = {{{0xF800, 0x07E0, 0x001F, 0}, D3DFMT_R5G6B5},
                 {{0x7C00, 0x03E0, 0x001F, 0}, D3DFMT_X1R5G5B5},
                 {{0x7C00, 0x03E0, 0x001F, 0x8000}, D3DFMT_A1R5G5B5},
                 {{0x0F00, 0x00F0, 0x000F, 0xF000}, D3DFMT_A4R4G4B4}};
  for (const auto& known : formats)
    if (std::memcmp(known.masks, masks, sizeof known.masks) == 0) return known.format;
  return D3DFMT_UNKNOWN;
}

DxtBlocks::Kind BlockKind(Encoding encoding) {
  return encoding == Encoding::Dxt1   ? DxtBlocks::Kind::Dxt1
         : encoding == Encoding::Dxt3 ? DxtBlocks::Kind::Dxt3
                                      : DxtBlocks::Kind::Dxt5;
}

constexpr PixelData CompressedPixels(Encoding encoding) {
  return encoding == Encoding::Dxt1   ? PixelData::Dxt1
         : encoding == Encoding::Dxt3 ? PixelData::Dxt3
                                      : PixelData::Dxt5;
}

// A DXT file's blocks go to the device as they are unless D3DX must filter them: to
// a new size (a side that is no power of two, or smaller than a block) or into levels
// the file lacks. The device decodes them where its driver samples no such blocks.
bool KeepsBlocks(const std::vector<ImageLevel>& levels, uint32_t fullChain) {
  if (levels.size() == 1 && fullChain > 1) return false;
  return DxtSide(levels[0].width) == levels[0].width &&
         DxtSide(levels[0].height) == levels[0].height;
}

bool DecodeDds(const uint8_t* data, size_t size, const TextureLimits& limits,
               DecodedTexture& texture) {
  if (size < 4 + kHeaderSize) return false;
  const uint8_t* header = data + 4;
  if (Read32(header) != kHeaderSize || Read32(header + 72) != 32) return false;
  const uint32_t flags = Read32(header + 4), height = Read32(header + 8),
                 width = Read32(header + 12);
  const uint32_t depth = Read32(header + 20), caps = Read32(header + 104),
                 caps2 = Read32(header + 108);
  if (!FitsTextureLimits(width, height, limits)) return false;
  const uint32_t mipCount = Read32(header + 24), fullChain = FullChainLength(width, height);
  const bool hasMips = ((flags & kFlagMipMapCount) || (caps & kCapsMipMap)) && mipCount > 0;
  if (hasMips && mipCount > fullChain) return false;
  // D3DX makes a 2D texture of a cube file's first face and of a volume's first slice. A
  // cube's first face comes first, with its levels; a volume's level holds all its slices,
  // so only the top level's first slice is read, and the chain is made from it.
  const bool volume = (caps2 & kCaps2Volume) || ((flags & kFlagDepth) && depth > 1);
  const uint32_t levelCount = hasMips && !volume ? mipCount : 1;
  PixelLayout layout;
  size_t offset = 0;
  if (!ReadLayout(data, size, layout, offset)) return false;
  // Sizes first, and the file must hold every level, before anything is allocated.
  std::vector<ImageLevel> levels(levelCount);
  std::vector<size_t> sources(levelCount);
  for (uint32_t i = 0; i < levelCount; ++i) {
    levels[i].width = width >> i ? width >> i : 1;
    levels[i].height = height >> i ? height >> i : 1;
    const uint64_t bytes = LevelBytes(layout, levels[i].width, levels[i].height);
    if (bytes > size - offset) return false;  // truncated
    sources[i] = offset;
    offset += size_t(bytes);
  }
  const bool compressed = layout.encoding != Encoding::Masks && KeepsBlocks(levels, fullChain);
  for (uint32_t i = 0; i < levelCount; ++i) {
    ImageLevel& level = levels[i];
    const uint8_t* source = data + sources[i];
    if (compressed) {
      level.bytes.assign(source, source + LevelBytes(layout, level.width, level.height));
      continue;
    }
    level.bytes.resize(size_t(level.width) * level.height * 4);
    if (layout.encoding == Encoding::Masks)
      DecodeMasks(layout, source, level);
    else
      DxtBlocks::Decode(
          BlockKind(layout.encoding), source,
          size_t((level.width + 3) / 4) * DxtBlocks::BlockBytes(BlockKind(layout.encoding)),
          level.width, level.height, level.bytes.data());
  }
  texture.levels = std::move(levels);
  texture.pixels = compressed ? CompressedPixels(layout.encoding) : PixelData::Rgba8;
  // A DXT file stays DXT, decoded or not, and a 16-bit one of a Direct3D format keeps it;
  // other masked texels keep their alpha where the file has any.
  texture.format = layout.encoding != Encoding::Masks ? layout.format
                   : layout.bytesPerPixel == 2        ? SixteenBitFormat(layout.masks)
                                                      : D3DFMT_UNKNOWN;
  if (texture.format == D3DFMT_UNKNOWN)
    texture.format = layout.masks[3] != 0 ? D3DFMT_A8R8G8B8 : D3DFMT_X8R8G8B8;
  return true;
}

}  // namespace

uint64_t PowerOfTwoAtLeast(uint64_t size) {
  uint64_t power = 1;
  while (power < size) power <<= 1;
  return power;
}

uint64_t DxtSide(uint64_t size) { return PowerOfTwoAtLeast(size < 4 ? 4 : size); }

// The texture made is the file's size rounded up to powers of two: that is the
// size to hold within the limits.
bool FitsTextureLimits(uint64_t width, uint64_t height, const TextureLimits& support) {
  if (width == 0 || height == 0 || width > support.maxSize || height > support.maxSize)
    return false;
  const uint64_t roundedWidth = PowerOfTwoAtLeast(width), roundedHeight = PowerOfTwoAtLeast(height);
  return roundedWidth <= support.maxSize && roundedHeight <= support.maxSize &&
         roundedHeight <= support.maxBytes / 4 / roundedWidth;
}

bool DecodeTexture(const uint8_t* data, size_t size, const TextureLimits& limits,
                   DecodedTexture& texture) {
  if (data == nullptr || size < 4) return false;
  if (Read32(data) == kDdsMagic) return DecodeDds(data, size, limits, texture);
  return DecodeWithStb(data, size, limits, texture);
}

}  // namespace D3DX
