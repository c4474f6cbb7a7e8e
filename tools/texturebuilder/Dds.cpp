/*
 * Compresses a float RGBA image into a DDS file: the header first, then each mip level from full
 * size down to 1 x 1, cut into 4 x 4 blocks. The texture kind steers the whole path: the block
 * format, the weights used in averaging and the channel layout. Each level is halved from the
 * previous uncompressed one, so compression errors do not build up from level to level.
 */
#include "Dds.h"

#include <cstring>  // stb_dxt's implementation uses memcpy without including it

#define STB_DXT_IMPLEMENTATION
#define STB_DXT_STATIC
#include <stb/stb_dxt.h>

namespace Content {

namespace {

// Values of the DDS header fields, from the format's public description.
constexpr std::uint32_t headerSize = 124, pixelFormatSize = 32;
constexpr std::uint32_t flagCaps = 0x1, flagHeight = 0x2, flagWidth = 0x4;
constexpr std::uint32_t flagPixelFormat = 0x1000, flagMipMapCount = 0x20000,
                        flagLinearSize = 0x80000;
constexpr std::uint32_t pixelFourCc = 0x4;
constexpr std::uint32_t capsComplex = 0x8, capsTexture = 0x1000, capsMipMap = 0x400000;

// Normal maps count too, since their x component is stored in alpha.
bool HasAlphaBlock(TextureKind kind) { return kind != TextureKind::OpaqueColor; }

std::uint32_t BlockBytes(TextureKind kind) { return HasAlphaBlock(kind) ? 16 : 8; }

// Sides round up to whole blocks, so a 1 x 1 level still takes one; 512 x 512 in DXT1 is 128 * 128
// * 8 = 131072 bytes.
std::uint32_t LevelBytes(int width, int height, TextureKind kind) {
  const auto blocks = [](int side) { return static_cast<std::uint32_t>((side + 3) / 4); };
  return blocks(width) * blocks(height) * BlockBytes(kind);
}

// The four magic bytes come before the 124 that headerSize counts; the fields and zero runs after
// them must add up to exactly that size.
void WriteHeader(ByteWriter& writer, int width, int height, int levels, TextureKind kind) {
  writer.FourCc("DDS ");
  writer.U32(headerSize);
  writer.U32(flagCaps | flagHeight | flagWidth | flagPixelFormat | flagMipMapCount |
             flagLinearSize);
  writer.U32(static_cast<std::uint32_t>(height));
  writer.U32(static_cast<std::uint32_t>(width));
  writer.U32(LevelBytes(width, height, kind));  // bytes of the top level
  writer.U32(0);                                // depth
  writer.U32(static_cast<std::uint32_t>(levels));
  writer.Zeros(11 * 4);  // reserved
  writer.U32(pixelFormatSize);
  writer.U32(pixelFourCc);
  writer.FourCc(HasAlphaBlock(kind) ? "DXT5" : "DXT1");
  writer.Zeros(5 * 4);  // bit count and masks: unused with a FourCC
  writer.U32(capsComplex | capsTexture | capsMipMap);
  writer.Zeros(4 * 4);  // caps2, caps3, caps4, reserved
}

std::uint8_t ToByte(float channel) {
  return static_cast<std::uint8_t>(Clamp01(channel) * 255.0f + 0.5f);
}

// A normal map's direction moves to the channels that keep it best (see TextureKind).
Color StoredTexel(const Color& texel, TextureKind kind) {
  if (kind != TextureKind::NormalMap) return texel;
  return {1, texel.g, 0, texel.r};
}

// One 4 x 4 block's texels as RGBA bytes; levels smaller than a block repeat their last row and
// column into it, so the unused texels do not pull the block's end points away.
void GatherBlock(const Image& image, int left, int top, TextureKind kind,
                 std::uint8_t (&rgba)[16 * 4]) {
  for (int y = 0; y < 4; ++y) {
    for (int x = 0; x < 4; ++x) {
      const Color texel = StoredTexel(
          image.At(std::min(left + x, image.width - 1), std::min(top + y, image.height - 1)), kind);
      std::uint8_t* out = &rgba[(y * 4 + x) * 4];
      out[0] = ToByte(texel.r), out[1] = ToByte(texel.g), out[2] = ToByte(texel.b);
      out[3] = ToByte(texel.a);
    }
  }
}

void WriteLevel(ByteWriter& writer, const Image& image, TextureKind kind) {
  for (int top = 0; top < image.height; top += 4) {
    for (int left = 0; left < image.width; left += 4) {
      std::uint8_t rgba[16 * 4], block[16];
      GatherBlock(image, left, top, kind, rgba);
      // Mode 1 fills all 16 bytes, the alpha block first, and mode 0 just 8, which is why the loop
      // below stops at BlockBytes.
      stb_compress_dxt_block(block, rgba, HasAlphaBlock(kind) ? 1 : 0, STB_DXT_HIGHQUAL);
      for (std::uint32_t i = 0; i < BlockBytes(kind); ++i) writer.U8(block[i]);
    }
  }
}

// The source texels that one texel of the halved image covers; an odd size gives three.
struct Span {
  int first, last;
};

// The end is exclusive and neighbouring spans meet without overlap: 5 texels halved to 2 give [0,
// 2) and [2, 5).
Span Covered(int index, int sourceSize, int targetSize) {
  const int first = index * sourceSize / targetSize;
  const int last = std::max(first + 1, (index + 1) * sourceSize / targetSize);
  return {first, std::min(last, sourceSize)};
}

// Colour is divided by the summed weights but alpha by the texel count: an opaque red texel beside
// a fully transparent one averages to full red at alpha 0.5. If all are transparent, the colour
// becomes black instead of a division by zero.
Color Average(const Image& image, Span xs, Span ys, TextureKind kind) {
  Color sum{0, 0, 0, 0};
  float weight = 0;
  int count = 0;
  for (int y = ys.first; y < ys.last; ++y) {
    for (int x = xs.first; x < xs.last; ++x) {
      const Color& texel = image.At(x, y);
      const float w = kind == TextureKind::NormalMap ? 1.0f : texel.a;
      sum = sum + Color{texel.r * w, texel.g * w, texel.b * w, texel.a};
      weight += w;
      ++count;
    }
  }
  const float colorScale = weight > 0 ? 1 / weight : 0;
  Color average{sum.r * colorScale, sum.g * colorScale, sum.b * colorScale, sum.a / count};
  if (kind == TextureKind::NormalMap) {
    const float nx = average.r * 2 - 1, ny = average.g * 2 - 1, nz = average.b * 2 - 1;
    // Opposite directions can cancel to length 0, which cannot be normalised; the plain average
    // then stays.
    if (const float length = std::sqrt(nx * nx + ny * ny + nz * nz); length > 0)
      average = NormalMapTexel({nx / length, ny / length, nz / length});
  }
  return average;
}

}  // namespace

// The longer side decides: 256 x 192 gives 9 levels.
int MipLevelCount(int width, int height) {
  int levels = 1;
  for (int size = std::max(width, height); size > 1; size /= 2) ++levels;
  return levels;
}

// A side that has reached 1 stays there while the other goes on halving: 4 x 1, 2 x 1, 1 x 1.
Image HalveImage(const Image& image, TextureKind kind) {
  const int width = std::max(1, image.width / 2), height = std::max(1, image.height / 2);
  Image half(width, height);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x)
      half.At(x, y) =
          Average(image, Covered(x, image.width, width), Covered(y, image.height, height), kind);
  return half;
}

Color NormalMapTexel(Color direction) {
  return {direction.r * 0.5f + 0.5f, direction.g * 0.5f + 0.5f, direction.b * 0.5f + 0.5f, 1};
}

Bytes EncodeDds(const Image& image, TextureKind kind) {
  const int levels = MipLevelCount(image.width, image.height);
  ByteWriter writer;
  WriteHeader(writer, image.width, image.height, levels, kind);
  // Keeps the painted channel layout; StoredTexel rearranges normals on the way into the blocks,
  // so averaging still finds x in red.
  Image level = image;
  for (int i = 0; i < levels; ++i) {
    WriteLevel(writer, level, kind);
    if (i + 1 < levels) level = HalveImage(level, kind);
  }
  return writer.Take();
}

}  // namespace Content
