#include "BuiltFiles.h"
#include "Dds.h"
#include "NormalMap.h"
#include "Textures.h"

#include <gtest/gtest.h>

#include <map>

using namespace Content;

namespace {

// The DDS fields the game's loader reads, decoded here from the public layout, independently
// of the writer.
struct DdsFile {
  std::uint32_t flags, height, width, mipCount, pixelFlags, bitCount, masks[4], caps;
  Bytes bytes;

  static DdsFile Read(Bytes bytes) {
    DdsFile file{};
    file.flags = ReadU32(bytes, 8), file.height = ReadU32(bytes, 12),
    file.width = ReadU32(bytes, 16);
    file.mipCount = ReadU32(bytes, 28), file.pixelFlags = ReadU32(bytes, 80),
    file.bitCount = ReadU32(bytes, 88);
    for (int i = 0; i < 4; ++i) file.masks[i] = ReadU32(bytes, 92 + 4 * i);
    file.caps = ReadU32(bytes, 108);
    file.bytes = std::move(bytes);
    return file;
  }
  // Channels of a top-level texel, 0 to 1, as red, green, blue, alpha.
  Color Texel(std::uint32_t x, std::uint32_t y) const {
    const std::size_t offset = 128 + 4 * (std::size_t(y) * width + x);
    return {bytes[offset + 2] / 255.0f, bytes[offset + 1] / 255.0f, bytes[offset] / 255.0f,
            bytes[offset + 3] / 255.0f};
  }
  Color Average() const {
    Color sum{0, 0, 0, 0};
    for (std::uint32_t y = 0; y < height; ++y)
      for (std::uint32_t x = 0; x < width; ++x) sum = sum + Texel(x, y);
    return sum * (1.0f / (width * height));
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
};

void PrintTo(const ExpectedTexture& texture, std::ostream* out) { *out << texture.fileName; }

const ExpectedTexture expectedTextures[] = {
    {"redBrick.dds", 512, 512},        {"redBrickActive.dds", 512, 512},
    {"greenBrick.dds", 512, 512},      {"greenBrickActive.dds", 512, 512},
    {"greyBrick.dds", 512, 512},       {"greyBrickActive.dds", 512, 512},
    {"brickNormal.dds", 512, 512},     {"character.dds", 512, 512},
    {"characterNormal.dds", 512, 512}, {"logo.dds", 256, 256},
};

TEST(Textures, TheBuilderMakesExactlyTheTexturesTheGameNames) {
  std::vector<std::string> names;
  for (const Product& product : TextureProducts()) names.push_back(product.fileName);
  std::vector<std::string> expected;
  for (const ExpectedTexture& texture : expectedTextures) expected.push_back(texture.fileName);
  EXPECT_EQ(names, expected);
}

class EveryTexture : public testing::TestWithParam<ExpectedTexture> {};

TEST_P(EveryTexture, IsAnUncompressedArgbDdsWithAFullMipChain) {
  const DdsFile dds = Texture(GetParam().fileName);
  EXPECT_EQ(ReadU32(dds.bytes, 0), 0x20534444u);  // "DDS "
  EXPECT_EQ(ReadU32(dds.bytes, 4), 124u);
  EXPECT_EQ(dds.width, GetParam().width);
  EXPECT_EQ(dds.height, GetParam().height);
  EXPECT_EQ(dds.flags & 0x20007u, 0x20007u) << "caps, height, width and mip count flags";
  EXPECT_EQ(dds.pixelFlags, 0x41u) << "RGB with alpha";
  EXPECT_EQ(dds.bitCount, 32u);
  EXPECT_EQ(dds.masks[0], 0x00FF0000u);
  EXPECT_EQ(dds.masks[1], 0x0000FF00u);
  EXPECT_EQ(dds.masks[2], 0x000000FFu);
  EXPECT_EQ(dds.masks[3], 0xFF000000u);
  EXPECT_EQ(dds.caps, 0x401008u) << "complex, texture, mipmap";
  // Levels halve down to 1 x 1, each dimension stopping at 1.
  std::size_t expectedSize = 128;
  std::uint32_t levels = 0;
  for (std::uint32_t w = dds.width, h = dds.height;;
       w = std::max(1u, w / 2), h = std::max(1u, h / 2)) {
    expectedSize += 4 * std::size_t(w) * h;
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

TEST(NormalMaps, StoreUnitNormalsLeaningOutOfTheSurface) {
  for (const char* name : {"brickNormal.dds", "characterNormal.dds"}) {
    const DdsFile map = Texture(name);
    for (std::uint32_t y = 0; y < map.height; y += 3) {
      for (std::uint32_t x = 0; x < map.width; x += 3) {
        const Color texel = map.Texel(x, y);
        const struct { float x, y, z; } n{texel.r * 2 - 1, texel.g * 2 - 1, texel.b * 2 - 1};
        ASSERT_NEAR(std::sqrt(n.x * n.x + n.y * n.y + n.z * n.z), 1, 0.02f)
            << name << " " << x << "," << y;
        ASSERT_GT(n.z, 0.2f) << name << " " << x << "," << y;
      }
    }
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
