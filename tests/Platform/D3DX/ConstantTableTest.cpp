// Constant tables: the table a program carries, names to registers, writes into the device's
// registers as D3DX fills them (the figures measured under Wine's D3DX, tests/Platform/Win32), and
// refusal of any table that does not fit in the bytes read.
#include "Assembler.h"
#include "Platform/D3DX/ConstantTableReader.h"
#include "tests/support/ConstantTableWriter.h"
#include "tests/support/TestDevice.h"

#include <algorithm>
#include <cstring>

using namespace D3dTest;

namespace {

std::vector<uint8_t> AssembledProgram(const char* name) {
  std::ifstream file(ProgramPath(name), std::ios::binary);
  return std::vector<uint8_t>(std::istreambuf_iterator<char>(file),
                              std::istreambuf_iterator<char>());
}

class ConstantTableTest : public DeviceTest {
 protected:
  // The table of `bytes`, read from a file as the game reads a program.
  ID3DXConstantTable* Table(const std::vector<uint8_t>& bytes) {
    void* code = ReadBlockOf(bytes);
    ID3DXConstantTable* table = nullptr;
    EXPECT_EQ(D3DXGetShaderConstantTable(static_cast<DWORD*>(code), &table), D3D_OK);
    std::free(code);
    return Keep(table);
  }

  ID3DXConstantTable* Table(const char* program) { return Table(AssembledProgram(program)); }

  std::vector<std::string> CallsStartingWith(const std::string& prefix) {
    std::vector<std::string> found;
    for (const std::string& line : TestSeam::DeviceCalls())
      if (line.rfind(prefix, 0) == 0) found.push_back(line);
    return found;
  }
};

TEST_F(ConstantTableTest, AMatrixFillsItsRegistersByItsPacking) {
  const D3DXMATRIX matrix(1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16);
  // The game's programs pack matrices by columns, as the compiler does by default.
  ID3DXConstantTable* table = Table("vertexShader");
  const D3DXHANDLE handle = table->GetConstantByName(nullptr, "g_transform_modelToWorld");
  ASSERT_NE(handle, nullptr);
  TestSeam::RecordDeviceCalls(true);
  ASSERT_EQ(table->SetMatrix(device, handle, &matrix), D3D_OK);
  ASSERT_EQ(table->SetFloatArray(device, handle, &matrix.m[0][0], 16), D3D_OK);
  const std::string transposed =
      "SetVertexShaderConstantF(8, {1, 5, 9, 13}, {2, 6, 10, 14}, {3, 7, 11, 15}, "
      "{4, 8, 12, 16}, 4)";
  EXPECT_EQ(CallsStartingWith("SetVertexShaderConstantF"),
            (std::vector<std::string>{transposed, transposed}));

  ID3DXConstantTable* rows = Table(ShaderAssembler::Assemble(
      "vs_3_0\n.constant m row_major float4x4 c2\n.constant n float3x2 c8\nmov r0, c0\n"));
  TestSeam::ClearDeviceCalls();
  ASSERT_EQ(rows->SetMatrix(device, rows->GetConstantByName(nullptr, "m"), &matrix), D3D_OK);
  ASSERT_EQ(rows->SetMatrix(device, rows->GetConstantByName(nullptr, "n"), &matrix), D3D_OK);
  EXPECT_EQ(CallsStartingWith("SetVertexShaderConstantF"),
            (std::vector<std::string>{
                "SetVertexShaderConstantF(2, {1, 2, 3, 4}, {5, 6, 7, 8}, {9, 10, 11, 12}, "
                "{13, 14, 15, 16}, 4)",
                // Three rows, two columns: a register per column of the upper-left corner.
                "SetVertexShaderConstantF(8, {1, 5, 9, 0}, {2, 6, 10, 0}, 2)"}));
}

// Measured on Wine's D3DX: a vector register takes 0 past the vector's size, only whole
// elements are written, and SetMatrix gives a vector the matrix's first row.
TEST_F(ConstantTableTest, AVectorTakesOnlyWholeValues) {
  ID3DXConstantTable* table = Table("fragmentShader");
  const D3DXHANDLE ambient = table->GetConstantByName(nullptr, "g_light_ambient");
  const float values[5] = {1, 2, 3, 4, 5};
  const D3DXMATRIX matrix(1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16);
  TestSeam::RecordDeviceCalls(true);
  for (UINT count : {1u, 2u, 3u, 5u})
    EXPECT_EQ(table->SetFloatArray(device, ambient, values, count), D3D_OK);
  EXPECT_EQ(table->SetMatrix(device, ambient, &matrix), D3D_OK);
  EXPECT_EQ(CallsStartingWith("SetPixelShaderConstantF"),
            (std::vector<std::string>{"SetPixelShaderConstantF(2, {1, 2, 3, 0}, 1)",
                                      "SetPixelShaderConstantF(2, {1, 2, 3, 0}, 1)",
                                      "SetPixelShaderConstantF(2, {1, 2, 3, 0}, 1)"}));
}

TEST_F(ConstantTableTest, NullForeignAndSamplerHandlesAreRefusedAndWriteNothing) {
  ID3DXConstantTable* vertexTable = Table("vertexShader");
  ID3DXConstantTable* pixelTable = Table("fragmentShader");
  const D3DXHANDLE otherTablesHandle = pixelTable->GetConstantByName(nullptr, "g_light_ambient");
  const float values[16] = {};
  const D3DXMATRIX matrix(1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1);
  TestSeam::RecordDeviceCalls(true);
  EXPECT_EQ(vertexTable->SetFloatArray(device, nullptr, values, 3), D3DERR_INVALIDCALL);
  EXPECT_EQ(vertexTable->SetMatrix(device, nullptr, &matrix), D3DERR_INVALIDCALL);
  EXPECT_EQ(vertexTable->SetFloatArray(device, otherTablesHandle, values, 3), D3DERR_INVALIDCALL);
  EXPECT_EQ(vertexTable->SetMatrix(device, "g_not_declared", &matrix), D3DERR_INVALIDCALL);
  EXPECT_EQ(vertexTable->SetMatrix(device, otherTablesHandle, &matrix), D3DERR_INVALIDCALL);
  EXPECT_EQ(pixelTable->SetFloatArray(
                device, pixelTable->GetConstantByName(nullptr, "g_color_sampler"), values, 1),
            D3DERR_INVALIDCALL);
  EXPECT_TRUE(CallsStartingWith("SetVertexShaderConstantF").empty());
  EXPECT_TRUE(CallsStartingWith("SetPixelShaderConstantF").empty());
}

// As on Wine's D3DX: a constant's name serves as its handle.
TEST_F(ConstantTableTest, ANameServesAsItsHandle) {
  ID3DXConstantTable* table = Table("fragmentShader");
  const float values[3] = {1, 2, 3};
  TestSeam::RecordDeviceCalls(true);
  EXPECT_EQ(table->SetFloatArray(device, "g_light_ambient", values, 3), D3D_OK);
  EXPECT_EQ(table->GetSamplerIndex("g_normal_sampler"), 1u);
  EXPECT_EQ(CallsStartingWith("SetPixelShaderConstantF"),
            std::vector<std::string>{"SetPixelShaderConstantF(2, {1, 2, 3, 0}, 1)"});
}

TEST_F(ConstantTableTest, LookupsFindOnlyTopLevelConstantsTheProgramUses) {
  ID3DXConstantTable* table = Table("fragmentShader");
  const D3DXHANDLE color = table->GetConstantByName(nullptr, "g_color_sampler");
  EXPECT_EQ(table->GetSamplerIndex(color), 0u);
  EXPECT_EQ(table->GetSamplerIndex(table->GetConstantByName(nullptr, "g_normal_sampler")), 1u);
  EXPECT_EQ(table->GetSamplerIndex(table->GetConstantByName(nullptr, "g_light_ambient")), UINT(-1));
  EXPECT_EQ(table->GetSamplerIndex(nullptr), UINT(-1));
  EXPECT_EQ(table->GetConstantByName(color, "g_color_sampler"), nullptr);
  EXPECT_EQ(table->GetConstantByName(nullptr, "g_transform_worldToView"), nullptr);
  EXPECT_EQ(table->GetConstantByName(nullptr, nullptr), nullptr);
  // A program that declares no constant still has its (empty) table.
  EXPECT_EQ(Table("vertexShaderSprite")->GetConstantByName(nullptr, "g_color_sampler"), nullptr);
}

TEST_F(ConstantTableTest, SetDefaultsWritesTheCompiledInColourModifier) {
  ID3DXConstantTable* table = Table("fragmentShader");
  TestSeam::RecordDeviceCalls(true);
  ASSERT_EQ(table->SetDefaults(device), D3D_OK);
  EXPECT_EQ(CallsStartingWith("SetPixelShaderConstantF"),
            std::vector<std::string>{"SetPixelShaderConstantF(0, {1, 1, 1, 0}, 1)"});
}

// Programs whose table does not fit, each read into a block of its exact size. The table's
// data starts at byte 12 (after the version token, the comment token and "CTAB"): its header
// there, the first constant's info at byte 40.
struct BadBlock {
  const char* name;
  size_t offset;  // where `value` is written into the good program; 0: nothing is
  uint32_t value;
  size_t keep;  // bytes kept of the result; 0: all
  const char* reason;
};

TEST_F(ConstantTableTest, TablesThatLeaveTheirBlockAreRefusedWithAReason) {
  const std::vector<uint8_t> good = ShaderAssembler::Assemble(
      "ps_3_0\n.constant g_tint float3 c2\n.default g_tint 1 1 1\nmov oC0, c2\n");
  const BadBlock cases[] = {
      {"cut short", 0, 0, 40, "no end token inside the program's bytes"},
      {"a comment longer than the file", 4, 0xFFFE | 0x4000u << 16, 0,
       "no end token inside the program's bytes"},
      {"header size past the table", 12, 0x10000, 0,
       "the constant table's header gives a wrong size"},
      {"constant count past the table", 24, 0x10000000, 0,
       "the constant infos lie outside the table"},
      {"constant infos past the table", 28, 0xFFFFFFF0, 0,
       "the constant infos lie outside the table"},
      {"name past the table", 40, 0x1000, 0, "a constant's name lies outside the table"},
      {"unknown register set", 44, 7, 0, "a constant has an unknown register set"},
      {"registers past the register file", 46, 223 | 2u << 16, 0,
       "a constant's registers lie outside the register file"},
      {"no registers", 48, 0, 0, "a constant's registers lie outside the register file"},
      {"type past the table", 52, 0x1000, 0, "a constant's type lies outside the table"},
      {"default past the table", 56, 0x1000, 0,
       "a constant's default value lies outside the table"},
      {"creator past the table", 16, 0x1000, 0, "the creator lies outside the table"},
      {"no table", 8, 0x42415444, 0, "the program has no constant table"},
  };
  for (const BadBlock& bad : cases) {
    SCOPED_TRACE(bad.name);
    std::vector<uint8_t> bytes = good;
    if (bad.offset != 0) std::memcpy(&bytes[bad.offset], &bad.value, 4);
    if (bad.keep != 0) bytes.resize(bad.keep);
    void* block = ReadBlockOf(bytes);
    // A failure leaves the caller's pointer null, whatever it held.
    ID3DXConstantTable* table = reinterpret_cast<ID3DXConstantTable*>(1);
    TestSeam::RecordDeviceCalls(true);
    TestSeam::ClearDeviceCalls();
    EXPECT_EQ(D3DXGetShaderConstantTable(static_cast<DWORD*>(block), &table), D3DXERR_INVALIDDATA);
    EXPECT_EQ(table, nullptr);
    EXPECT_EQ(Refusals(),
              std::vector<std::string>{RefusalLine("D3DXGetShaderConstantTable",
                                                   Refusal::ConstantTableFault, bad.reason)});
    std::free(block);
  }
  for (const std::vector<uint8_t>& bytes :
       {std::vector<uint8_t>{}, std::vector<uint8_t>(200, 0xA5)}) {
    void* block = ReadBlockOf(bytes);
    ID3DXConstantTable* table = nullptr;
    EXPECT_TRUE(FAILED(D3DXGetShaderConstantTable(static_cast<DWORD*>(block), &table)));
    EXPECT_EQ(table, nullptr);
    std::free(block);
  }
}

TEST_F(ConstantTableTest, AProgramOfTheOtherKindIsRefused) {
  void* pixelCode = ReadBlock(ProgramPath("fragmentShaderSprite"));
  IDirect3DVertexShader9* shader = nullptr;
  EXPECT_EQ(device->CreateVertexShader(static_cast<DWORD*>(pixelCode), &shader),
            D3DERR_INVALIDCALL);
  EXPECT_EQ(device->CreateVertexShader(nullptr, &shader), D3DERR_INVALIDCALL);
  std::free(pixelCode);
}

// The rest of D3DX's interface: the table's description and each constant's, lookups by
// index, element 0 of a constant that is no array, the other writes (ints and bools into
// float registers as their values, and 0 or 1), and QueryInterface.
TEST_F(ConstantTableTest, TheRestOfTheInterfaceAnswersAsD3dxDocuments) {
  ID3DXConstantTable* table = Table(ShaderAssembler::Assemble(
      "vs_3_0\n.constant v float4 c3\n.default v 1 2 3 4\n.constant m float4x4 c4\n"
      ".constant s float c9\nmov r0, c0\n"));
  D3DXCONSTANTTABLE_DESC tableDescription{};
  ASSERT_EQ(table->GetDesc(&tableDescription), D3D_OK);
  EXPECT_EQ(tableDescription.Version, 0xFFFE0300u);
  EXPECT_EQ(tableDescription.Constants, 3u);
  EXPECT_GT(table->GetBufferSize(), 28u);
  EXPECT_EQ(std::memcmp(table->GetBufferPointer(), "\x1C\0\0\0", 4), 0);  // the header's size

  const D3DXHANDLE v = table->GetConstant(nullptr, 0), m = table->GetConstant(nullptr, 1),
                   s = table->GetConstant(nullptr, 2);
  EXPECT_STREQ(v, "v");
  EXPECT_EQ(m, table->GetConstantByName(nullptr, "m"));
  EXPECT_EQ(table->GetConstant(nullptr, 3), nullptr);
  EXPECT_EQ(table->GetConstant(v, 0), nullptr);
  EXPECT_EQ(table->GetConstantElement(v, 0), v);
  EXPECT_EQ(table->GetConstantElement(v, 1), nullptr);

  D3DXCONSTANT_DESC description{};
  UINT count = 1;
  ASSERT_EQ(table->GetConstantDesc(v, &description, &count), D3D_OK);
  EXPECT_EQ(count, 1u);
  EXPECT_STREQ(description.Name, "v");
  EXPECT_EQ(description.RegisterSet, D3DXRS_FLOAT4);
  EXPECT_EQ(description.RegisterIndex, 3u);
  EXPECT_EQ(description.RegisterCount, 1u);
  EXPECT_EQ(description.Class, D3DXPC_VECTOR);
  EXPECT_EQ(description.Type, D3DXPT_FLOAT);
  EXPECT_EQ(description.Rows * 10 + description.Columns, 14u);
  EXPECT_EQ(description.Elements, 1u);
  EXPECT_EQ(description.Bytes, 16u);
  ASSERT_NE(description.DefaultValue, nullptr);
  const float* defaults = static_cast<const float*>(description.DefaultValue);
  EXPECT_EQ(std::vector<float>(defaults, defaults + 4), (std::vector<float>{1, 2, 3, 4}));
  count = 0;
  EXPECT_EQ(table->GetConstantDesc(m, nullptr, &count), D3D_OK);
  EXPECT_EQ(count, 1u);
  EXPECT_EQ(table->GetConstantDesc("none", &description, &count), D3DERR_INVALIDCALL);

  const D3DXVECTOR4 vector(5, 6, 7, 8);
  const D3DXMATRIX matrix(1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16);
  const D3DXMATRIX* pointers[] = {&matrix};
  TestSeam::RecordDeviceCalls(true);
  EXPECT_EQ(table->SetVector(device, v, &vector), D3D_OK);
  EXPECT_EQ(table->SetInt(device, s, 7), D3D_OK);
  EXPECT_EQ(table->SetBool(device, s, 5), D3D_OK);
  EXPECT_EQ(table->SetFloat(device, s, 2.5f), D3D_OK);
  EXPECT_EQ(table->SetValue(device, v, &vector, sizeof vector), D3D_OK);
  EXPECT_EQ(table->SetMatrixTranspose(device, m, &matrix), D3D_OK);
  EXPECT_EQ(table->SetMatrixArray(device, m, &matrix, 1), D3D_OK);
  EXPECT_EQ(table->SetMatrixTransposePointerArray(device, m, pointers, 1), D3D_OK);
  EXPECT_EQ(table->SetVector(device, m, &vector), D3DERR_INVALIDCALL);
  EXPECT_EQ(table->SetValue(device, v, &vector, 3), D3DERR_INVALIDCALL);
  const std::string rows =
      "SetVertexShaderConstantF(4, {1, 2, 3, 4}, {5, 6, 7, 8}, {9, 10, 11, 12}, "
      "{13, 14, 15, 16}, 4)";
  const std::string columns =
      "SetVertexShaderConstantF(4, {1, 5, 9, 13}, {2, 6, 10, 14}, {3, 7, 11, 15}, "
      "{4, 8, 12, 16}, 4)";
  EXPECT_EQ(CallsStartingWith("SetVertexShaderConstantF"),
            (std::vector<std::string>{"SetVertexShaderConstantF(3, {5, 6, 7, 8}, 1)",
                                      "SetVertexShaderConstantF(9, {7, 0, 0, 0}, 1)",
                                      "SetVertexShaderConstantF(9, {1, 0, 0, 0}, 1)",
                                      "SetVertexShaderConstantF(9, {2.5, 0, 0, 0}, 1)",
                                      "SetVertexShaderConstantF(3, {5, 6, 7, 8}, 1)", rows, columns,
                                      rows}));

  void* same = nullptr;
  ASSERT_EQ(table->QueryInterface(IID_ID3DXConstantTable, &same), S_OK);
  EXPECT_EQ(same, table);
  static_cast<ID3DXConstantTable*>(same)->Release();
  const IID unknownInterface = {0x12345678, 0x1234, 0x1234, {1, 2, 3, 4, 5, 6, 7, 8}};
  EXPECT_EQ(table->QueryInterface(unknownInterface, &same), E_NOINTERFACE);
  EXPECT_EQ(same, nullptr);
}

// The assembler declares float constants and matrices only; a table of another shape is
// an assembled one whose first constant's type is patched. The table's data starts at
// byte 12, its first constant's info at byte 40, whose type offset (from the data's start)
// is at byte 52; the type's fields are class, parameter type, rows, columns, elements.
std::vector<uint8_t> WithFirstType(std::vector<uint8_t> bytes,
                                   std::initializer_list<std::pair<size_t, uint16_t>> fields) {
  uint32_t typeOffset = 0;
  std::memcpy(&typeOffset, &bytes[52], 4);
  for (const auto& [field, value] : fields) std::memcpy(&bytes[12 + typeOffset + field], &value, 2);
  return bytes;
}

// A program's int and bool constants may live in float registers: D3DX truncates what is
// written to the one and writes the other as 0 or 1, whatever call writes them.
TEST_F(ConstantTableTest, IntAndBoolConstantsInFloatRegistersTakeTheirTypesValues) {
  for (const auto& [type, expected] :
       {std::pair{D3DXPT_INT, "{1, -2, 0, 3}"}, std::pair{D3DXPT_BOOL, "{1, 1, 0, 1}"}}) {
    SCOPED_TRACE(type);
    ID3DXConstantTable* table = Table(
        WithFirstType(ShaderAssembler::Assemble("vs_3_0\n.constant k float4 c5\nmov r0, c0\n"),
                      {{2, uint16_t(type)}}));
    const float values[4] = {1.75f, -2.5f, 0.0f, 3.0f};
    TestSeam::RecordDeviceCalls(true);
    TestSeam::ClearDeviceCalls();
    ASSERT_EQ(table->SetFloatArray(device, "k", values, 4), D3D_OK);
    EXPECT_EQ(
        CallsStartingWith("SetVertexShaderConstantF"),
        std::vector<std::string>{std::string("SetVertexShaderConstantF(5, ") + expected + ", 1)"});
  }
}

// float4 a[4] in c4..c7: each element by name and by index is a constant of its own
// register; the array takes whole elements in order, and a matrix's rows one element each.
TEST_F(ConstantTableTest, ElementsOfAnArrayAreConstantsOfTheirOwn) {
  ID3DXConstantTable* table = Table(
      WithFirstType(ShaderAssembler::Assemble(
                        "vs_3_0\n.constant a float4x4 c4\n.constant k float4 c9\nmov r0, c0\n"),
                    {{0, D3DXPC_VECTOR}, {4, 1}, {6, 4}, {8, 4}}));
  const D3DXHANDLE a = table->GetConstantByName(nullptr, "a");
  const D3DXHANDLE second = table->GetConstantByName(nullptr, "a[2]");
  ASSERT_NE(second, nullptr);
  EXPECT_NE(second, a);
  EXPECT_EQ(table->GetConstantElement(a, 2), second);
  EXPECT_EQ(table->GetConstantElement(a, 4), nullptr);
  for (const char* none : {"a[4]", "a[x]", "a[]", "[1]", "k[1]"})
    EXPECT_EQ(table->GetConstantByName(nullptr, none), nullptr) << none;
  EXPECT_EQ(table->GetConstantByName(nullptr, "k[0]"), table->GetConstantByName(nullptr, "k"));
  D3DXCONSTANT_DESC description{};
  UINT count = 1;
  ASSERT_EQ(table->GetConstantDesc(second, &description, &count), D3D_OK);
  EXPECT_STREQ(description.Name, "a");
  EXPECT_EQ(description.RegisterIndex, 6u);
  EXPECT_EQ(description.RegisterCount, 1u);
  EXPECT_EQ(description.Elements, 1u);

  const float values[8] = {1, 2, 3, 4, 5, 6, 7, 8};
  const D3DXMATRIX matrix(1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16);
  TestSeam::RecordDeviceCalls(true);
  ASSERT_EQ(table->SetFloatArray(device, second, values, 4), D3D_OK);
  ASSERT_EQ(table->SetFloatArray(device, "a[3]", values + 4, 4), D3D_OK);
  ASSERT_EQ(table->SetFloatArray(device, a, values, 8), D3D_OK);
  ASSERT_EQ(table->SetMatrix(device, a, &matrix), D3D_OK);
  EXPECT_EQ(CallsStartingWith("SetVertexShaderConstantF"),
            (std::vector<std::string>{"SetVertexShaderConstantF(6, {1, 2, 3, 4}, 1)",
                                      "SetVertexShaderConstantF(7, {5, 6, 7, 8}, 1)",
                                      "SetVertexShaderConstantF(4, {1, 2, 3, 4}, 1)",
                                      "SetVertexShaderConstantF(5, {5, 6, 7, 8}, 1)",
                                      "SetVertexShaderConstantF(4, {1, 2, 3, 4}, 1)",
                                      "SetVertexShaderConstantF(5, {5, 6, 7, 8}, 1)",
                                      "SetVertexShaderConstantF(6, {9, 10, 11, 12}, 1)",
                                      "SetVertexShaderConstantF(7, {13, 14, 15, 16}, 1)"}));
}

// A vs_3_0 program of nothing but the table: its version, the comment, the end token.
std::vector<uint32_t> ProgramOfTable(const std::vector<uint32_t>& table) {
  std::vector<uint32_t> words = {0xFFFE0300u, 0xFFFEu | uint32_t(table.size()) << 16};
  words.insert(words.end(), table.begin(), table.end());
  words.push_back(0x0000FFFFu);
  return words;
}

const char* Read(const std::vector<uint32_t>& program, D3DX::ConstantTableContents& contents) {
  return D3DX::ReadConstantTable(program.data(), program.size() * 4, contents);
}

// struct { float4 a; float2 b[2]; struct { float c; } d; } s in c2..c5, one register short of
// what its members take: the members take the struct's registers in order, b its elements'
// two, d none; each the part of the default over its registers.
TEST(ConstantTableReaderTest, MembersTakeTheirParentsRegistersInOrder) {
  using namespace ConstantTableWriter;
  const TypeShape inner{kStruct, kVoidType, 1, 1, 1, {{"c", {kScalar, kFloatType, 1, 1, 1, {}}}}};
  const TypeShape shape{kStruct,
                        kVoidType,
                        1,
                        9,
                        1,
                        {{"a", {kVector, kFloatType, 1, 4, 1, {}}},
                         {"b", {kVector, kFloatType, 1, 2, 2, {}}},
                         {"d", inner}}};
  const std::vector<float> defaults = {1, 2, 3, 4, 5, 6, 0, 0, 7, 8, 0, 0};
  D3DX::ConstantTableContents contents;
  ASSERT_EQ(Read(ProgramOfTable(ConstantTableWords({{"s", kFloat4Set, 2, 3, shape, defaults}},
                                                   0xFFFE0300u, "vs_3_0")),
                 contents),
            nullptr);
  const std::vector<D3DX::ConstantDescription>& members = contents.constants.at(0).members;
  ASSERT_EQ(members.size(), 3u);
  EXPECT_EQ(members[0].name, "a");
  EXPECT_EQ(std::make_pair(members[0].registerIndex, members[0].registerCount),
            std::make_pair(uint16_t(2), uint16_t(1)));
  EXPECT_EQ(std::make_pair(members[1].registerIndex, members[1].registerCount),
            std::make_pair(uint16_t(3), uint16_t(2)));
  EXPECT_EQ(members[1].defaults, (std::vector<float>{5, 6, 0, 0, 7, 8, 0, 0}));
  EXPECT_EQ(members[2].registerCount, 0u);
  EXPECT_TRUE(members[2].defaults.empty());
  ASSERT_EQ(members[2].members.size(), 1u);
  EXPECT_EQ(members[2].members[0].registerCount, 0u);

  // The same without a default (found by the fuzzer: the members had no registers).
  ASSERT_EQ(Read(ProgramOfTable(ConstantTableWords({{"s", kFloat4Set, 2, 3, shape, {}}},
                                                   0xFFFE0300u, "vs_3_0")),
                 contents),
            nullptr);
  EXPECT_EQ(contents.constants.at(0).members.at(1).registerIndex, 3u);
  EXPECT_EQ(contents.constants.at(0).members.at(1).registerSet, D3DX::RegisterSetKind::Float4);
}

// Each part of a struct's type the reader follows must lie inside the table, and the types
// may not nest without end (a type that names itself) or multiply past any register file.
TEST(ConstantTableReaderTest, MemberTypesThatLeaveTheTableAreRefusedWithAReason) {
  using namespace ConstantTableWriter;
  const TypeShape shape{kStruct, kVoidType, 1, 4, 1, {{"a", {kVector, kFloatType, 1, 4, 1, {}}}}};
  const std::vector<uint32_t> table =
      ConstantTableWords({{"s", kFloat4Set, 0, 1, shape, {}}}, 0xFFFE0300u, "vs_3_0");
  // Byte offsets in the table (after its "CTAB" mark) as words of `table`.
  const auto word = [](uint32_t offset) { return size_t(1 + offset / 4); };
  const uint32_t type = table[word(28 + 12)];
  const uint32_t member = table[word(type + 12)];
  struct Case {
    const char* name;
    size_t at;
    uint32_t value;
    const char* reason;
  };
  const Case cases[] = {
      {"members past the table", word(type + 12), 0x10000,
       "a struct's members lie outside the table"},
      {"a member's name past the table", word(member), 0x10000,
       "a member's name lies outside the table"},
      {"a member's type past the table", word(member + 4), 0x10000,
       "a constant's type lies outside the table"},
      {"a type that is its own member's", word(member + 4), type, "structs nest deeper than 16"},
      {"more members than any table holds", word(type + 8), 1 | 0xFFFFu << 16,
       "the structs have more than 4096 members"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<uint32_t> bad = table;
    bad.at(c.at) = c.value;
    D3DX::ConstantTableContents contents;
    const char* reason = Read(ProgramOfTable(bad), contents);
    EXPECT_STREQ(reason, c.reason);
  }
}

// struct { float4 a; float2 b; } q[2] in c4..c7 and a float4 k in c8: members and elements
// by path and under a parent, and the struct's values written member after member, element
// after element (the documented order; Wine's D3DX writes the second element over the first).
TEST_F(ConstantTableTest, StructsAreWrittenMemberAfterMember) {
  using namespace ConstantTableWriter;
  const TypeShape pair{
      kStruct,
      kVoidType,
      1,
      6,
      2,
      {{"a", {kVector, kFloatType, 1, 4, 1, {}}}, {"b", {kVector, kFloatType, 1, 2, 1, {}}}}};
  const std::vector<uint32_t> words = ProgramOfTable(
      ConstantTableWords({{"q", kFloat4Set, 4, 4, pair, {}},
                          {"k", kFloat4Set, 8, 1, {kVector, kFloatType, 1, 4, 1, {}}, {}}},
                         0xFFFE0300u, "vs_3_0"));
  std::vector<uint8_t> bytes(words.size() * 4);
  std::memcpy(bytes.data(), words.data(), bytes.size());
  ID3DXConstantTable* table = Table(bytes);
  const D3DXHANDLE q = table->GetConstantByName(nullptr, "q");
  const D3DXHANDLE second = table->GetConstantByName(nullptr, "q[1]");
  const D3DXHANDLE b = table->GetConstantByName(nullptr, "q[1].b");
  ASSERT_NE(b, nullptr);
  EXPECT_EQ(table->GetConstant(q, 1), second);
  EXPECT_EQ(table->GetConstantElement(q, 1), second);
  EXPECT_EQ(table->GetConstantByName(second, "b"), b);
  EXPECT_EQ(table->GetConstant(second, 1), b);
  for (const char* none : {"q.a", "q[1].c", "q[1]b", "q[2].a", "q[1].b.x", "k.a", "q[1]."})
    EXPECT_EQ(table->GetConstantByName(nullptr, none), nullptr) << none;
  D3DXCONSTANT_DESC description{};
  UINT count = 1;
  ASSERT_EQ(table->GetConstantDesc(b, &description, &count), D3D_OK);
  EXPECT_STREQ(description.Name, "b");
  EXPECT_EQ(description.RegisterIndex, 7u);

  const float values[12] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12};
  const D3DXMATRIX matrix(1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16);
  const D3DXVECTOR4 vector(1, 2, 3, 4);
  TestSeam::RecordDeviceCalls(true);
  ASSERT_EQ(table->SetFloatArray(device, q, values, 12), D3D_OK);
  ASSERT_EQ(table->SetFloatArray(device, q, values, 11), D3D_OK);  // the first element only
  ASSERT_EQ(table->SetMatrix(device, second, &matrix), D3D_OK);
  ASSERT_EQ(table->SetVector(device, q, &vector), D3D_OK);  // as D3DX: writes nothing
  EXPECT_EQ(CallsStartingWith("SetVertexShaderConstantF"),
            (std::vector<std::string>{"SetVertexShaderConstantF(4, {1, 2, 3, 4}, 1)",
                                      "SetVertexShaderConstantF(5, {5, 6, 0, 0}, 1)",
                                      "SetVertexShaderConstantF(6, {7, 8, 9, 10}, 1)",
                                      "SetVertexShaderConstantF(7, {11, 12, 0, 0}, 1)",
                                      "SetVertexShaderConstantF(4, {1, 2, 3, 4}, 1)",
                                      "SetVertexShaderConstantF(5, {5, 6, 0, 0}, 1)",
                                      "SetVertexShaderConstantF(6, {1, 2, 3, 4}, 1)",
                                      "SetVertexShaderConstantF(7, {5, 6, 0, 0}, 1)"}));
}

}  // namespace
