#include "Bricks.h"
#include "CharacterTexture.h"
#include "Dds.h"
#include "Logo.h"
#include "NormalMap.h"
#include "Textures.h"
#include "tests/support/BuiltFiles.h"

#include <gtest/gtest.h>

#include <map>

using namespace Content;

namespace {

// The DDS fields the game's loader reads and the top level's texels, decoded here from the
// public layout of DXT1 and DXT5 blocks, independently of the writer.
struct DdsFile {
  std::uint32_t flags, height, width, linearSize, mipCount, pixelFlags, fourCc, caps;
  Bytes bytes;

  static DdsFile Read(Bytes bytes) {
    DdsFile file{};
    file.flags = ReadU32(bytes, 8), file.height = ReadU32(bytes, 12),
    file.width = ReadU32(bytes, 16), file.linearSize = ReadU32(bytes, 20);
    file.mipCount = ReadU32(bytes, 28), file.pixelFlags = ReadU32(bytes, 80),
    file.fourCc = ReadU32(bytes, 84);
    file.caps = ReadU32(bytes, 108);
    file.bytes = std::move(bytes);
    return file;
  }
  bool IsDxt5() const { return fourCc == 0x35545844u; }  // "DXT5"
  std::uint32_t BlockBytes() const { return IsDxt5() ? 16 : 8; }

  // Channels of a top-level texel, 0 to 1, as red, green, blue, alpha.
  Color Texel(std::uint32_t x, std::uint32_t y) const {
    const std::size_t block = 128 + (std::size_t(y / 4) * ((width + 3) / 4) + x / 4) * BlockBytes();
    const std::uint32_t index = (y % 4) * 4 + x % 4;
    Color texel = BlockColor(block + (IsDxt5() ? 8 : 0), index);
    if (IsDxt5()) texel.a = BlockAlpha(block, index);
    return texel;
  }
  Color Average() const {
    Color sum{0, 0, 0, 0};
    for (std::uint32_t y = 0; y < height; ++y)
      for (std::uint32_t x = 0; x < width; ++x) sum = sum + Texel(x, y);
    return sum * (1.0f / (width * height));
  }

 private:
  static Color Rgb565(std::uint16_t c) {
    return {(c >> 11) / 31.0f, ((c >> 5) & 63) / 63.0f, (c & 31) / 31.0f, 1};
  }
  Color BlockColor(std::size_t at, std::uint32_t index) const {
    const std::uint16_t c0 = ReadU16(bytes, at), c1 = ReadU16(bytes, at + 2);
    const Color a = Rgb565(c0), b = Rgb565(c1);
    const std::uint32_t code = (ReadU32(bytes, at + 4) >> (2 * index)) & 3;
    if (code < 2) return code == 0 ? a : b;
    if (c0 > c1 || IsDxt5()) return code == 2 ? Mix(a, b, 1 / 3.0f) : Mix(a, b, 2 / 3.0f);
    return code == 2 ? Mix(a, b, 0.5f) : Color{0, 0, 0, 0};
  }
  float BlockAlpha(std::size_t at, std::uint32_t index) const {
    const float a0 = bytes[at] / 255.0f, a1 = bytes[at + 1] / 255.0f;
    std::uint64_t codes = 0;
    for (int i = 0; i < 6; ++i) codes |= std::uint64_t(bytes[at + 2 + i]) << (8 * i);
    const std::uint32_t code = (codes >> (3 * index)) & 7;
    if (code < 2) return code == 0 ? a0 : a1;
    if (bytes[at] > bytes[at + 1]) return Mix(a0, a1, (code - 1) / 7.0f);
    return code == 6 ? 0.0f : code == 7 ? 1.0f : Mix(a0, a1, (code - 1) / 5.0f);
  }
};

// Each texture is built at most once per process, and only when a test asks for it: ctest runs
// every test in a process of its own.
const Bytes& BuiltInProcess(const std::string& name) {
  static std::map<std::string, Bytes> built;
  if (built.count(name) == 0) {
    for (const Product& product : TextureProducts())
      if (product.fileName == name) built[name] = product.build();
  }
  return built.at(name);
}

DdsFile Texture(const std::string& name) { return DdsFile::Read(BuiltInProcess(name)); }

struct ExpectedTexture {
  const char* fileName;
  std::uint32_t width, height;
  bool hasAlphaBlock;  // DXT5; else DXT1
};

void PrintTo(const ExpectedTexture& texture, std::ostream* out) { *out << texture.fileName; }

const ExpectedTexture expectedTextures[] = {
    {"redBrick.dds", 512, 512, false},       {"redBrickActive.dds", 512, 512, false},
    {"greenBrick.dds", 512, 512, false},     {"greenBrickActive.dds", 512, 512, false},
    {"greyBrick.dds", 512, 512, false},      {"greyBrickActive.dds", 512, 512, false},
    {"brickNormal.dds", 512, 512, true},     {"character.dds", 512, 512, false},
    {"characterNormal.dds", 512, 512, true}, {"logo.dds", 256, 256, true},
};

TEST(Textures, TheBuilderMakesExactlyTheTexturesTheGameNames) {
  std::vector<std::string> names;
  for (const Product& product : TextureProducts()) names.push_back(product.fileName);
  std::vector<std::string> expected;
  for (const ExpectedTexture& texture : expectedTextures) expected.push_back(texture.fileName);
  EXPECT_EQ(names, expected);
}

class EveryTexture : public testing::TestWithParam<ExpectedTexture> {};

TEST_P(EveryTexture, IsABlockCompressedDdsWithAFullMipChain) {
  const DdsFile dds = Texture(GetParam().fileName);
  EXPECT_EQ(ReadU32(dds.bytes, 0), 0x20534444u);  // "DDS "
  EXPECT_EQ(ReadU32(dds.bytes, 4), 124u);
  EXPECT_EQ(dds.width, GetParam().width);
  EXPECT_EQ(dds.height, GetParam().height);
  EXPECT_EQ(dds.flags & 0xA1007u, 0xA1007u)
      << "caps, height, width, pixel format, mip count and linear size flags";
  EXPECT_EQ(dds.pixelFlags, 0x4u) << "a FourCC";
  EXPECT_EQ(dds.fourCc, GetParam().hasAlphaBlock ? 0x35545844u : 0x31545844u);
  EXPECT_EQ(dds.caps, 0x401008u) << "complex, texture, mipmap";
  // Levels halve down to 1 x 1, each dimension stopping at 1, in whole blocks of 4 x 4.
  std::size_t expectedSize = 128;
  std::uint32_t levels = 0;
  for (std::uint32_t w = dds.width, h = dds.height;;
       w = std::max(1u, w / 2), h = std::max(1u, h / 2)) {
    const std::size_t bytes = std::size_t((w + 3) / 4) * ((h + 3) / 4) * dds.BlockBytes();
    if (levels == 0) {
      EXPECT_EQ(dds.linearSize, bytes);
    }
    expectedSize += bytes;
    ++levels;
    if (w == 1 && h == 1) break;
  }
  EXPECT_EQ(dds.mipCount, levels);
  EXPECT_EQ(dds.bytes.size(), expectedSize);
}

// The file the build wrote is what building again in this process gives, byte for byte.
TEST_P(EveryTexture, BuildsTheSameBytesEveryTime) {
  EXPECT_TRUE(ReadBuiltFile(GetParam().fileName) == BuiltInProcess(GetParam().fileName));
}

INSTANTIATE_TEST_SUITE_P(Content, EveryTexture, testing::ValuesIn(expectedTextures),
                         [](const auto& info) {
                           const std::string name = info.param.fileName;
                           return name.substr(0, name.find('.'));
                         });

struct BrickHue {
  const char* fileName;
  int dominant;  // 0 red, 1 green, -1 none: grey
};

const BrickHue brickHues[] = {
    {"redBrick.dds", 0},         {"redBrickActive.dds", 0}, {"greenBrick.dds", 1},
    {"greenBrickActive.dds", 1}, {"greyBrick.dds", -1},     {"greyBrickActive.dds", -1},
};

float Channel(const Color& color, int index) {
  return index == 0 ? color.r : index == 1 ? color.g : color.b;
}

// Players tell the tiles apart by colour, in both looks.
TEST(BrickTextures, KeepAnUnmistakableHue) {
  for (const BrickHue& brick : brickHues) {
    const Color average = Texture(brick.fileName).Average();
    if (brick.dominant < 0) {
      EXPECT_NEAR(average.r, average.g, 0.01f) << brick.fileName;
      EXPECT_NEAR(average.g, average.b, 0.01f) << brick.fileName;
      continue;
    }
    for (int other = 0; other < 3; ++other) {
      if (other == brick.dominant) continue;
      EXPECT_GT(Channel(average, brick.dominant), 1.5f * Channel(average, other)) << brick.fileName;
    }
  }
}

TEST(BrickTextures, ActiveLookIsBrighterAndVisiblyDifferent) {
  for (const char* name : {"redBrick", "greenBrick", "greyBrick"}) {
    const DdsFile normal = Texture(std::string(name) + ".dds"),
                  active = Texture(std::string(name) + "Active.dds");
    const Color a = normal.Average(), b = active.Average();
    EXPECT_GT(b.r + b.g + b.b, 1.15f * (a.r + a.g + a.b)) << name;
  }
}

// The drawing fills the top 192 rows; the rows below it are transparent.
TEST(Logo, HasOpaqueArtOnATransparentBackground) {
  const DdsFile logo = Texture("logo.dds");
  for (auto [x, y] : {std::pair{0u, 0u}, {255u, 0u}, {0u, 191u}, {255u, 191u}})
    EXPECT_EQ(logo.Texel(x, y).a, 0) << x << "," << y;
  for (std::uint32_t y = 192; y < logo.height; ++y)
    for (std::uint32_t x = 0; x < logo.width; ++x)
      ASSERT_EQ(logo.Texel(x, y).a, 0) << x << "," << y;
  int opaque = 0, partial = 0;
  for (std::uint32_t y = 0; y < logo.height; ++y) {
    for (std::uint32_t x = 0; x < logo.width; ++x) {
      const float alpha = logo.Texel(x, y).a;
      opaque += alpha == 1;
      partial += alpha > 0 && alpha < 1;
    }
  }
  EXPECT_GT(opaque, 256 * 192 / 10);
  EXPECT_GT(partial, 500) << "soft edges and shadow";
}

// A normal map stores x in alpha and y in green; z is what makes the direction unit length.
// Against the painted directions, the blocks keep the light's shading: a degree or so on
// average, and no texel far off.
TEST(NormalMaps, KeepTheirDirectionsThroughTheBlocks) {
  const struct {
    const char* fileName;
    Image (*paint)();
  } maps[] = {{"brickNormal.dds", PaintBrickNormalMap},
              {"characterNormal.dds", PaintCharacterNormalMap}};
  for (const auto& map : maps) {
    const DdsFile stored = Texture(map.fileName);
    const Image painted = map.paint();
    double sumDegrees = 0;
    float worstDegrees = 0;
    for (std::uint32_t y = 0; y < stored.height; ++y) {
      for (std::uint32_t x = 0; x < stored.width; ++x) {
        const Color texel = stored.Texel(x, y), source = painted.At(int(x), int(y));
        const float nx = texel.a * 2 - 1, ny = texel.g * 2 - 1;
        ASSERT_LT(nx * nx + ny * ny, 0.96f) << map.fileName << " " << x << "," << y;
        const float nz = std::sqrt(1 - nx * nx - ny * ny);
        const float sx = source.r * 2 - 1, sy = source.g * 2 - 1, sz = source.b * 2 - 1;
        const float cosine = (nx * sx + ny * sy + nz * sz) / std::sqrt(sx * sx + sy * sy + sz * sz);
        const float degrees = std::acos(std::min(1.0f, cosine)) * 57.29578f;
        sumDegrees += degrees;
        worstDegrees = std::max(worstDegrees, degrees);
      }
    }
    EXPECT_LT(sumDegrees / (stored.width * stored.height), 1.5) << map.fileName;
    EXPECT_LT(worstDegrees, 12.0f) << map.fileName;
  }
}

// Colour blocks stay close to the painting: a few levels of 255 on average.
TEST(ColorTextures, KeepTheirColoursThroughTheBlocks) {
  const struct {
    const char* fileName;
    Image painted;
  } textures[] = {{"redBrick.dds", PaintBrickFloor(BrickColor::Red)},
                  {"character.dds", PaintCharacterAtlas()},
                  {"logo.dds", PaintLogo()}};
  for (const auto& texture : textures) {
    const DdsFile stored = Texture(texture.fileName);
    double sum = 0;
    for (std::uint32_t y = 0; y < stored.height; ++y) {
      for (std::uint32_t x = 0; x < stored.width; ++x) {
        const Color a = stored.Texel(x, y), b = texture.painted.At(int(x), int(y));
        // Colour only counts where it shows.
        sum += b.a * (std::fabs(a.r - b.r) + std::fabs(a.g - b.g) + std::fabs(a.b - b.b)) / 3 +
               std::fabs(a.a - b.a);
      }
    }
    EXPECT_LT(255 * sum / (stored.width * stored.height), 4.0) << texture.fileName;
  }
}

// With u to the right and v down, a surface rising to the right leans its normal left (red below
// one half) and a surface rising downwards leans it up the texture (green below one half).
TEST(NormalMaps, FollowTheSharedTangentSpaceConvention) {
  HeightField risingRight(8, 8), risingDown(8, 8);
  for (int y = 0; y < 8; ++y)
    for (int x = 0; x < 8; ++x) risingRight.At(x, y) = 0.1f * x, risingDown.At(x, y) = 0.1f * y;
  const Color right = NormalMapFromHeight(risingRight, 4, false).At(4, 4);
  const Color down = NormalMapFromHeight(risingDown, 4, false).At(4, 4);
  EXPECT_LT(right.r, 0.45f);
  EXPECT_NEAR(right.g, 0.5f, 1e-6f);
  EXPECT_NEAR(down.r, 0.5f, 1e-6f);
  EXPECT_LT(down.g, 0.45f);
  EXPECT_GT(right.b, 0.5f);
}

}  // namespace
