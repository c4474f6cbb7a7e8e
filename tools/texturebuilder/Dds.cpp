/*
 * Encodes an image as an uncompressed 32-bit DDS file with its full chain of mip levels. EncodeDds
 * counts the levels, writes the header, then alternates between writing a level and halving it, so
 * each level is made from the one before. The kind decides how texels are averaged: colours by
 * their alpha, normals by direction.
 */
#include "Dds.h"

namespace Content {

namespace {

// Values of the DDS header fields, from the format's public description.
constexpr std::uint32_t headerSize = 124, pixelFormatSize = 32;
constexpr std::uint32_t flagCaps = 0x1, flagHeight = 0x2, flagWidth = 0x4, flagPitch = 0x8;
constexpr std::uint32_t flagPixelFormat = 0x1000, flagMipMapCount = 0x20000;
constexpr std::uint32_t pixelAlpha = 0x1, pixelRgb = 0x40;
constexpr std::uint32_t capsComplex = 0x8, capsTexture = 0x1000, capsMipMap = 0x400000;

void WriteHeader(ByteWriter& writer, int width, int height, int levels) {
  writer.FourCc("DDS ");
  writer.U32(headerSize);
  writer.U32(flagCaps | flagHeight | flagWidth | flagPitch | flagPixelFormat | flagMipMapCount);
  writer.U32(static_cast<std::uint32_t>(height));
  writer.U32(static_cast<std::uint32_t>(width));
  writer.U32(static_cast<std::uint32_t>(width) * 4);  // bytes per row of the top level
  writer.U32(0);                                      // depth
  writer.U32(static_cast<std::uint32_t>(levels));
  writer.Zeros(11 * 4);  // reserved
  writer.U32(pixelFormatSize);
  writer.U32(pixelRgb | pixelAlpha);
  writer.U32(0);  // no FourCC: uncompressed
  writer.U32(32);
  writer.U32(0x00FF0000);  // red mask
  writer.U32(0x0000FF00);  // green mask
  writer.U32(0x000000FF);  // blue mask
  writer.U32(0xFF000000);  // alpha mask
  writer.U32(capsComplex | capsTexture | capsMipMap);
  writer.Zeros(4 * 4);  // caps2, caps3, caps4, reserved
}

std::uint8_t ToByte(float channel) {
  return static_cast<std::uint8_t>(Clamp01(channel) * 255.0f + 0.5f);
}

void WriteLevel(ByteWriter& writer, const Image& image) {
  for (const Color& texel : image.pixels) {
    // Blue goes first because the masks in the header are read as little-endian 32-bit values.
    writer.U8(ToByte(texel.b));
    writer.U8(ToByte(texel.g));
    writer.U8(ToByte(texel.r));
    writer.U8(ToByte(texel.a));
  }
}

// The source texels that one texel of the halved image covers; an odd size gives three.
struct Span {
  int first, last;
};

// Going from 5 texels to 2, index 0 covers 0 to 2 and index 1 covers 2 to 5, with `last` excluded.
// A side already 1 long stays at 0 to 1.
Span Covered(int index, int sourceSize, int targetSize) {
  const int first = index * sourceSize / targetSize;
  const int last = std::max(first + 1, (index + 1) * sourceSize / targetSize);
  return {first, std::min(last, sourceSize)};
}

Color Average(const Image& image, Span xs, Span ys, MipKind kind) {
  Color sum{0, 0, 0, 0};
  float weight = 0;
  int count = 0;
  for (int y = ys.first; y < ys.last; ++y) {
    for (int x = xs.first; x < xs.last; ++x) {
      const Color& texel = image.At(x, y);
      // Weighting by alpha keeps the hidden colour of transparent texels from bleeding into
      // visible edges.
      const float w = kind == MipKind::Color ? texel.a : 1.0f;
      sum = sum + Color{texel.r * w, texel.g * w, texel.b * w, texel.a};
      weight += w;
      ++count;
    }
  }
  // If the texels are all fully transparent, the weight is 0 and the colour becomes black instead
  // of a division by zero.
  const float colorScale = weight > 0 ? 1 / weight : 0;
  Color average{sum.r * colorScale, sum.g * colorScale, sum.b * colorScale, sum.a / count};
  if (kind == MipKind::NormalMap) {
    // Averaging shortens a normal, so it is unpacked from 0..1 to -1..1, brought back to length 1
    // and packed again. Normals that cancel out to zero skip the last two steps.
    const float nx = average.r * 2 - 1, ny = average.g * 2 - 1, nz = average.b * 2 - 1;
    const float length = std::sqrt(nx * nx + ny * ny + nz * nz);
    if (length > 0)
      average = {nx / length * 0.5f + 0.5f, ny / length * 0.5f + 0.5f, nz / length * 0.5f + 0.5f,
                 1};
  }
  return average;
}

}  // namespace

int MipLevelCount(int width, int height) {
  int levels = 1;
  // The longer side decides: 512 gives 10 levels, down to 1.
  for (int size = std::max(width, height); size > 1; size /= 2) ++levels;
  return levels;
}

Image HalveImage(const Image& image, MipKind kind) {
  // The floor of 1 lets the shorter side of a long image stay at 1 while the other keeps halving.
  const int width = std::max(1, image.width / 2), height = std::max(1, image.height / 2);
  Image half(width, height);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x)
      half.At(x, y) =
          Average(image, Covered(x, image.width, width), Covered(y, image.height, height), kind);
  return half;
}

Bytes EncodeDds(const Image& image, MipKind kind) {
  const int levels = MipLevelCount(image.width, image.height);
  ByteWriter writer;
  WriteHeader(writer, image.width, image.height, levels);
  Image level = image;
  for (int i = 0; i < levels; ++i) {
    WriteLevel(writer, level);
    if (i + 1 < levels) level = HalveImage(level, kind);
  }
  return writer.Take();
}

}  // namespace Content
