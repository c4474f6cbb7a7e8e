// Texture files: the DDS encodings we decode, mip chains, and a failure code
// (never a crash) for files that lie, end early, or hold what we cannot draw.
#include "Platform/Direct3D9/TextureDecoder.h"
#include "TestDevice.h"
#include "tests/TempPath.h"

#include <fstream>

using namespace D3dTest;

namespace {

// Builds small image files in memory, field by field, and checks what the decoder makes of them.
// Put32 writes a value low byte first, as DDS files store it, into bytes that must already be
// there. Dds turns a DdsFormat and some data into a file without checking that they agree, which
// lets tests make files that lie; Dx10Dds adds the second header to it. The decoder tests pass
// these bytes straight to DecodeTexture, while the tests on TextureFileTest use a device and go
// through files on disk.
void Put32(std::vector<uint8_t>& bytes, size_t at, uint32_t value) {
  for (int i = 0; i < 4; ++i) bytes[at + i] = uint8_t(value >> (8 * i));
}

struct DdsFormat {
  uint32_t pixelFlags;
  uint32_t fourCc;
  uint32_t bitCount;
  uint32_t masks[4];
};

constexpr uint32_t kFourCcFlag = 0x4, kRgbFlag = 0x40, kAlphaFlag = 0x1;
const DdsFormat kDxt1{kFourCcFlag, D3DFMT_DXT1, 0, {}};
const DdsFormat kDxt5{kFourCcFlag, D3DFMT_DXT5, 0, {}};
// Stored low byte first, so the bytes {30, 20, 10, 40} make 0x280A141E and the red mask picks
// 0x0A, which is 10.
const DdsFormat kArgb{kRgbFlag | kAlphaFlag, 0, 32, {0xFF0000, 0xFF00, 0xFF, 0xFF000000}};
const DdsFormat kAbgr{kRgbFlag | kAlphaFlag, 0, 32, {0xFF, 0xFF00, 0xFF0000, 0xFF000000}};
// A zero alpha mask means the pixel has no alpha, and it decodes as 255.
const DdsFormat kBgr24{kRgbFlag, 0, 24, {0xFF0000, 0xFF00, 0xFF, 0}};

// A DDS header (and magic) followed by `data`.
std::vector<uint8_t> Dds(uint32_t width, uint32_t height, uint32_t mipCount,
                         const DdsFormat& format, const std::vector<uint8_t>& data,
                         uint32_t caps2 = 0) {
  std::vector<uint8_t> bytes(128, 0);
  Put32(bytes, 0, 0x20534444);
  Put32(bytes, 4, 124);
  // The flags mark caps, height, width and pixel format as present, and the mip count only when
  // there is more than one level.
  Put32(bytes, 8, 0x1007 | (mipCount > 1 ? 0x20000 : 0));
  Put32(bytes, 12, height);
  Put32(bytes, 16, width);
  Put32(bytes, 28, mipCount);
  Put32(bytes, 76, 32);
  Put32(bytes, 80, format.pixelFlags);
  Put32(bytes, 84, format.fourCc);
  Put32(bytes, 88, format.bitCount);
  for (int i = 0; i < 4; ++i) Put32(bytes, 92 + 4 * i, format.masks[i]);
  Put32(bytes, 112, caps2);
  bytes.insert(bytes.end(), data.begin(), data.end());
  return bytes;
}

// The four-cc DX10 announces 20 more bytes of header before the data, so Dds gets no data here and
// both parts are appended in that order.
std::vector<uint8_t> Dx10Dds(uint32_t dxgiFormat, uint32_t miscFlags,
                             const std::vector<uint8_t>& data) {
  std::vector<uint8_t> bytes =
      Dds(4, 4, 1, {kFourCcFlag, MAKEFOURCC('D', 'X', '1', '0'), 0, {}}, {});
  std::vector<uint8_t> dx10(20, 0);
  Put32(dx10, 0, dxgiFormat);
  Put32(dx10, 4, 3);
  Put32(dx10, 8, miscFlags);
  Put32(dx10, 12, 1);
  bytes.insert(bytes.end(), dx10.begin(), dx10.end());
  bytes.insert(bytes.end(), data.begin(), data.end());
  return bytes;
}

// One DXT1 block: colour 0 pure red, colour 1 pure blue, indices by texel.
std::vector<uint8_t> Dxt1Block(uint16_t c0, uint16_t c1, uint32_t indices) {
  // Both colours and the indices go low byte first. Each texel takes two bits from the bottom up:
  // 0b100100 reads as 0, 1, 2 for the first three texels.
  return {uint8_t(c0),
          uint8_t(c0 >> 8),
          uint8_t(c1),
          uint8_t(c1 >> 8),
          uint8_t(indices),
          uint8_t(indices >> 8),
          uint8_t(indices >> 16),
          uint8_t(indices >> 24)};
}

std::vector<uint8_t> Repeat(const std::vector<uint8_t>& unit, size_t times) {
  std::vector<uint8_t> out;
  for (size_t i = 0; i < times; ++i) out.insert(out.end(), unit.begin(), unit.end());
  return out;
}

// Rows are as wide as the level, not rounded up to blocks: at width 5, texel (4, 0) starts at byte
// 16 and (0, 1) at byte 20. The caller keeps x and y in range.
const uint8_t* Texel(const Direct3D9::ImageLevel& level, UINT x, UINT y) {
  return &level.rgba[(y * level.width + x) * 4];
}

TEST(TextureDecoderTest, Dxt1DecodesBothColourModesAndCropsPartialBlocks) {
  // 5 x 3 needs 2 x 1 blocks; level 1 (2 x 1) one block.
  // Block 1: red > blue, four colours; texel 0 index 0, texel 1 index 1, texel 2 index 2.
  // Block 2: red < blue... written as c0 = blue (0x001F) < c1 = red: three colours and transparent.
  const std::vector<uint8_t> fourColor = Dxt1Block(0xF800, 0x001F, 0b100100);
  // Index 3 is transparent black in three-colour mode. Blocks are 4 texels wide, so this texel 0
  // is x = 4 of the picture.
  const std::vector<uint8_t> threeColor = Dxt1Block(0x001F, 0xF800, 0b11);
  std::vector<uint8_t> data = fourColor;
  data.insert(data.end(), threeColor.begin(), threeColor.end());
  data.insert(data.end(), fourColor.begin(), fourColor.end());
  Direct3D9::DecodedTexture texture;
  ASSERT_TRUE(
      Direct3D9::DecodeTexture(Dds(5, 3, 2, kDxt1, data).data(), 128 + data.size(), texture));
  ASSERT_EQ(texture.levels.size(), 2u);
  const Direct3D9::ImageLevel& top = texture.levels[0];
  EXPECT_EQ(top.width, 5u);
  EXPECT_EQ(top.height, 3u);
  EXPECT_EQ(std::vector<uint8_t>(Texel(top, 0, 0), Texel(top, 0, 0) + 4),
            (std::vector<uint8_t>{255, 0, 0, 255}));
  EXPECT_EQ(std::vector<uint8_t>(Texel(top, 1, 0), Texel(top, 1, 0) + 4),
            (std::vector<uint8_t>{0, 0, 255, 255}));
  // Index 2 is two parts red to one part blue: 2 * 255 / 3 = 170 and 255 / 3 = 85.
  EXPECT_EQ(std::vector<uint8_t>(Texel(top, 2, 0), Texel(top, 2, 0) + 4),
            (std::vector<uint8_t>{170, 0, 85, 255}));
  EXPECT_EQ(std::vector<uint8_t>(Texel(top, 4, 0), Texel(top, 4, 0) + 4),
            (std::vector<uint8_t>{0, 0, 0, 0}));
  EXPECT_EQ(texture.levels[1].width, 2u);
  EXPECT_EQ(texture.levels[1].height, 1u);
}

TEST(TextureDecoderTest, UncompressedFormatsArriveAsRedGreenBlueAlpha) {
  struct Case {
    const char* name;
    DdsFormat format;
    std::vector<uint8_t> pixel;
  };
  const Case cases[] = {{"A8R8G8B8", kArgb, {30, 20, 10, 40}},
                        {"A8B8G8R8", kAbgr, {10, 20, 30, 40}},
                        {"24-bit BGR", kBgr24, {30, 20, 10}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::vector<uint8_t> file = Dds(1, 1, 1, c.format, c.pixel);
    Direct3D9::DecodedTexture texture;
    ASSERT_TRUE(Direct3D9::DecodeTexture(file.data(), file.size(), texture));
    const uint8_t alpha = c.pixel.size() == 4 ? 40 : 255;
    EXPECT_EQ(texture.levels[0].rgba, (std::vector<uint8_t>{10, 20, 30, alpha}));
  }
  Direct3D9::DecodedTexture dx10;
  // Sixteen texels of four bytes fill 4 x 4; this DXGI format is already red, green, blue, alpha,
  // so the bytes come out as they went in.
  const std::vector<uint8_t> file = Dx10Dds(28, 0, Repeat({1, 2, 3, 4}, 16));
  ASSERT_TRUE(Direct3D9::DecodeTexture(file.data(), file.size(), dx10));
  EXPECT_EQ(std::vector<uint8_t>(dx10.levels[0].rgba.begin(), dx10.levels[0].rgba.begin() + 4),
            (std::vector<uint8_t>{1, 2, 3, 4}));
}

TEST(TextureDecoderTest, FilesWeCannotDrawAreRefused) {
  const std::vector<uint8_t> block = Dxt1Block(0xF800, 0x001F, 0);
  // A good file of one 8-byte block, which the cut and altered cases start from.
  const std::vector<uint8_t> oneBlock = Dds(4, 4, 1, kDxt1, block);
  struct Case {
    const char* name;
    std::vector<uint8_t> bytes;
  };
  std::vector<uint8_t> badHeaderSize = oneBlock;
  Put32(badHeaderSize, 4, 200);
  // A 4 x 4 texture has levels of size 4, 2 and 1: two blocks for three levels leave one out, and
  // a fourth level is refused although its block is there. The cube maps carry data for all six
  // faces, so a shortage is not the reason.
  const Case cases[] = {
      {"empty", {}},
      {"magic only", {'D', 'D', 'S', ' '}},
      {"header cut short", std::vector<uint8_t>(oneBlock.begin(), oneBlock.begin() + 60)},
      {"data cut short", std::vector<uint8_t>(oneBlock.begin(), oneBlock.end() - 1)},
      {"a mip level missing", Dds(4, 4, 3, kDxt1, Repeat(block, 2))},
      {"more mip levels than sizes", Dds(4, 4, 4, kDxt1, Repeat(block, 4))},
      {"header size lies", badHeaderSize},
      {"cube map", Dds(4, 4, 1, kDxt1, Repeat(block, 6), 0x200 | 0xFC00)},
      {"volume", Dds(4, 4, 1, kDxt1, Repeat(block, 4), 0x200000)},
      {"zero width", Dds(0, 4, 1, kDxt1, block)},
      {"width overflowing", Dds(0xFFFFFFFF, 0xFFFFFFFF, 1, kArgb, Repeat({0}, 64))},
      {"beyond the largest texture", Dds(100000, 1, 1, kArgb, Repeat({0}, 64))},
      {"unknown four-cc",
       Dds(4, 4, 1, {kFourCcFlag, MAKEFOURCC('A', 'T', 'I', '2'), 0, {}}, Repeat(block, 2))},
      {"odd bit count", Dds(1, 1, 1, {kRgbFlag, 0, 12, {0xF00, 0xF0, 0xF, 0}}, Repeat({0}, 8))},
      {"DX10 cube", Dx10Dds(71, 0x4, Repeat(block, 6))},
      {"DX10 unknown format", Dx10Dds(2, 0, Repeat({0}, 256))},
      {"garbage", Repeat({0x5A, 0xA5, 0x00, 0xFF}, 64)},
      // Start of image, then a Huffman table of 255 + 255 codes: the decoder
      // must not even count them into its list of 256 (seen by the sanitizers).
      {"JPEG Huffman table beyond 256 codes",
       {0xFF, 0xD8, 0xFF, 0xC4, 0x00, 0x13, 0x00, 0xFF, 0xFF, 0, 0, 0,
        0,    0,    0,    0,    0,    0,    0,    0,    0,    0, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Direct3D9::DecodedTexture texture;
    EXPECT_FALSE(Direct3D9::DecodeTexture(c.bytes.data(), c.bytes.size(), texture));
  }
}

class TextureFileTest : public DeviceTest {
 protected:
  std::string Write(const std::string& name, const std::vector<uint8_t>& bytes) {
    const std::string path = TestTempPath(name);
    // The unnamed stream closes at the end of the statement, so the file is complete before its
    // path is returned. With no bytes it still creates an empty file.
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    return path;
  }
};

TEST_F(TextureFileTest, ImagesWithoutMipLevelsGetAFullChain) {
  IDirect3DTexture9* png = Texture(256, 192, std::vector<uint8_t>(256 * 192 * 4, 200));
  ASSERT_NE(png, nullptr);
  // The longer side sets the count: 256 halves to 1 in eight steps, giving nine levels, and the
  // shorter side stays at 1 once it gets there.
  EXPECT_EQ(png->GetLevelCount(), 9u);
  D3DSURFACE_DESC description{};
  ASSERT_EQ(png->GetLevelDesc(0, &description), D3D_OK);
  EXPECT_EQ(description.Width, 256u);
  EXPECT_EQ(description.Height, 192u);
  ASSERT_EQ(png->GetLevelDesc(8, &description), D3D_OK);
  EXPECT_EQ(description.Width, 1u);
  EXPECT_EQ(description.Height, 1u);
  EXPECT_EQ(png->GetLevelDesc(9, &description), D3DERR_INVALIDCALL);

  IDirect3DTexture9* dds = nullptr;
  // DXT5 takes 16 bytes a block: two blocks for 8 x 4 and one for 4 x 2.
  const std::string path =
      Write("two_levels.dds", Dds(8, 4, 2, kDxt5, Repeat(std::vector<uint8_t>(16, 0), 3)));
  ASSERT_EQ(D3DXCreateTextureFromFileA(device, path.c_str(), &dds), D3D_OK);
  Keep(dds);
  // The file's own count is kept; a full chain from 8 x 4 would have four levels.
  EXPECT_EQ(dds->GetLevelCount(), 2u);
}

TEST_F(TextureFileTest, UnreadableFilesGiveAFailureCodeAndNoTexture) {
  const std::string cube =
      Write("cube.dds", Dds(4, 4, 1, kDxt1, std::vector<uint8_t>(48, 0), 0xFE00));
  const std::string empty = Write("empty.png", {});
  for (const std::string& path : {cube, empty, testing::TempDir() + "missing.dds"}) {
    SCOPED_TRACE(path);
    // Starts as a junk non-null pointer, so finding null afterwards shows that the failing call
    // cleared it.
    IDirect3DTexture9* texture = reinterpret_cast<IDirect3DTexture9*>(1);
    EXPECT_TRUE(FAILED(D3DXCreateTextureFromFileA(device, path.c_str(), &texture)));
    EXPECT_EQ(texture, nullptr);
  }
}

}  // namespace
