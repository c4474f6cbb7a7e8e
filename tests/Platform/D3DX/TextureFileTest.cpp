// Texture files: the DDS encodings we decode, mip chains, and a failure code
// (never a crash) for files that lie, end early, or hold what we cannot draw; and the
// device's textures that D3DX fills through LockRect.
#include "Platform/D3DX/TextureDecoder.h"
#include "Platform/Direct3D9/Device.h"
#include "Platform/DxtBlocks.h"
#include "tests/support/TempPath.h"
#include "tests/support/TestDevice.h"

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <tuple>

using namespace D3dTest;

namespace {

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
const DdsFormat kArgb{kRgbFlag | kAlphaFlag, 0, 32, {0xFF0000, 0xFF00, 0xFF, 0xFF000000}};
const DdsFormat kAbgr{kRgbFlag | kAlphaFlag, 0, 32, {0xFF, 0xFF00, 0xFF0000, 0xFF000000}};
const DdsFormat kBgr24{kRgbFlag, 0, 24, {0xFF0000, 0xFF00, 0xFF, 0}};
const DdsFormat kArgb4444{kRgbFlag | kAlphaFlag, 0, 16, {0x0F00, 0x00F0, 0x000F, 0xF000}};

// A DDS header (and magic) followed by `data`.
std::vector<uint8_t> Dds(uint32_t width, uint32_t height, uint32_t mipCount,
                         const DdsFormat& format, const std::vector<uint8_t>& data,
                         uint32_t caps2 = 0) {
  std::vector<uint8_t> bytes(128, 0);
  Put32(bytes, 0, 0x20534444);
  Put32(bytes, 4, 124);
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

// D3DX's own limits.
const D3DX::TextureLimits kCpu;

const uint8_t* Texel(const D3DX::ImageLevel& level, UINT x, UINT y) {
  return &level.bytes[(y * level.width + x) * 4];
}

std::vector<uint8_t> ReadFile(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

// A PNG of one colour, as the automation writes it.
std::vector<uint8_t> Png(int width, int height) {
  const std::string path = TestTempPath("limits.png");
  EXPECT_TRUE(Automation::SavePng(
      {width, height, std::vector<uint8_t>(size_t(width) * size_t(height) * 4, 90)}, path.c_str()));
  return ReadFile(path);
}

void PutBigEndian(std::vector<uint8_t>& bytes, uint32_t value) {
  for (int shift = 24; shift >= 0; shift -= 8) bytes.push_back(uint8_t(value >> shift));
}

// A small PNG declaring a size: its signature, a header chunk, 4,096 bytes of
// image data (not a valid stream: only the size is read) and the end chunk.
std::vector<uint8_t> PngHeader(uint32_t width, uint32_t height) {
  std::vector<uint8_t> bytes = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n',
                                0,    0,   0,   13,  'I',  'H',  'D',  'R'};
  PutBigEndian(bytes, width);
  PutBigEndian(bytes, height);
  const uint8_t rest[] = {8, 6, 0, 0, 0, 0x12, 0x34, 0x56, 0x78};  // RGBA8, any checksum
  bytes.insert(bytes.end(), std::begin(rest), std::end(rest));
  for (const auto& [type, length] : {std::pair{"IDAT", 4096u}, std::pair{"IEND", 0u}}) {
    PutBigEndian(bytes, length);
    bytes.insert(bytes.end(), type, type + 4);
    bytes.resize(bytes.size() + length + 4, 0);  // the data and any checksum
  }
  return bytes;
}

// `png` with its first image data chunk's length set to `length`, and cut
// `cut` bytes into that chunk's data.
std::vector<uint8_t> PngWithImageData(std::vector<uint8_t> png, uint32_t length, size_t cut) {
  const std::string type = "IDAT";
  const size_t chunk =
      size_t(std::search(png.begin(), png.end(), type.begin(), type.end()) - png.begin()) - 4;
  for (int shift = 24, at = 0; shift >= 0; shift -= 8, ++at)
    png[chunk + at] = uint8_t(length >> shift);
  png.resize(chunk + 8 + cut);
  return png;
}

TEST(TextureDecoderTest, Dxt1DecodesBothColourModesAndCropsPartialBlocks) {
  // 5 x 3 needs 2 x 1 blocks; level 1 (2 x 1) one block.
  // Block 1: red > blue, four colours; texel 0 index 0, texel 1 index 1, texel 2 index 2.
  // Block 2: red < blue... written as c0 = blue (0x001F) < c1 = red: three colours and transparent.
  const std::vector<uint8_t> fourColor = Dxt1Block(0xF800, 0x001F, 0b100100);
  const std::vector<uint8_t> threeColor = Dxt1Block(0x001F, 0xF800, 0b11);
  std::vector<uint8_t> data = fourColor;
  data.insert(data.end(), threeColor.begin(), threeColor.end());
  data.insert(data.end(), fourColor.begin(), fourColor.end());
  D3DX::DecodedTexture texture;
  ASSERT_TRUE(
      D3DX::DecodeTexture(Dds(5, 3, 2, kDxt1, data).data(), 128 + data.size(), kCpu, texture));
  ASSERT_EQ(texture.levels.size(), 2u);
  const D3DX::ImageLevel& top = texture.levels[0];
  EXPECT_EQ(top.width, 5u);
  EXPECT_EQ(top.height, 3u);
  EXPECT_EQ(std::vector<uint8_t>(Texel(top, 0, 0), Texel(top, 0, 0) + 4),
            (std::vector<uint8_t>{255, 0, 0, 255}));
  EXPECT_EQ(std::vector<uint8_t>(Texel(top, 1, 0), Texel(top, 1, 0) + 4),
            (std::vector<uint8_t>{0, 0, 255, 255}));
  EXPECT_EQ(std::vector<uint8_t>(Texel(top, 2, 0), Texel(top, 2, 0) + 4),
            (std::vector<uint8_t>{170, 0, 85, 255}));
  EXPECT_EQ(std::vector<uint8_t>(Texel(top, 4, 0), Texel(top, 4, 0) + 4),
            (std::vector<uint8_t>{0, 0, 0, 0}));
  EXPECT_EQ(texture.levels[1].width, 2u);
  EXPECT_EQ(texture.levels[1].height, 1u);
}

// Texels whose colours the 565 endpoints hold exactly come back as they were: a block of
// two colours (and, in DXT1, transparent texels; in DXT3 and DXT5, two alphas), and a 2 x 1
// image whose block repeats its edge.
TEST(TextureDecoderTest, EncodedBlocksDecodeToTheTexelsTheyWereMadeOf) {
  const uint8_t red[4] = {255, 0, 0, 255}, blue[4] = {0, 0, 255, 68}, clear[4] = {0, 0, 0, 0};
  for (const DxtBlocks::Kind kind :
       {DxtBlocks::Kind::Dxt1, DxtBlocks::Kind::Dxt3, DxtBlocks::Kind::Dxt5}) {
    SCOPED_TRACE(int(kind));
    const bool dxt1 = kind == DxtBlocks::Kind::Dxt1;
    std::vector<uint8_t> texels;
    for (int i = 0; i < 16; ++i) {
      const uint8_t* texel = i % 3 == 0 ? red : i % 3 == 1 ? blue : dxt1 ? clear : red;
      texels.insert(texels.end(), texel, texel + 4);
    }
    if (dxt1)
      for (size_t i = 0; i < texels.size(); i += 4)
        if (texels[i + 2] == 255) texels[i + 3] = 255;  // DXT1's blue is opaque
    uint8_t block[16] = {};
    DxtBlocks::Encode(kind, texels.data(), 4, 4, block);
    std::vector<uint8_t> decoded(64);
    DxtBlocks::Decode(kind, block, DxtBlocks::BlockBytes(kind), 4, 4, decoded.data());
    EXPECT_EQ(decoded, texels);
  }
  const uint8_t pair[8] = {255, 0, 0, 255, 0, 0, 255, 255};
  uint8_t block[8] = {};
  DxtBlocks::Encode(DxtBlocks::Kind::Dxt1, pair, 2, 1, block);
  std::vector<uint8_t> decoded(64);
  DxtBlocks::Decode(DxtBlocks::Kind::Dxt1, block, 8, 4, 4, decoded.data());
  for (int i = 0; i < 16; ++i) EXPECT_EQ(decoded[size_t(i) * 4 + 2], i % 4 == 0 ? 0 : 255) << i;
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
    D3DX::DecodedTexture texture;
    ASSERT_TRUE(D3DX::DecodeTexture(file.data(), file.size(), kCpu, texture));
    const uint8_t alpha = c.pixel.size() == 4 ? 40 : 255;
    EXPECT_EQ(texture.levels[0].bytes, (std::vector<uint8_t>{10, 20, 30, alpha}));
  }
  // Of a cube file the first face, with its levels; of a volume the top level's first slice.
  const std::vector<uint8_t> faces = {10, 20, 30, 40, 1, 1, 1, 1, 2, 2, 2, 2, 3, 3, 3, 3};
  for (const auto& [name, file, levels] :
       {std::tuple{"cube", Dds(2, 1, 2, kArgb, Repeat(faces, 6), 0x200 | 0xFC00), size_t(2)},
        std::tuple{"volume", Dds(2, 1, 2, kArgb, Repeat(faces, 2), 0x200000), size_t(1)}}) {
    SCOPED_TRACE(name);
    D3DX::DecodedTexture texture;
    ASSERT_TRUE(D3DX::DecodeTexture(file.data(), file.size(), kCpu, texture));
    ASSERT_EQ(texture.levels.size(), levels);
    EXPECT_EQ(texture.levels[0].bytes, (std::vector<uint8_t>{30, 20, 10, 40, 1, 1, 1, 1}));
  }
  D3DX::DecodedTexture dx10;
  const std::vector<uint8_t> file = Dx10Dds(28, 0, Repeat({1, 2, 3, 4}, 16));
  ASSERT_TRUE(D3DX::DecodeTexture(file.data(), file.size(), kCpu, dx10));
  EXPECT_EQ(std::vector<uint8_t>(dx10.levels[0].bytes.begin(), dx10.levels[0].bytes.begin() + 4),
            (std::vector<uint8_t>{1, 2, 3, 4}));
}

TEST(TextureDecoderTest, SizesPastTheLargestTextureOrTheByteLimitAreRefused) {
  // 16 x 8 in each kind of file: taken at exactly both limits, refused one past either.
  const std::vector<uint8_t> block = Dxt1Block(0xF800, 0x001F, 0);
  struct File {
    const char* name;
    std::vector<uint8_t> bytes;
  };
  const File files[] = {{"DXT1 with its mip chain", Dds(16, 8, 5, kDxt1, Repeat(block, 13))},
                        {"A8R8G8B8", Dds(16, 8, 1, kArgb, Repeat({1, 2, 3, 4}, 128))},
                        {"PNG", Png(16, 8)}};
  struct Limits {
    const char* name;
    uint32_t maxSize;
    uint64_t maxBytes;
    bool taken;
  };
  const Limits limits[] = {{"at both limits", 16, 16 * 8 * 4, true},
                           {"wider than the largest texture", 15, 1 << 20, false},
                           {"more bytes than allowed", 16384, 16 * 8 * 4 - 1, false}};
  for (const File& file : files) {
    for (const Limits& limit : limits) {
      SCOPED_TRACE(std::string(file.name) + ", " + limit.name);
      D3DX::TextureLimits support;
      support.maxSize = limit.maxSize;
      support.maxBytes = limit.maxBytes;
      D3DX::DecodedTexture texture;
      EXPECT_EQ(D3DX::DecodeTexture(file.bytes.data(), file.bytes.size(), support, texture),
                limit.taken);
    }
  }
  // By default a top level may take 256 MiB as RGBA8, and no side may pass 16384.
  const D3DX::TextureLimits defaults;
  EXPECT_TRUE(D3DX::FitsTextureLimits(8192, 8192, defaults));
  EXPECT_FALSE(D3DX::FitsTextureLimits(8192, 8193, defaults));
  EXPECT_TRUE(D3DX::FitsTextureLimits(16384, 1, defaults));
  EXPECT_FALSE(D3DX::FitsTextureLimits(16385, 1, defaults));
  EXPECT_FALSE(D3DX::FitsTextureLimits(uint64_t(1) << 32, uint64_t(1) << 32, defaults));
}

TEST(TextureDecoderTest, FilesWeCannotDrawAreRefused) {
  const std::vector<uint8_t> block = Dxt1Block(0xF800, 0x001F, 0);
  const std::vector<uint8_t> oneBlock = Dds(4, 4, 1, kDxt1, block);
  struct Case {
    const char* name;
    std::vector<uint8_t> bytes;
  };
  std::vector<uint8_t> badHeaderSize = oneBlock;
  Put32(badHeaderSize, 4, 200);
  const Case cases[] = {
      {"empty", {}},
      {"magic only", {'D', 'D', 'S', ' '}},
      {"header cut short", std::vector<uint8_t>(oneBlock.begin(), oneBlock.begin() + 60)},
      {"data cut short", std::vector<uint8_t>(oneBlock.begin(), oneBlock.end() - 1)},
      {"a mip level missing", Dds(4, 4, 3, kDxt1, Repeat(block, 2))},
      {"more mip levels than sizes", Dds(4, 4, 4, kDxt1, Repeat(block, 4))},
      {"header size lies", badHeaderSize},
      {"cube map without its first face", Dds(4, 4, 1, kDxt1, {}, 0x200 | 0xFC00)},
      {"zero width", Dds(0, 4, 1, kDxt1, block)},
      {"width overflowing", Dds(0xFFFFFFFF, 0xFFFFFFFF, 1, kArgb, Repeat({0}, 64))},
      {"beyond the largest texture", Dds(100000, 1, 1, kArgb, Repeat({0}, 64))},
      {"unknown four-cc",
       Dds(4, 4, 1, {kFourCcFlag, MAKEFOURCC('A', 'T', 'I', '2'), 0, {}}, Repeat(block, 2))},
      {"odd bit count", Dds(1, 1, 1, {kRgbFlag, 0, 12, {0xF00, 0xF0, 0xF, 0}}, Repeat({0}, 8))},
      {"DX10 cube", Dx10Dds(71, 0x4, Repeat(block, 6))},
      {"DX10 unknown format", Dx10Dds(2, 0, Repeat({0}, 256))},
      {"garbage", Repeat({0x5A, 0xA5, 0x00, 0xFF}, 64)},
      // stb_image would allocate for the length the chunk claims before it
      // found the bytes missing (seen by the fuzzer: 1 GiB per input).
      {"PNG image data claiming 1 GiB", PngWithImageData(Png(16, 8), 1u << 30, 8)},
      {"PNG image data cut short", PngWithImageData(Png(16, 8), 100, 50)},
      // Start of image, then a Huffman table of 255 + 255 codes: the decoder
      // must not even count them into its list of 256 (seen by the sanitizers).
      {"JPEG Huffman table beyond 256 codes",
       {0xFF, 0xD8, 0xFF, 0xC4, 0x00, 0x13, 0x00, 0xFF, 0xFF, 0, 0, 0,
        0,    0,    0,    0,    0,    0,    0,    0,    0,    0, 0}},
      // The same table after fill bytes before the start of image, which
      // stb_image reads as a JPEG too (found by the fuzzer).
      {"JPEG after fill bytes, Huffman table beyond 256 codes",
       {0xFF, 0xFF, 0xFF, 0xD8, 0xFF, 0xC4, 0x00, 0x13, 0x00, 0xFF, 0xFF, 0, 0,
        0,    0,    0,    0,    0,    0,    0,    0,    0,    0,    0,    0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    D3DX::DecodedTexture texture;
    EXPECT_FALSE(D3DX::DecodeTexture(c.bytes.data(), c.bytes.size(), kCpu, texture));
  }
}

class TextureFileTest : public DeviceTest {
 protected:
  std::string Write(const std::string& name, const std::vector<uint8_t>& bytes) {
    const std::string path = TestTempPath(name);
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    return path;
  }
};

// As D3DX's defaults make it: each side rounded up to a power of two, and a
// full mip chain from that size.
TEST_F(TextureFileTest, ImagesAreSizedAsD3dxSizesThemWithAFullChain) {
  struct Case {
    int width, height;
    UINT roundedWidth, roundedHeight, levels;
  };
  const Case cases[] = {{3, 5, 4, 8, 4},       {256, 192, 256, 256, 9}, {64, 64, 64, 64, 7},
                        {1, 1, 1, 1, 1},       {1, 3, 1, 4, 3},         {5, 1, 8, 1, 4},
                        {257, 16, 512, 16, 10}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.width) + " x " + std::to_string(c.height));
    IDirect3DTexture9* png =
        Texture(c.width, c.height, std::vector<uint8_t>(size_t(c.width * c.height) * 4, 200));
    ASSERT_NE(png, nullptr);
    EXPECT_EQ(png->GetLevelCount(), c.levels);
    D3DSURFACE_DESC description{};
    ASSERT_EQ(png->GetLevelDesc(0, &description), D3D_OK);
    EXPECT_EQ(description.Width, c.roundedWidth);
    EXPECT_EQ(description.Height, c.roundedHeight);
    ASSERT_EQ(png->GetLevelDesc(c.levels - 1, &description), D3D_OK);
    EXPECT_EQ(description.Width, 1u);
    EXPECT_EQ(description.Height, 1u);
    EXPECT_EQ(png->GetLevelDesc(c.levels, &description), D3DERR_INVALIDCALL);
  }
}

// A DDS file at powers of two keeps its own levels; one of another size is
// filtered to the rounded size and gets a full chain. A DXT file so filtered, or one
// smaller than a block, is encoded as DXT again, as D3DX does.
TEST_F(TextureFileTest, DdsFilesKeepTheirLevelsUnlessTheirSizeNeedsRounding) {
  struct Case {
    const char* name;
    std::vector<uint8_t> file;
    UINT width, height, levels;
    D3DFORMAT format;
  };
  const std::vector<uint8_t> block(16, 0);
  const Case cases[] = {
      {"DXT5 8 x 4, two levels", Dds(8, 4, 2, kDxt5, Repeat(block, 3)), 8, 4, 2, D3DFMT_DXT5},
      {"A8R8G8B8 12 x 4, two levels", Dds(12, 4, 2, kArgb, Repeat({1, 2, 3, 255}, 48 + 12)), 16, 4,
       5, D3DFMT_A8R8G8B8},
      {"DXT1 12 x 8", Dds(12, 8, 1, kDxt1, Repeat(Dxt1Block(0xF800, 0x001F, 0), 6)), 16, 8, 5,
       D3DFMT_DXT1},
      {"DXT1 8 x 8 without levels", Dds(8, 8, 1, kDxt1, Repeat(Dxt1Block(0xF800, 0x001F, 0), 4)), 8,
       8, 4, D3DFMT_DXT1},
      {"DXT5 2 x 2", Dds(2, 2, 1, kDxt5, block), 4, 4, 3, D3DFMT_DXT5},
      {"A4R4G4B4 4 x 2", Dds(4, 2, 1, kArgb4444, Repeat({0x12, 0xF4}, 8)), 4, 2, 3,
       D3DFMT_A4R4G4B4},
      {"24-bit 2 x 2", Dds(2, 2, 1, kBgr24, Repeat({1, 2, 3}, 4)), 2, 2, 2, D3DFMT_X8R8G8B8},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    IDirect3DTexture9* dds = nullptr;
    const std::string path = Write("levels.dds", c.file);
    ASSERT_EQ(D3DXCreateTextureFromFileA(device, path.c_str(), &dds), D3D_OK);
    Keep(dds);
    EXPECT_EQ(dds->GetLevelCount(), c.levels);
    D3DSURFACE_DESC description{};
    ASSERT_EQ(dds->GetLevelDesc(0, &description), D3D_OK);
    EXPECT_EQ(description.Width, c.width);
    EXPECT_EQ(description.Height, c.height);
    EXPECT_EQ(description.Format, c.format);
  }
}

// D3DX keeps a 16-bit file's format: its texels arrive as the file holds them.
TEST_F(TextureFileTest, SixteenBitFilesKeepTheirTexels) {
  const std::vector<uint8_t> texels = {0x12, 0xF4, 0xFF, 0x0F, 0x00, 0xF0, 0x34, 0x56};
  const std::string path = Write("argb4444.dds", Dds(4, 1, 1, kArgb4444, texels));
  IDirect3DTexture9* texture = nullptr;
  ASSERT_EQ(D3DXCreateTextureFromFileA(device, path.c_str(), &texture), D3D_OK);
  Keep(texture);
  D3DLOCKED_RECT locked{};
  ASSERT_EQ(texture->LockRect(0, &locked, nullptr, D3DLOCK_READONLY), D3D_OK);
  const auto* bytes = static_cast<const uint8_t*>(locked.pBits);
  EXPECT_EQ(std::vector<uint8_t>(bytes, bytes + texels.size()), texels);
  ASSERT_EQ(texture->UnlockRect(0), D3D_OK);
}

TEST_F(TextureFileTest, UnreadableFilesGiveAFailureCodeAndNoTexture) {
  const std::string cut = Write("cut.dds", Dds(4, 4, 1, kDxt1, std::vector<uint8_t>(4, 0), 0xFE00));
  const std::string empty = Write("empty.png", {});
  for (const std::string& path : {cut, empty, testing::TempDir() + "missing.dds"}) {
    SCOPED_TRACE(path);
    IDirect3DTexture9* texture = reinterpret_cast<IDirect3DTexture9*>(1);
    EXPECT_TRUE(FAILED(D3DXCreateTextureFromFileA(device, path.c_str(), &texture)));
    EXPECT_EQ(texture, nullptr);
  }
}

// One texel of a 1 x 1 A8R8G8B8 file.
std::vector<uint8_t> OneTexel(uint8_t red, uint8_t green, uint8_t blue) {
  return Dds(1, 1, 1, kArgb, {blue, green, red, 255});
}

class TextureDrawingTest : public TextureFileTest {
 protected:
  IDirect3DTexture9* Load(const std::string& path) {
    IDirect3DTexture9* texture = nullptr;
    EXPECT_EQ(D3DXCreateTextureFromFileA(device, path.c_str(), &texture), D3D_OK) << path;
    return texture;
  }

  // `texture` over the whole back buffer, texel for pixel, blended by its alpha
  // over grey so that the alpha shows in the picture too.
  Automation::Image Draw(IDirect3DTexture9* texture) {
    EXPECT_EQ(device->Clear(0, nullptr, D3DCLEAR_TARGET, D3DCOLOR_XRGB(128, 128, 128), 1.0f, 0),
              D3D_OK);
    UseSpritePrograms(texture);
    device->SetRenderState(D3DRS_ZENABLE, FALSE);
    device->SetRenderState(D3DRS_ALPHABLENDENABLE, TRUE);
    device->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA);
    device->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA);
    const std::vector<SpriteVertex> strip = {
        {-1, -1, 0, 1}, {-1, 1, 0, 0}, {1, -1, 1, 1}, {1, 1, 1, 0}};
    device->SetStreamSource(0, VertexBuffer(strip), 0, sizeof(SpriteVertex));
    EXPECT_EQ(device->DrawPrimitive(D3DPT_TRIANGLESTRIP, 0, 2), D3D_OK);
    return BackBuffer();
  }
};

GLuint GlNameOf(IDirect3DTexture9* texture) {
  return static_cast<Direct3D9::Texture*>(texture)->Name();
}

// Two loads of one file are two texture objects, counted apart, whose equal levels
// share one GL texture once drawn; a write into one gives it a texture of its own,
// and the other keeps its texels.
TEST_F(TextureDrawingTest, EqualTexturesShareOneGlTextureUntilOneIsWritten) {
  const std::string path = Write("shared.dds", OneTexel(255, 0, 0));
  IDirect3DTexture9* first = Keep(Load(path));
  IDirect3DTexture9* second = Load(path);
  ASSERT_TRUE(first && second);
  EXPECT_NE(first, second);
  ExpectColor(Draw(first), 32, 32, {255, 0, 0});
  ExpectColor(Draw(second), 32, 32, {255, 0, 0});
  EXPECT_EQ(GlNameOf(first), GlNameOf(second));

  D3DLOCKED_RECT locked{};
  ASSERT_EQ(second->LockRect(0, &locked, nullptr, 0), D3D_OK);
  const uint8_t blue[4] = {255, 0, 0, 255};
  std::copy_n(blue, 4, static_cast<uint8_t*>(locked.pBits));
  ASSERT_EQ(second->UnlockRect(0), D3D_OK);
  ExpectColor(Draw(second), 32, 32, {0, 0, 255});
  EXPECT_NE(GlNameOf(first), GlNameOf(second));
  ExpectColor(Draw(first), 32, 32, {255, 0, 0});
  // The last user of a shared GL texture going leaves it to the other.
  EXPECT_EQ(second->Release(), 0u);
  ExpectColor(Draw(first), 32, 32, {255, 0, 0});
}

// Each load reads the file: one changed on disk gives its new texels, while a
// texture made before keeps the old ones.
TEST_F(TextureDrawingTest, EachLoadReadsTheFileAsItIsThen) {
  const std::string path = Write("changing.dds", OneTexel(255, 0, 0));
  IDirect3DTexture9* before = Keep(Load(path));
  Write("changing.dds", OneTexel(0, 0, 255));
  IDirect3DTexture9* after = Keep(Load(path));
  ASSERT_TRUE(before && after);
  EXPECT_NE(before, after);
  ExpectColor(Draw(after), 32, 32, {0, 0, 255});
  ExpectColor(Draw(before), 32, 32, {255, 0, 0});
}

TEST_F(TextureDrawingTest, SmallFilesDeclaringHugeImagesAreRefused) {
  const std::string png = Write("huge.png", PngHeader(16384, 16384));
  const std::string dds =
      Write("huge.dds", Dds(16384, 16384, 1, kDxt1, Repeat(Dxt1Block(0, 0, 0), 512)));
  for (const std::string& path : {png, dds}) {
    SCOPED_TRACE(path);
    IDirect3DTexture9* texture = reinterpret_cast<IDirect3DTexture9*>(1);
    EXPECT_EQ(D3DXCreateTextureFromFileA(device, path.c_str(), &texture), D3DXERR_INVALIDDATA);
    EXPECT_EQ(texture, nullptr);
  }
}

// Rounding 3 texels up to 4 filters them as D3DX's triangle filter does an
// enlargement: each new texel the linear blend of the two old ones around its
// centre, wrapping around at the edges. Drawn texel for 16 pixels (point sampling).
TEST_F(TextureDrawingTest, ARoundedImageIsFilteredToItsNewSize) {
  IDirect3DTexture9* texture = Texture(3, 1, {255, 0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255});
  const Automation::Image drawn = Draw(texture);
  const Rgb expected[] = {{223, 0, 32}, {96, 159, 0}, {0, 159, 96}, {32, 0, 223}};
  for (int column = 0; column < 4; ++column)
    ExpectColor(drawn, 16 * column + 8, 32, expected[column], 1);
}

// Whether uploaded as blocks (where the device samples them) or decoded on the CPU,
// DXT files draw the same pixels: a file of random blocks with its mip chain
// against our own decoding of it uploaded as RGBA8. Decoders may round the
// interpolated palette entries (thirds, sevenths) differently; llvmpipe's
// differs from the exact rounding by one step in a colour or an alpha, which
// blending can make two.
constexpr int kDriverRounding = 2;

TEST_F(TextureDrawingTest, CompressedFilesDrawAsTheirDecodedTexels) {
  const auto& support = static_cast<Direct3D9::Device*>(device)->TextureLimits();
  RecordProperty("uploads_dxt_compressed", support.dxt1 && support.dxt3 && support.dxt5);
  uint32_t seed = 12345;
  auto random = [&seed] { return uint8_t((seed = seed * 1103515245u + 12345u) >> 16); };
  for (const DdsFormat& format : {kDxt1, kDxt5, DdsFormat{kFourCcFlag, D3DFMT_DXT3, 0, {}}}) {
    SCOPED_TRACE(format.fourCc);
    const size_t blockBytes = format.fourCc == D3DFMT_DXT1 ? 8 : 16;
    std::vector<uint8_t> blocks((16 * 16 + 8 * 8 + 4 * 4 + 2 * 2 + 3) * blockBytes);
    for (uint8_t& byte : blocks) byte = random();
    const std::vector<uint8_t> compressed = Dds(64, 64, 7, format, blocks);
    const DxtBlocks::Kind kind = format.fourCc == D3DFMT_DXT1   ? DxtBlocks::Kind::Dxt1
                                 : format.fourCc == D3DFMT_DXT3 ? DxtBlocks::Kind::Dxt3
                                                                : DxtBlocks::Kind::Dxt5;
    std::vector<uint8_t> texels;
    const uint8_t* level = blocks.data();
    for (uint32_t side = 64; side >= 1; side /= 2) {
      std::vector<uint8_t> rgba(size_t(side) * side * 4);
      DxtBlocks::Decode(kind, level, (side + 3) / 4 * blockBytes, side, side, rgba.data());
      texels.insert(texels.end(), rgba.begin(), rgba.end());
      level += DxtBlocks::ImageBytes(kind, side, side);
    }

    const std::string name = std::to_string(format.fourCc);
    IDirect3DTexture9* fromBlocks = Keep(Load(Write(name + "blocks.dds", compressed)));
    IDirect3DTexture9* fromTexels =
        Keep(Load(Write(name + "texels.dds", Dds(64, 64, 7, kAbgr, texels))));
    ASSERT_TRUE(fromBlocks && fromTexels);
    D3DSURFACE_DESC description{};
    ASSERT_EQ(fromBlocks->GetLevelDesc(0, &description), D3D_OK);
    EXPECT_EQ(description.Format, D3DFORMAT(format.fourCc));
    EXPECT_EQ(fromBlocks->GetLevelCount(), 7u);
    const Automation::Image drawn = Draw(fromBlocks), expected = Draw(fromTexels);
    int largestDifference = 0;
    for (size_t i = 0; i < drawn.rgba.size(); ++i)
      largestDifference =
          std::max(largestDifference, std::abs(int(drawn.rgba[i]) - int(expected.rgba[i])));
    EXPECT_LE(largestDifference, kDriverRounding);
  }
}

// The device's own textures, as D3DX makes them: 0 levels is the whole chain, and
// LockRect's pitch and pointer follow the format's rows (of texels, or of 4 x 4 blocks).
TEST_F(TextureFileTest, CreatedTexturesHaveTheDocumentedLevelsAndPitches) {
  struct Case {
    UINT width, height, levels;
    D3DFORMAT format;
    UINT levelCount;
    INT topPitch, lastPitch;
  };
  const Case cases[] = {{8, 4, 0, D3DFMT_A8R8G8B8, 4, 32, 4}, {16, 16, 0, D3DFMT_DXT1, 5, 32, 8},
                        {16, 8, 2, D3DFMT_DXT5, 2, 64, 32},   {12, 12, 0, D3DFMT_DXT3, 4, 48, 16},
                        {8, 4, 0, D3DFMT_R5G6B5, 4, 16, 2},   {8, 4, 0, D3DFMT_L8, 4, 8, 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.width) + " x " + std::to_string(c.height) + ", " +
                 std::to_string(c.format));
    IDirect3DTexture9* texture = nullptr;
    ASSERT_EQ(device->CreateTexture(c.width, c.height, c.levels, 0, c.format, D3DPOOL_MANAGED,
                                    &texture, nullptr),
              D3D_OK);
    Keep(texture);
    ASSERT_EQ(texture->GetLevelCount(), c.levelCount);
    D3DSURFACE_DESC description{};
    ASSERT_EQ(texture->GetLevelDesc(1, &description), D3D_OK);
    EXPECT_EQ(description.Width, c.width / 2);
    EXPECT_EQ(description.Format, c.format);
    EXPECT_EQ(description.Pool, D3DPOOL_MANAGED);
    for (UINT level : {0u, c.levelCount - 1}) {
      D3DLOCKED_RECT locked{};
      ASSERT_EQ(texture->LockRect(level, &locked, nullptr, 0), D3D_OK);
      EXPECT_EQ(locked.Pitch, level == 0 ? c.topPitch : c.lastPitch);
      EXPECT_EQ(texture->UnlockRect(level), D3D_OK);
    }
  }
  // A rectangle of a DXT level starts at its first block.
  IDirect3DTexture9* dxt = nullptr;
  ASSERT_EQ(device->CreateTexture(16, 16, 1, 0, D3DFMT_DXT1, D3DPOOL_MANAGED, &dxt, nullptr),
            D3D_OK);
  Keep(dxt);
  D3DLOCKED_RECT whole{}, part{};
  ASSERT_EQ(dxt->LockRect(0, &whole, nullptr, D3DLOCK_READONLY), D3D_OK);
  ASSERT_EQ(dxt->UnlockRect(0), D3D_OK);
  const RECT rect{4, 8, 12, 16};
  ASSERT_EQ(dxt->LockRect(0, &part, &rect, 0), D3D_OK);
  EXPECT_EQ(static_cast<uint8_t*>(part.pBits), static_cast<uint8_t*>(whole.pBits) + 2 * 32 + 8);
  EXPECT_EQ(dxt->UnlockRect(0), D3D_OK);
}

// A8R8G8B8 holds blue, green, red, alpha in memory and A8B8G8R8 red first; the X
// formats draw opaque whatever their fourth byte. A lock of part of a level changes
// only that part.
TEST_F(TextureDrawingTest, TexelsWrittenThroughLockRectDrawAsTheFormatReadsThem) {
  struct Case {
    D3DFORMAT format;
    size_t texelBytes;
    uint8_t bytes[4];
    Rgb drawn;
  };
  const Case cases[] = {{D3DFMT_A8R8G8B8, 4, {10, 20, 200, 255}, {200, 20, 10}},
                        {D3DFMT_X8R8G8B8, 4, {10, 20, 200, 0}, {200, 20, 10}},
                        {D3DFMT_A8B8G8R8, 4, {10, 20, 200, 255}, {10, 20, 200}},
                        {D3DFMT_X8B8G8R8, 4, {10, 20, 200, 0}, {10, 20, 200}},
                        {D3DFMT_R5G6B5, 2, {0xE0, 0x07}, {0, 255, 0}},
                        {D3DFMT_X1R5G5B5, 2, {0x1F, 0x80}, {0, 0, 255}},
                        {D3DFMT_A1R5G5B5, 2, {0x00, 0xFC}, {255, 0, 0}},
                        {D3DFMT_A4R4G4B4, 2, {0xF0, 0xF0}, {0, 255, 0}},
                        {D3DFMT_L8, 1, {128}, {128, 128, 128}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.format);
    IDirect3DTexture9* texture = nullptr;
    ASSERT_EQ(device->CreateTexture(2, 1, 1, 0, c.format, D3DPOOL_MANAGED, &texture, nullptr),
              D3D_OK);
    Keep(texture);
    D3DLOCKED_RECT locked{};
    ASSERT_EQ(texture->LockRect(0, &locked, nullptr, 0), D3D_OK);
    std::fill_n(static_cast<uint8_t*>(locked.pBits), 2 * c.texelBytes, uint8_t(255));
    ASSERT_EQ(texture->UnlockRect(0), D3D_OK);
    const RECT right{1, 0, 2, 1};
    ASSERT_EQ(texture->LockRect(0, &locked, &right, 0), D3D_OK);
    std::copy_n(c.bytes, c.texelBytes, static_cast<uint8_t*>(locked.pBits));
    ASSERT_EQ(texture->UnlockRect(0), D3D_OK);
    const Automation::Image drawn = Draw(texture);
    ExpectColor(drawn, 16, 32, {255, 255, 255});
    ExpectColor(drawn, 48, 32, c.drawn);
  }
}

// A DXT texture whose levels GL cannot take as blocks (below 12 x 12 comes 6 x 6) is
// decoded by the device, to the same texels as D3DX's decoder gives.
TEST_F(TextureDrawingTest, DxtLevelsGlCannotTakeAsBlocksAreDecodedByTheDevice) {
  uint32_t seed = 777;
  auto random = [&seed] { return uint8_t((seed = seed * 1103515245u + 12345u) >> 16); };
  std::vector<uint8_t> blocks(9 * 8);
  for (uint8_t& byte : blocks) byte = random();
  IDirect3DTexture9* dxt = nullptr;
  ASSERT_EQ(device->CreateTexture(12, 12, 2, 0, D3DFMT_DXT1, D3DPOOL_MANAGED, &dxt, nullptr),
            D3D_OK);
  Keep(dxt);
  for (UINT level = 0; level < 2; ++level) {
    D3DLOCKED_RECT locked{};
    ASSERT_EQ(dxt->LockRect(level, &locked, nullptr, 0), D3D_OK);
    const size_t rows = level == 0 ? 3 : 2, rowBytes = level == 0 ? 24 : 16;
    for (size_t row = 0; row < rows; ++row)
      std::copy_n(blocks.data() + row * rowBytes, rowBytes,
                  static_cast<uint8_t*>(locked.pBits) + row * size_t(locked.Pitch));
    ASSERT_EQ(dxt->UnlockRect(level), D3D_OK);
  }
  std::vector<uint8_t> rgba(12 * 12 * 4);
  DxtBlocks::Decode(DxtBlocks::Kind::Dxt1, blocks.data(), 24, 12, 12, rgba.data());
  IDirect3DTexture9* texels = nullptr;
  ASSERT_EQ(device->CreateTexture(12, 12, 1, 0, D3DFMT_A8B8G8R8, D3DPOOL_MANAGED, &texels, nullptr),
            D3D_OK);
  Keep(texels);
  D3DLOCKED_RECT locked{};
  ASSERT_EQ(texels->LockRect(0, &locked, nullptr, 0), D3D_OK);
  std::copy(rgba.begin(), rgba.end(), static_cast<uint8_t*>(locked.pBits));
  ASSERT_EQ(texels->UnlockRect(0), D3D_OK);
  EXPECT_EQ(Draw(dxt).rgba, Draw(texels).rgba);
}

}  // namespace
