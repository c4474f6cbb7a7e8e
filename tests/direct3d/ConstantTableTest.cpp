// Constant tables and the .shd reader: names to registers, writes into the
// device's registers, and refusal of anything that is not a whole program file.
#include "Platform/Direct3D9/ProgramFile.h"
#include "TestDevice.h"

#include <algorithm>

using namespace D3dTest;

namespace {

// Loads compiled programs through the fixture, looks constants up in their tables and checks
// register writes by comparing text lines that record device calls. A test that checks writes
// first loads its tables, then turns recording on and makes the calls under test, so an expected
// line can name the register, the values and the count exactly. The last tests need no handles:
// they hand altered or wrong blocks of program bytes to the shader and table functions and expect
// failure codes.
class ConstantTableTest : public DeviceTest {
 protected:
  std::vector<std::string> CallsStartingWith(const std::string& prefix) {
    std::vector<std::string> found;
    // Searching backwards from position 0 can match only at the start of the line, so a name
    // further in does not count.
    for (const std::string& line : TestSeam::DeviceCalls())
      if (line.rfind(prefix, 0) == 0) found.push_back(line);
    return found;
  }
};

TEST_F(ConstantTableTest, MatrixIsWrittenAsItsRowsInFourRegisters) {
  ID3DXConstantTable* table = nullptr;
  VertexShader("vertexShader", &table);
  const D3DXHANDLE handle = table->GetConstantByName(nullptr, "g_transform_modelToWorld");
  ASSERT_NE(handle, nullptr);
  // Sixteen different values make a transposed write visible: its first register would read {1, 5,
  // 9, 13}.
  const D3DXMATRIX matrix(1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16);
  TestSeam::RecordDeviceCalls(true);
  ASSERT_EQ(table->SetMatrix(device, handle, &matrix), D3D_OK);
  // Registers go in declaration order: world-to-view 0-3, view-to-screen 4-7.
  EXPECT_EQ(CallsStartingWith("SetVertexShaderConstantF"),
            std::vector<std::string>{"SetVertexShaderConstantF(8, {1, 2, 3, 4}, {5, 6, 7, 8}, "
                                     "{9, 10, 11, 12}, {13, 14, 15, 16}, 4)"});
}

TEST_F(ConstantTableTest, NullForeignAndMisshapenHandlesAreRefusedAndWriteNothing) {
  ID3DXConstantTable* vertexTable = nullptr;
  ID3DXConstantTable* pixelTable = nullptr;
  VertexShader("vertexShader", &vertexTable);
  PixelShader("fragmentShader", &pixelTable);
  // Looked up in the pixel table, so the vertex table below must refuse it as foreign.
  const D3DXHANDLE otherTablesHandle = pixelTable->GetConstantByName(nullptr, "g_light_ambient");
  const float values[16] = {};
  const D3DXMATRIX matrix(1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1);
  TestSeam::RecordDeviceCalls(true);
  EXPECT_EQ(vertexTable->SetFloatArray(device, nullptr, values, 3), D3DERR_INVALIDCALL);
  EXPECT_EQ(vertexTable->SetMatrix(device, nullptr, &matrix), D3DERR_INVALIDCALL);
  EXPECT_EQ(vertexTable->SetFloatArray(device, otherTablesHandle, values, 3), D3DERR_INVALIDCALL);
  // The name is a real constant of this program, but SetMatrix takes handles from
  // GetConstantByName, not names.
  EXPECT_EQ(vertexTable->SetMatrix(device, "g_transform_worldToView", &matrix), D3DERR_INVALIDCALL);
  // Here the table is the right one and the constant's shape is wrong: it is no matrix.
  EXPECT_EQ(pixelTable->SetMatrix(device, otherTablesHandle, &matrix), D3DERR_INVALIDCALL);
  EXPECT_EQ(pixelTable->SetFloatArray(
                device, pixelTable->GetConstantByName(nullptr, "g_color_sampler"), values, 1),
            D3DERR_INVALIDCALL);
  EXPECT_TRUE(CallsStartingWith("SetVertexShaderConstantF").empty());
  EXPECT_TRUE(CallsStartingWith("SetPixelShaderConstantF").empty());
}

TEST_F(ConstantTableTest, LookupsFindOnlyTopLevelConstantsTheProgramUses) {
  ID3DXConstantTable* table = nullptr;
  PixelShader("fragmentShader", &table);
  const D3DXHANDLE color = table->GetConstantByName(nullptr, "g_color_sampler");
  EXPECT_EQ(table->GetSamplerIndex(color), 0u);
  EXPECT_EQ(table->GetSamplerIndex(table->GetConstantByName(nullptr, "g_normal_sampler")), 1u);
  // Index 0 is a real sampler, so UINT(-1) has to stand for no sampler.
  EXPECT_EQ(table->GetSamplerIndex(table->GetConstantByName(nullptr, "g_light_ambient")), UINT(-1));
  EXPECT_EQ(table->GetSamplerIndex(nullptr), UINT(-1));
  // A parent limits the search to its members, and a sampler has none, though the name exists at
  // top level.
  EXPECT_EQ(table->GetConstantByName(color, "g_color_sampler"), nullptr);
  EXPECT_EQ(table->GetConstantByName(nullptr, "g_transform_worldToView"), nullptr);
  EXPECT_EQ(table->GetConstantByName(nullptr, nullptr), nullptr);
}

TEST_F(ConstantTableTest, SetDefaultsWritesTheCompiledInColourModifier) {
  ID3DXConstantTable* table = nullptr;
  PixelShader("fragmentShader", &table);
  TestSeam::RecordDeviceCalls(true);
  ASSERT_EQ(table->SetDefaults(device), D3D_OK);
  // Comparing the whole list also shows that no other pixel shader register is written.
  EXPECT_EQ(CallsStartingWith("SetPixelShaderConstantF"),
            std::vector<std::string>{"SetPixelShaderConstantF(0, {1, 1, 1, 0}, 1)"});
}

// Files that are not whole program files, each read into a block of its exact size.
struct BadBlock {
  const char* name;
  std::vector<uint8_t> bytes;
};

std::vector<uint8_t> ProgramBytes() {
  size_t size = 0;
  void* block = ReadBlock(ProgramPath("vertexShader"), &size);
  std::vector<uint8_t> bytes(static_cast<uint8_t*>(block), static_cast<uint8_t*>(block) + size);
  std::free(block);
  return bytes;
}

std::vector<BadBlock> BadBlocks() {
  const std::vector<uint8_t> good = ProgramBytes();
  std::vector<BadBlock> blocks;
  blocks.push_back({"empty", {}});
  blocks.push_back({"garbage", std::vector<uint8_t>(200, 0xA5)});
  blocks.push_back(
      {"truncated", std::vector<uint8_t>(good.begin(), good.begin() + good.size() / 2)});
  // Each altered block starts from a fresh copy of the good program, so one field alone is wrong.
  std::vector<uint8_t> lying = good;
  const uint32_t hugeSize = 0x7FFFFFFF;
  std::memcpy(&lying[8], &hugeSize, 4);  // total size past the block
  blocks.push_back({"total size beyond the block", lying});
  std::vector<uint8_t> badBody = good;
  // Only 16 below 2^32, so adding a body size in 32 bits would wrap: 0xFFFFFFF0 + 0x20 gives 0x10.
  const uint32_t bodyOffset = 0xFFFFFFF0;
  std::memcpy(&badBody[32], &bodyOffset, 4);
  blocks.push_back({"body beyond the file", badBody});
  std::vector<uint8_t> manyConstants = good;
  // Times an entry size of 16 bytes, for example, this is 2^32, which is 0 in 32 bits.
  const uint32_t count = 0x10000000;
  std::memcpy(&manyConstants[16], &count, 4);
  blocks.push_back({"constant count overflowing", manyConstants});
  std::vector<uint8_t> otherVersion = good;
  otherVersion[4] = 99;
  blocks.push_back({"unknown version", otherVersion});
  return blocks;
}

TEST_F(ConstantTableTest, BlocksThatAreNotWholeProgramsAreRefused) {
  for (const BadBlock& bad : BadBlocks()) {
    SCOPED_TRACE(bad.name);
    void* block = ReadBlockOf(bad.bytes);
    IDirect3DVertexShader9* shader = nullptr;
    ID3DXConstantTable* table = nullptr;
    // Both functions get the same block, and each must refuse it by itself.
    EXPECT_TRUE(FAILED(device->CreateVertexShader(static_cast<DWORD*>(block), &shader)));
    EXPECT_TRUE(FAILED(D3DXGetShaderConstantTable(static_cast<DWORD*>(block), &table)));
    EXPECT_EQ(shader, nullptr);
    EXPECT_EQ(table, nullptr);
    std::free(block);
  }
}

// The block is a whole program file; only its kind is wrong for a vertex shader.
TEST_F(ConstantTableTest, AProgramOfTheOtherKindIsRefused) {
  void* pixelCode = ReadBlock(ProgramPath("fragmentShaderSprite"));
  IDirect3DVertexShader9* shader = nullptr;
  EXPECT_EQ(device->CreateVertexShader(static_cast<DWORD*>(pixelCode), &shader),
            D3DERR_INVALIDCALL);
  EXPECT_EQ(device->CreateVertexShader(nullptr, &shader), D3DERR_INVALIDCALL);
  std::free(pixelCode);
}

}  // namespace
