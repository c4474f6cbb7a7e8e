// DXT block decoding and encoding (Platform/DxtBlocks.h). Built into D3DX on every build; the
// stand-in's device links it too.
#include "Platform/DxtBlocks.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace DxtBlocks {
namespace {

// Converts between RGBA images of 4 bytes a texel and DXT1, DXT3 or DXT5 blocks of 4 by 4 texels.
// Decode and Encode walk the image block by block through a 16-texel scratch array, which
// DecodeBlock and EncodeBlock turn from or into one block. The colour half starts at byte 0 in
// DXT1 and at byte 8, behind the alpha half, in the other kinds. The encoder builds its palettes
// with the decoder's own functions, so it picks indices against the values that decoding gives
// back. No state is kept between calls.
uint32_t Read32(const uint8_t* at) {
  return uint32_t(at[0]) | uint32_t(at[1]) << 8 | uint32_t(at[2]) << 16 | uint32_t(at[3]) << 24;
}

// The four RGBA colours of a block's colour half. DXT1 alone has the
// three-colour mode, whose fourth entry is transparent black.
void ColorPalette(const uint8_t* block, bool allowThreeColor, uint8_t palette[4][4]) {
  const uint32_t c0 = uint32_t(block[0] | block[1] << 8), c1 = uint32_t(block[2] | block[3] << 8);
  const uint32_t ends[2][3] = {{c0 >> 11 & 31, c0 >> 5 & 63, c0 & 31},
                               {c1 >> 11 & 31, c1 >> 5 & 63, c1 & 31}};
  for (int e = 0; e < 2; ++e) {
    // Repeating the top bits in the low ones stretches 5 or 6 bits over the full byte range: 31
    // becomes 248 | 7 = 255 and 16 becomes 128 | 4 = 132.
    palette[e][0] = uint8_t(ends[e][0] << 3 | ends[e][0] >> 2);
    palette[e][1] = uint8_t(ends[e][1] << 2 | ends[e][1] >> 4);
    palette[e][2] = uint8_t(ends[e][2] << 3 | ends[e][2] >> 2);
    palette[e][3] = 0xFF;
  }
  // The packed 16-bit values are compared, not the widened colours, so the order of the endpoints
  // is itself the mode bit.
  const bool fourColor = !allowThreeColor || c0 > c1;
  for (int c = 0; c < 3; ++c) {
    const uint32_t a = palette[0][c], b = palette[1][c];
    // Division truncates: ends of 255 and 0 give 170 and 85 with four colours, 127 with three.
    palette[2][c] = uint8_t(fourColor ? (2 * a + b) / 3 : (a + b) / 2);
    palette[3][c] = uint8_t(fourColor ? (a + 2 * b) / 3 : 0);
  }
  palette[2][3] = 0xFF;
  palette[3][3] = fourColor ? 0xFF : 0;
}

// The eight alpha values of a DXT5 alpha half.
void AlphaPalette(const uint8_t* block, uint8_t alpha[8]) {
  const uint32_t a0 = block[0], a1 = block[1];
  alpha[0] = uint8_t(a0);
  alpha[1] = uint8_t(a1);
  if (a0 > a1) {
    // Six steps between the ends fill entries 2 to 7: for 200 and 60, entry 2 is (6 * 200 + 60) /
    // 7 = 180 and entry 7 is 80.
    for (uint32_t i = 1; i < 7; ++i) alpha[i + 1] = uint8_t(((7 - i) * a0 + i * a1) / 7);
  } else {
    // Equal ends come here too. Only four steps are blended, which leaves the last two entries for
    // exact 0 and 255.
    for (uint32_t i = 1; i < 5; ++i) alpha[i + 1] = uint8_t(((5 - i) * a0 + i * a1) / 5);
    alpha[6] = 0;
    alpha[7] = 0xFF;
  }
}

// One block's 16 texels, rows of 4, from its palettes and index bits.
void DecodeBlock(Kind kind, const uint8_t* block, uint8_t texels[16][4]) {
  uint8_t palette[4][4];
  const uint8_t* colorHalf = kind == Kind::Dxt1 ? block : block + 8;
  ColorPalette(colorHalf, kind == Kind::Dxt1, palette);
  const uint32_t colorIndices = Read32(colorHalf + 4);
  // Two bits a texel, the first texel lowest: texel 5 takes bits 10 and 11.
  for (int i = 0; i < 16; ++i) std::memcpy(texels[i], palette[colorIndices >> (2 * i) & 3], 4);
  if (kind == Kind::Dxt3) {
    // The even texel has the low nibble. Times 17 maps 0 to 15 onto 0 to 255, replacing the alpha
    // copied from the palette.
    for (int i = 0; i < 16; ++i)
      texels[i][3] = uint8_t(((block[i / 2] >> (4 * (i % 2))) & 0xF) * 17);
  } else if (kind == Kind::Dxt5) {
    uint8_t alpha[8];
    AlphaPalette(block, alpha);
    uint64_t alphaIndices = 0;
    // Three-bit indices cross byte borders (texel 2 takes bits 6 to 8), so all 48 bits are
    // gathered first.
    for (int b = 0; b < 6; ++b) alphaIndices |= uint64_t(block[2 + b]) << (8 * b);
    for (int i = 0; i < 16; ++i) texels[i][3] = alpha[alphaIndices >> (3 * i) & 7];
  }
}

// Low bits are dropped, not rounded: (255, 128, 7) packs as 31, 32 and 0.
uint32_t Rgb565(const uint8_t* colour) {
  return uint32_t(colour[0] >> 3) << 11 | uint32_t(colour[1] >> 2) << 5 | uint32_t(colour[2] >> 3);
}

// Squared distance over red, green and blue; alpha does not count. The largest sum, 3 * 255 * 255
// = 195075, fits easily.
uint32_t Distance(const uint8_t* a, const uint8_t* b) {
  uint32_t sum = 0;
  for (int c = 0; c < 3; ++c) sum += uint32_t((a[c] - b[c]) * (a[c] - b[c]));
  return sum;
}

// A block's colour half: the two texels farthest apart as endpoints, in the order that
// selects the four-colour mode, or DXT1's three-colour mode where a texel is transparent.
void EncodeColours(const uint8_t texels[16][4], bool dxt1, uint8_t* half) {
  const auto shown = [&](int i) { return !dxt1 || texels[i][3] >= 128; };
  bool transparent = false;
  int first = -1, second = -1;
  uint32_t farthest = 0;
  for (int i = 0; i < 16; ++i) {
    if (!shown(i)) {
      transparent = true;
      continue;
    }
    // The first visible texel serves as both endpoints until a differing pair is found, so a block
    // of one colour still has its colour. Both stay -1 when no texel is visible, and black is
    // used.
    if (first < 0) first = second = i;
    for (int j = i + 1; j < 16; ++j)
      if (shown(j) && Distance(texels[i], texels[j]) > farthest) {
        farthest = Distance(texels[i], texels[j]);
        first = i;
        second = j;
      }
  }
  const uint8_t black[4] = {};
  const uint32_t a = Rgb565(first < 0 ? black : texels[first]);
  const uint32_t b = Rgb565(second < 0 ? black : texels[second]);
  // c0 > c1 selects four colours, c0 <= c1 three and transparent black.
  uint32_t c0 = transparent ? std::min(a, b) : std::max(a, b);
  uint32_t c1 = transparent ? std::max(a, b) : std::min(a, b);
  // Equal endpoints would select DXT1's three-colour mode, so the second is lowered by one; entry
  // 0 keeps the wanted colour. When both are 0 nothing can be lowered, but every entry is then
  // black and the tie goes to index 0, which is opaque.
  if (!transparent && c0 == c1 && c1 > 0) --c1;
  half[0] = uint8_t(c0);
  half[1] = uint8_t(c0 >> 8);
  half[2] = uint8_t(c1);
  half[3] = uint8_t(c1 >> 8);
  uint8_t palette[4][4];
  ColorPalette(half, dxt1, palette);
  // Entry 3 is the transparent one in three-colour mode, so visible texels must not choose it.
  const int choices = transparent ? 3 : 4;
  uint32_t indices = 0;
  for (int i = 0; i < 16; ++i) {
    uint32_t best = 0;
    if (transparent && texels[i][3] < 128) {
      best = 3;
    } else {
      for (int entry = 1; entry < choices; ++entry)
        if (Distance(texels[i], palette[entry]) < Distance(texels[i], palette[best]))
          best = uint32_t(entry);
    }
    indices |= best << (2 * i);
  }
  for (int b = 0; b < 4; ++b) half[4 + b] = uint8_t(indices >> (8 * b));
}

// DXT5's alpha half: its extremes as the endpoints of the eight-value mode.
void EncodeAlpha(const uint8_t texels[16][4], uint8_t* half) {
  // Starting from the opposite extremes lets the first texel set both.
  uint8_t low = 255, high = 0;
  for (int i = 0; i < 16; ++i) {
    low = std::min(low, texels[i][3]);
    high = std::max(high, texels[i][3]);
  }
  // The higher value goes first to select the eight-value mode. If all alphas are equal the other
  // mode results, yet index 0 still matches exactly.
  half[0] = high;
  half[1] = low;
  uint8_t alpha[8];
  AlphaPalette(half, alpha);
  uint64_t indices = 0;
  for (int i = 0; i < 16; ++i) {
    uint64_t best = 0;
    for (int entry = 1; entry < 8; ++entry)
      if (std::abs(texels[i][3] - alpha[entry]) < std::abs(texels[i][3] - alpha[best]))
        best = uint64_t(entry);
    indices |= best << (3 * i);
  }
  for (int b = 0; b < 6; ++b) half[2 + b] = uint8_t(indices >> (8 * b));
}

void EncodeBlock(Kind kind, const uint8_t texels[16][4], uint8_t* block) {
  if (kind == Kind::Dxt1) return EncodeColours(texels, true, block);
  if (kind == Kind::Dxt3) {
    // Rounds to the nearest of 16 levels: 128 gives (1920 + 127) / 255 = 8, which decodes to 136.
    for (int i = 0; i < 8; ++i)
      block[i] = uint8_t((texels[2 * i][3] * 15 + 127) / 255 |
                         (texels[2 * i + 1][3] * 15 + 127) / 255 << 4);
  } else {
    EncodeAlpha(texels, block);
  }
  EncodeColours(texels, false, block + 8);
}

}  // namespace

size_t BlockBytes(Kind kind) { return kind == Kind::Dxt1 ? 8 : 16; }

// Partial blocks count as whole ones: a 5 by 5 DXT1 image takes 2 * 2 * 8 = 32 bytes.
uint64_t ImageBytes(Kind kind, uint32_t width, uint32_t height) {
  return uint64_t((width + 3) / 4) * ((height + 3) / 4) * BlockBytes(kind);
}

// `pitch` is the bytes from one row of blocks to the next, while the output rows are packed at
// width * 4 bytes.
void Decode(Kind kind, const uint8_t* blocks, size_t pitch, uint32_t width, uint32_t height,
            uint8_t* rgba) {
  const size_t blockBytes = BlockBytes(kind);
  const size_t rowBytes = size_t(width) * 4;
  for (uint32_t by = 0; by < (height + 3) / 4; ++by) {
    const uint32_t rows = height - by * 4 < 4 ? height - by * 4 : 4;
    const uint8_t* source = blocks + by * pitch;
    for (uint32_t bx = 0; bx < (width + 3) / 4; ++bx, source += blockBytes) {
      uint8_t texels[16][4];
      DecodeBlock(kind, source, texels);
      // Texels past the image's edge are dropped: at width 5 the second block writes one column.
      const uint32_t columns = width - bx * 4 < 4 ? width - bx * 4 : 4;
      uint8_t* out = rgba + size_t(by) * 4 * rowBytes + size_t(bx) * 16;
      for (uint32_t y = 0; y < rows; ++y, out += rowBytes)
        std::memcpy(out, texels[y * 4], columns * 4);
    }
  }
}

// Blocks are written without gaps, so `blocks` needs room for ImageBytes.
void Encode(Kind kind, const uint8_t* rgba, uint32_t width, uint32_t height, uint8_t* blocks) {
  const size_t blockBytes = BlockBytes(kind);
  for (uint32_t by = 0; by < (height + 3) / 4; ++by)
    for (uint32_t bx = 0; bx < (width + 3) / 4; ++bx, blocks += blockBytes) {
      uint8_t texels[16][4];
      for (uint32_t i = 0; i < 16; ++i) {
        // Edge blocks repeat the last column and row, which adds no foreign colours to the
        // palette. An empty image never gets here, so width - 1 cannot wrap.
        const uint32_t x = std::min(bx * 4 + i % 4, width - 1);
        const uint32_t y = std::min(by * 4 + i / 4, height - 1);
        std::memcpy(texels[i], rgba + (size_t(y) * width + x) * 4, 4);
      }
      EncodeBlock(kind, texels, blocks);
    }
}

}  // namespace DxtBlocks
