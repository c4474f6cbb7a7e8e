// The check that a program's token stream ends inside the bytes its file held, alone and in
// the procedure that creates a shader from its file.
#include "Graphics/ShaderFile.h"
#include "Graphics/ShaderProgramBytes.h"
#include "tests/support/TempPath.h"

#include "Graphics/Device.h"
#include "Platform/Harness/TestSeam.h"

#include <gtest/gtest.h>

#include "tests/support/DeviceSetup.h"
#include "tests/support/ErrorBoxCheck.h"

#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<uint8_t>;

Bytes AssembledProgram(const std::string& name) {
  std::ifstream file(TestSupport::ProgramPath(name.c_str()), std::ios::binary);
  return Bytes(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

Bytes FromTokens(const std::vector<uint32_t>& tokens) {
  Bytes bytes(tokens.size() * 4);
  std::memcpy(bytes.data(), tokens.data(), bytes.size());  // the hosts are little-endian
  return bytes;
}

void SetToken(Bytes& bytes, size_t index, uint32_t token) {
  std::memcpy(&bytes[index * 4], &token, 4);
}

uint32_t TokenAt(const Bytes& bytes, size_t index) {
  uint32_t token;
  std::memcpy(&token, &bytes[index * 4], 4);
  return token;
}

bool Fits(const Bytes& bytes) {
  // A block of exactly the bytes, so that a read past them is seen by the sanitizers.
  auto block = std::make_unique<uint8_t[]>(bytes.size());
  std::copy(bytes.begin(), bytes.end(), block.get());
  return Graphics::IsProgramWithinBytes(block.get(), bytes.size());
}

TEST(ProgramWithinBytes, EveryCutOfAGoodProgramIsRefused) {
  for (const char* name : {"vertexShader", "fragmentShader", "fragmentShaderDebugLines"}) {
    SCOPED_TRACE(name);
    const Bytes program = AssembledProgram(name);
    ASSERT_GT(program.size(), 8u);
    EXPECT_TRUE(Fits(program));
    for (size_t length = 0; length < program.size(); ++length)
      EXPECT_FALSE(Fits(Bytes(program.begin(), program.begin() + length))) << length;
  }
}

TEST(ProgramWithinBytes, LengthsThatLeadPastTheEndAreRefused) {
  const Bytes good = AssembledProgram("fragmentShaderSprite");
  // Token 1 is the constant table's comment; the last instruction is "mov oC0, r0", 3 before
  // the end token.
  const size_t last = good.size() / 4 - 1;
  ASSERT_EQ(TokenAt(good, last), 0x0000FFFFu);
  ASSERT_EQ(TokenAt(good, last - 3) & 0xFFFF, 1u);
  struct Case {
    const char* name;
    size_t index;
    uint32_t token;
  };
  const Case cases[] = {
      {"a comment longer than the file", 1, 0xFFFE | 0x7FFFu << 16},
      {"a comment running over the end token", 1,
       uint32_t((TokenAt(good, 1) & 0xFFFF) + ((last + 1) << 16))},
      {"an instruction length past the end", last - 3, 0x0F000001},
      {"no end token", last, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Bytes bad = good;
    SetToken(bad, c.index, c.token);
    EXPECT_FALSE(Fits(bad));
  }
  EXPECT_FALSE(Fits({}));
  EXPECT_FALSE(Graphics::IsProgramWithinBytes(nullptr, 16));
}

// Shader model 1 has no length field: every token is visited, except def's four values,
// which may hold the end token's bits.
TEST(ProgramWithinBytes, ShaderModelOneIsWalkedTokenByToken) {
  const std::vector<uint32_t> program = {0xFFFE0101,  // vs_1_1
                                         0x00000051, 0xA00F0000, 0x0000FFFF, 0,
                                         0,          0,  // def c0, (end token's bits), 0, 0, 0
                                         0x00000001, 0xC00F0000, 0xA0E40000,  // mov oPos, c0
                                         0x0000FFFF};
  EXPECT_TRUE(Fits(FromTokens(program)));
  EXPECT_FALSE(Fits(FromTokens(std::vector<uint32_t>(program.begin(), program.end() - 1))));
}

TEST(ProgramWithinBytes, ContentWithoutAVersionTokenIsNoProgram) {
  EXPECT_FALSE(Fits({'Q', 'S', 'H', 'D', 0xFF, 0xFF, 0, 0}));
  EXPECT_FALSE(Fits({0x00, 0x03, 0xFF}));
}

class CutProgramTest : public ::testing::Test {
 protected:
  void SetUp() override {
    TestSeam::Reset();
    window = TestSupport::CreateHiddenWindow(64, 64);
    ASSERT_TRUE(Graphics::Initialize(window));
  }

  void TearDown() override {
    Graphics::ShutDown();
    DestroyWindow(window);
  }

  HWND window = nullptr;
};

TEST_F(CutProgramTest, AProgramCutShortGoesNeitherToTheDeviceNorToD3dx) {
  const Bytes program = AssembledProgram("vertexShaderDebugLines");
  const std::string path = TestTempPath("cut.shd");
  std::ofstream(path, std::ios::binary)
      .write(reinterpret_cast<const char*>(program.data()), std::streamsize(program.size() / 2));
  ID3DXConstantTable* table = reinterpret_cast<ID3DXConstantTable*>(1);
  D3DXHANDLE handle = nullptr;
  IDirect3DVertexShader9* shader = reinterpret_cast<IDirect3DVertexShader9*>(1);
  TestSeam::RecordDeviceCalls(true);
  EXPECT_FALSE(Graphics::CreateShaderFromFile(
      Graphics::ShaderFile{
          path.c_str(), Graphics::device, window, &table, {{"g_transform_worldToView", &handle}}},
      &shader));
  EXPECT_EQ(shader, nullptr);
  EXPECT_EQ(table, nullptr);
  EXPECT_EQ(handle, nullptr);
  EXPECT_EQ(TestSeam::CallCount(FailableCall::CreateVertexShader), 0);
  EXPECT_EQ(TestSeam::CallCount(FailableCall::D3DXGetShaderConstantTable), 0);
  GraphicsTest::ExpectOneErrorBox(window, "DirectX failed to create the vertex shader",
                                  "No Vertex Shader");
}

}  // namespace
