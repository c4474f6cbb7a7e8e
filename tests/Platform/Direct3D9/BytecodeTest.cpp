// Direct3D 9 bytecode through the stand-in: damaged programs are refused with
// their reason, and small programs, one per instruction family, draw the pixels
// Direct3D 9 would.
#include "tests/support/TestDevice.h"

#include "Platform/Direct3D9/BytecodeToGlsl.h"
#include "tests/support/BytecodeCases.h"

#include <cmath>
#include <cstring>

using namespace D3dTest;
using namespace ShaderTokens;
using namespace Direct3D9::Bytecode;

namespace {

std::string TranslationRefusal(const std::vector<uint32_t>& tokens) {
  Direct3D9::GlslProgram glsl;
  return Direct3D9::TranslateBytecode(tokens.data(), tokens.size() * 4, glsl);
}

// A ps_3_0 that writes c0 to the colour.
Code ColorProgram() { return Code::Pixel(3, 0).Op(kMov, {Dst(kColorOut, 0), Src(kConst, 0)}); }

TEST(BytecodeCheck, DamagedProgramsAreRefusedWithTheirReason) {
  const std::vector<uint32_t> whole = ColorProgram().Tokens();
  std::vector<uint32_t> lengthTooShort = whole, lengthTooLong = whole;
  lengthTooShort[1] = kMov | (1u << 24);  // one operand token counted of two
  lengthTooLong[1] = kMov | (3u << 24);
  lengthTooLong.insert(lengthTooLong.begin() + 4, Src(kConst, 1));
  std::vector<uint32_t> predicated = whole;
  predicated[1] |= 1u << 28;
  const Code vertexWithoutPosition = Code::Vertex(3, 0)
                                         .Dcl(kTexcoordUsage, 0, Dst(kOutput, 0))
                                         .Op(kMov, {Dst(kOutput, 0), Src(kConst, 0)});

  struct Case {
    const char* reason;
    std::vector<uint32_t> tokens;
  };
  const Case cases[] = {
      {"no version token", {0x12345678u, 0x0000FFFFu}},
      {"shader model 1.1 is not translated (2.0, 2.x and 3.0 are)", {0xFFFE0101u, 0x0000FFFFu}},
      {"no end token inside the program's bytes", {whole.begin(), whole.end() - 1}},
      {"an instruction runs past the program's end", {whole.begin(), whole.end() - 2}},
      {"mov: its length leaves out an operand", lengthTooShort},
      {"mov: an instruction's length does not match its operands", lengthTooLong},
      {"a comment runs past the program's end", {0xFFFF0300u, 0xFFFEu | (4u << 16), 1, 0x0000FFFF}},
      {"a parameter token where an instruction should be",
       {0xFFFF0300u, Src(kConst, 0), 0x0000FFFFu}},
      {"add: c40 is beyond the model's registers",
       Code::Pixel(2, 0)
           .Op(kAdd, {Dst(kColorOut, 0), Src(kConst, 0), Src(kConst, 40)})
           .Tokens()},
      {"mov: r32 is beyond the model's registers",
       Code::Pixel(3, 0).Op(kMov, {Dst(kTemp, 32), Src(kConst, 0)}).Tokens()},
      {"mov: reads a register no dcl declared",
       Code::Pixel(3, 0).Op(kMov, {Dst(kColorOut, 0), Src(kInput, 0)}).Tokens()},
      {"mov: writes a register no dcl declared",
       Code::Vertex(3, 0).Op(kMov, {Dst(kOutput, 0), Src(kConst, 0)}).Tokens()},
      {"texld: reads a register no dcl declared",
       Code::Pixel(2, 0)
           .Dcl(0, 0, Dst(kTexture, 0))
           .Op(kTex, {Dst(kTemp, 0), Src(kTexture, 0), Src(kSampler, 0)})
           .Tokens()},
      {"unsupported instruction texldd",
       Code::Pixel(3, 0).Op(kTexLdd, {Dst(kTemp, 0), 0, 0, 0, 0}).Tokens()},
      {"unsupported instruction call", Code::Vertex(3, 0).Op(kCall, {0}).Tokens()},
      {"unknown instruction 200", Code::Vertex(3, 0).Op(200, {}).Tokens()},
      {"predicated instruction mov", predicated},
      {"dcl: cube textures are not drawn",
       Code::Pixel(3, 0).DclSampler(0, kSamplerCube).Tokens()},
      {"dcl: volume textures are not drawn",
       Code::Pixel(3, 0).DclSampler(0, kSamplerVolume).Tokens()},
      {"dcl: vertex textures are not drawn", Code::Vertex(3, 0).DclSampler(0).Tokens()},
      {"endif: endif without if", Code::Pixel(3, 0).Op(kEndIf, {}).Tokens()},
      {"a loop or conditional is not closed",
       Code::Pixel(3, 0).Defb(0, true).Op(kIf, {Src(kConstBool, 0)}).Tokens()},
      {"break: break outside a loop", Code::Pixel(3, 0).Op(kBreak, {}).Tokens()},
      {"add: reads aL outside a loop",
       Code::Pixel(3, 0)
           .Op(kAdd, {Dst(kTemp, 0), Src(kConst, 0), Src(kConst, 1, "xyzw", 0, true),
                      RegisterBits(kLoopCounter, 0)})
           .Tokens()},
      {"mov: relative addressing of a register other than a float constant",
       Code::Vertex(3, 0)
           .Op(kMov, {Dst(kTemp, 0), Src(kTemp, 1, "xyzw", 0, true), RegisterBits(kAddress, 0)})
           .Tokens()},
      {"lit: a vertex program's instruction",
       Code::Pixel(3, 0).Op(kLit, {Dst(kTemp, 0), Src(kConst, 0)}).Tokens()},
      {"mov: writes a register it may not write",
       Code::Pixel(3, 0).Op(kMov, {Dst(kConst, 0), Src(kTemp, 0)}).Tokens()},
      {"mov: an unknown register type",  // types run to 19; the fields hold up to 31
       Code::Pixel(3, 0).Op(kMov, {Dst(kTemp, 0), Src(25, 0)}).Tokens()},
      {"mov: an empty write mask",
       Code::Pixel(3, 0).Op(kMov, {Dst(kTemp, 0, ""), Src(kConst, 0)}).Tokens()},
      {"the program writes no position", vertexWithoutPosition.Tokens()},
      {"rep: blocks nest too deep",
       [] {
         Code code = Code::Pixel(3, 0).Defi(0, 1, 0, 0, 0);
         for (int i = 0; i < 5; ++i) code.Op(kRep, {Src(kConstInt, 0)});
         return code.Tokens();
       }()},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.reason);
    EXPECT_EQ(TranslationRefusal(c.tokens), c.reason);
  }
  EXPECT_EQ(TranslationRefusal(whole), "");
}

// Each opcode's row is whole for its readers: every row the checker takes has a way to be
// translated, a pattern names only sources the opcode has, and every mnemonic the
// assembler writes leads back to its own row.
TEST(OpcodeTable, EachRowIsWholeForItsReaders) {
  using ShaderBytecode::Emitter;
  for (uint32_t number = 0; number <= 0xFFFF; ++number) {
    const ShaderBytecode::OpcodeRow* row = ShaderBytecode::FindOpcode(uint16_t(number));
    if (row == nullptr) continue;
    SCOPED_TRACE(row->mnemonic);
    EXPECT_EQ(row->opcode, number);
    if (row->assembled) {
      EXPECT_EQ(ShaderBytecode::FindMnemonic(row->mnemonic), row);
    }
    const bool writesNothing =
        row->opcode == kNop || row->layout != ShaderBytecode::OperandLayout::Plain;
    if (row->read) {
      EXPECT_EQ(row->emitter == Emitter::None, writesNothing);
    }
    const bool patterned = row->emitter == Emitter::Vector || row->emitter == Emitter::Scalar ||
                           row->emitter == Emitter::Matrix;
    EXPECT_EQ(row->glsl[0] != '\0', patterned);
    EXPECT_EQ(row->emitter == Emitter::Matrix, row->matrixRows > 0);
    for (const char* at = std::strchr(row->glsl, '$'); at; at = std::strchr(at + 1, '$'))
      EXPECT_LT(at[1] - 'a', int(ShaderBytecode::SourceCount(row->opcode, 3))) << at;
  }
  EXPECT_EQ(ShaderBytecode::FindMnemonic("ifc"), nullptr);  // written as if_gt and the like
}

// A register's assembly name depends on the program's stage and model where the format
// gives one register type two names; the translated GLSL and the checker's reasons use it.
TEST(RegisterNames, FollowTheProgramsStageAndModel) {
  using ShaderBytecode::RegisterName;
  using Type = ShaderBytecode::RegisterType;
  struct Case {
    bool isPixel;
    uint8_t major;
    Type type;
    uint32_t number;
    const char* name;
  };
  const Case cases[] = {
      {false, 3, Type::AddressOrTexture, 0, "a0"},
      {true, 2, Type::AddressOrTexture, 3, "t3"},
      {false, 2, Type::Output, 1, "oT1"},
      {false, 3, Type::Output, 1, "o1"},
      {false, 2, Type::RasterizerOut, 1, "oFog"},
      {false, 2, Type::RasterizerOut, 3, "oRast3"},
      {true, 3, Type::Misc, 1, "vFace"},
      {true, 3, Type::Const3, 5, "c4101"},
      {true, 3, Type::Loop, 0, "aL"},
      {true, 3, Type::ColorOut, 2, "oC2"},
  };
  for (const Case& c : cases) EXPECT_EQ(RegisterName(c.isPixel, c.major, c.type, c.number), c.name);
}

// The walk meets each comment and instruction once, in order, with the tokens after it;
// a visitor that stops it ends it there.
TEST(ProgramWalk, MeetsEachStepInOrderUntilTheVisitorStops) {
  const std::vector<uint32_t> tokens =
      Code::Pixel(3, 0).Comment({7, 8}).Op(kMov, {Dst(kColorOut, 0), Src(kConst, 0)}).Tokens();
  std::vector<std::pair<size_t, size_t>> steps;
  auto record = [&](const ShaderBytecode::Step& step) {
    steps.emplace_back(step.at, step.length);
    return true;
  };
  const ShaderBytecode::Walk walk =
      ShaderBytecode::WalkProgram(tokens.data(), tokens.size() * 4, record);
  EXPECT_EQ(walk.end, ShaderBytecode::WalkEnd::EndToken);
  EXPECT_EQ(walk.tokenCount, tokens.size());
  EXPECT_EQ(steps, (std::vector<std::pair<size_t, size_t>>{{1, 2}, {4, 2}}));
  const auto stopAtComment = [](const ShaderBytecode::Step& step) { return !step.IsComment(); };
  const ShaderBytecode::Walk stopped =
      ShaderBytecode::WalkProgram(tokens.data(), tokens.size() * 4, stopAtComment);
  EXPECT_EQ(stopped.end, ShaderBytecode::WalkEnd::Stopped);
  EXPECT_EQ(stopped.tokenCount, 0u);
}

// A program's comments (its constant table among them) are skipped, whatever they hold.
TEST(BytecodeCheck, CommentsAreSkipped) {
  const Code code = Code::Pixel(3, 0)
                        .Comment({0x42415443u, 0xFFFFu, 0x80000000u})
                        .Op(kMov, {Dst(kColorOut, 0), Src(kConst, 0)});
  EXPECT_EQ(TranslationRefusal(code.Tokens()), "");
}

// vFace is declared without a mask; any dcl without one declares all four components.
TEST(BytecodeCheck, ADeclarationWithoutAMaskDeclaresAllFourComponents) {
  const std::vector<uint32_t> tokens = Code::Pixel(3, 0)
                                           .Dcl(kTexcoordUsage, 0, Dst(kInput, 0, ""))
                                           .Op(kMov, {Dst(kColorOut, 0), Src(kInput, 0)})
                                           .Tokens();
  Direct3D9::GlslProgram glsl;
  ASSERT_EQ(Direct3D9::TranslateBytecode(tokens.data(), tokens.size() * 4, glsl), "");
  EXPECT_NE(glsl.text.find("v0.xyzw = shd_texcoord0.xyzw;"), std::string::npos) << glsl.text;
}

// Which inputs are D3DCOLORs is a constant of the text, none as translated, so that GL
// resolves each input's component order when it compiles a variant, not per vertex.
TEST(BytecodeCheck, TheColourInputsAreAConstantEachVariantNames) {
  const std::vector<uint32_t> tokens = Code::Vertex(3, 0)
                                           .Dcl(kColorUsage, 0, Dst(kInput, 1))
                                           .Dcl(kPositionUsage, 0, Dst(kOutput, 0))
                                           .Op(kMov, {Dst(kOutput, 0), Src(kInput, 1)})
                                           .Tokens();
  Direct3D9::GlslProgram glsl;
  ASSERT_EQ(Direct3D9::TranslateBytecode(tokens.data(), tokens.size() * 4, glsl), "");
  const std::string none = "const uint shd_color_inputs = 0u;";
  EXPECT_NE(glsl.text.find(none), std::string::npos) << glsl.text;
  EXPECT_EQ(glsl.text.find("uniform uint shd_color_inputs"), std::string::npos) << glsl.text;
  const std::string variant = Direct3D9::WithColorInputs(glsl.text, 2);
  EXPECT_NE(variant.find("const uint shd_color_inputs = 2u;"), std::string::npos) << variant;
  EXPECT_EQ(variant.find(none), std::string::npos) << variant;
}

// ---- Through the device --------------------------------------------------------

struct QuadVertex {
  float x, y, u, v;
};

class BytecodeTest : public DeviceTest {
 protected:
  void SetUp() override {
    DeviceTest::SetUp();
    TestSeam::RecordDeviceCalls(true);
    device->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
  }

  IDirect3DVertexShader9* VertexProgram(const Code& code) {
    void* block = ReadBlockOf(code.Bytes());
    IDirect3DVertexShader9* shader = nullptr;
    EXPECT_EQ(device->CreateVertexShader(static_cast<DWORD*>(block), &shader), D3D_OK)
        << ::testing::PrintToString(Refusals());
    std::free(block);
    return Keep(shader);
  }

  IDirect3DPixelShader9* PixelProgram(const Code& code) {
    void* block = ReadBlockOf(code.Bytes());
    IDirect3DPixelShader9* shader = nullptr;
    EXPECT_EQ(device->CreatePixelShader(static_cast<DWORD*>(block), &shader), D3D_OK)
        << ::testing::PrintToString(Refusals());
    std::free(block);
    return Keep(shader);
  }

  // The whole target, u from 0 at the left to 1 at the right, v from 0 at the top.
  void DrawQuad(const Code& pixel, const Code& vertex = PassThroughVertexProgram()) {
    ASSERT_EQ(device->Clear(0, nullptr, D3DCLEAR_TARGET, D3DCOLOR_XRGB(0, 0, 255), 1.0f, 0),
              D3D_OK);
    device->SetVertexShader(VertexProgram(vertex));
    device->SetPixelShader(PixelProgram(pixel));
    device->SetVertexDeclaration(Declaration(kSpriteLayout));
    const std::vector<QuadVertex> quad = {
        {-1, 1, 0, 0}, {1, 1, 1, 0}, {-1, -1, 0, 1}, {1, -1, 1, 1}};
    device->SetStreamSource(0, VertexBuffer(quad), 0, sizeof(QuadVertex));
    ASSERT_EQ(device->DrawPrimitive(D3DPT_TRIANGLESTRIP, 0, 2), D3D_OK)
        << ::testing::PrintToString(Refusals());
  }
};

TEST_F(BytecodeTest, ADamagedProgramIsRefusedByTheDeviceWithItsReason) {
  IDirect3DPixelShader9* pixel = nullptr;
  IDirect3DVertexShader9* vertex = nullptr;
  const std::vector<uint32_t> tokens = ColorProgram().Tokens();
  const std::vector<uint32_t> cut(tokens.begin(), tokens.end() - 1);
  std::vector<uint8_t> bytes(cut.size() * 4);
  std::memcpy(bytes.data(), cut.data(), bytes.size());
  void* block = ReadBlockOf(bytes);
  EXPECT_EQ(device->CreatePixelShader(static_cast<DWORD*>(block), &pixel), D3DERR_INVALIDCALL);
  std::free(block);
  block = ReadBlockOf(ColorProgram().Bytes());
  EXPECT_EQ(device->CreateVertexShader(static_cast<DWORD*>(block), &vertex), D3DERR_INVALIDCALL);
  std::free(block);
  EXPECT_EQ(pixel, nullptr);
  EXPECT_EQ(vertex, nullptr);
  // The checker's sentence is the whole reason, as written.
  EXPECT_EQ(Refusals(), (std::vector<std::string>{
                            "refused CreatePixelShader: no end token inside the program's bytes",
                            RefusalLine("CreateVertexShader", Refusal::ProgramOfOtherKind)}));
}

TEST_F(BytecodeTest, EachInstructionFamilyDrawsWhatDirect3DComputes) {
  IDirect3DTexture9* texture = Texture(2, 2, BytecodeCases::kFourColors);
  device->SetSamplerState(0, D3DSAMP_MINFILTER, D3DTEXF_POINT);
  device->SetSamplerState(0, D3DSAMP_MAGFILTER, D3DTEXF_POINT);
  device->SetSamplerState(0, D3DSAMP_MIPFILTER, D3DTEXF_NONE);
  device->SetTexture(0, texture);
  for (const BytecodeCases::DrawCase& c : BytecodeCases::DrawCases()) {
    SCOPED_TRACE(c.family);
    if (!c.pixelRegisters.empty())
      device->SetPixelShaderConstantF(0, c.pixelRegisters.data(),
                                      UINT(c.pixelRegisters.size() / 4));
    DrawQuad(c.program, c.vertex);
    ExpectColor(BackBuffer(), int(kSize / 2), int(kSize / 2),
                {c.expected[0], c.expected[1], c.expected[2]});
  }
}

Code Pixel3() { return Code::Pixel(3, 0); }
using BytecodeCases::Level;

// Registers a program does not define are the device's; its own definitions win.
TEST_F(BytecodeTest, DefinitionsOverrideTheDevicesRegisters) {
  const float registers[2][4] = {{1, 0, 0, 1}, {0, 1, 0, 1}};
  ASSERT_EQ(device->SetPixelShaderConstantF(0, registers[0], 2), D3D_OK);
  DrawQuad(Pixel3()
               .Def(1, 0.0f, 0.0f, 1.0f, 1.0f)
               .Op(kAdd, {Dst(kColorOut, 0), Src(kConst, 0), Src(kConst, 1)}));
  ExpectColor(BackBuffer(), 10, 10, {255, 0, 255});
}

// Direct3D 9 puts pixel centres on integer coordinates: across a target of 64
// pixels, pixel i reads u = i / 64 exactly, where GL's own centres would read
// (i + 0.5) / 64. frc(u * 64 + 1/4) shows it as a quarter against three: the
// shift is exactly half a pixel, as the real API's (a little less would sample
// a texel boundary unevenly, and the logo's edges differed by 2 to 6 levels).
TEST_F(BytecodeTest, PixelCentresLieWhereDirect3DPutsThem) {
  DrawQuad(Pixel3()
               .Dcl(kTexcoordUsage, 0, Dst(kInput, 0))
               .Def(0, 64.0f, 64.0f, 0.0f, 0.0f)
               .Def(1, 0.25f, 0.25f, 0.0f, 0.0f)
               .Op(kMad, {Dst(kTemp, 0), Src(kInput, 0), Src(kConst, 0), Src(kConst, 1)})
               .Op(kFrc, {Dst(kTemp, 0, "xy"), Src(kTemp, 0)})
               .Op(kMov, {Dst(kTemp, 0, "zw"), Src(kConst, 0, "z")})
               .Op(kMov, {Dst(kColorOut, 0), Src(kTemp, 0)}));
  const Automation::Image image = BackBuffer();
  for (int at : {0, 17, 63}) ExpectColor(image, at, at, {Level(0.25), Level(0.25), 0}, 1);
}

// vPos counts pixels from the top-left one, at 0; vFace is positive on front faces.
TEST_F(BytecodeTest, PositionAndFaceRegistersReadAsOnDirect3D) {
  DrawQuad(Pixel3()
               .Op(kDcl, {0x80000000u, Dst(kMisc, 0, "xy")})
               .Op(kDcl, {0x80000000u, Dst(kMisc, 1)})
               .Def(0, 1.0f / 64.0f, 1.0f / 64.0f, 0.0f, 0.0f)
               .Op(kMul, {Dst(kTemp, 0, "xy"), Src(kMisc, 0), Src(kConst, 0)})
               .Op(kMov, {Dst(kTemp, 0, "zw"), Src(kMisc, 1, "x")})
               .Op(kMov, {Dst(kColorOut, 0), Src(kTemp, 0)}));
  ExpectColor(BackBuffer(), 16, 48, {Level(16.0 / 64), Level(48.0 / 64), 255});
}

// dsx and dsy: u grows by 1/64 a pixel to the right, v by 1/64 a pixel down.
TEST_F(BytecodeTest, DerivativesFollowDirect3DsAxes) {
  DrawQuad(Pixel3()
               .Dcl(kTexcoordUsage, 0, Dst(kInput, 0))
               .Def(0, 32.0f, 32.0f, 0.0f, 0.0f)
               .Op(kDsx, {Dst(kTemp, 0, "x"), Src(kInput, 0, "x")})
               .Op(kDsy, {Dst(kTemp, 0, "y"), Src(kInput, 0, "y")})
               .Op(kMul, {Dst(kTemp, 0, "xy"), Src(kTemp, 0), Src(kConst, 0)})
               .Op(kMov, {Dst(kTemp, 0, "zw"), Src(kConst, 0, "z")})
               .Op(kMov, {Dst(kColorOut, 0), Src(kTemp, 0)}));
  ExpectColor(BackBuffer(), 20, 20, {Level(0.5), Level(0.5), 0});
}

// vs_3_0 packs TEXCOORD0 and TEXCOORD1 into one register, the ps_3_0 reads them from
// two: each semantic carries its own components whatever register holds them.
TEST_F(BytecodeTest, OutputsMeetInputsBySemanticNotByRegister) {
  const Code vertex = Code::Vertex(3, 0)
                          .Dcl(kPositionUsage, 0, Dst(kInput, 0))
                          .Dcl(kPositionUsage, 0, Dst(kOutput, 0))
                          .Dcl(kTexcoordUsage, 0, Dst(kOutput, 1, "xy"))
                          .Dcl(kTexcoordUsage, 1, Dst(kOutput, 1, "zw"))
                          .Def(0, 0.25f, 0.5f, 0.75f, 1.0f)
                          .Op(kMov, {Dst(kOutput, 0), Src(kInput, 0)})
                          .Op(kMov, {Dst(kOutput, 1), Src(kConst, 0)});
  const Code pixel = Pixel3()
                         .Dcl(kTexcoordUsage, 1, Dst(kInput, 0, "xy"))
                         .Dcl(kTexcoordUsage, 0, Dst(kInput, 1, "xy"))
                         .Op(kMov, {Dst(kTemp, 0, "xy"), Src(kInput, 0)})
                         .Op(kMov, {Dst(kTemp, 0, "zw"), Src(kInput, 1, "x")})
                         .Op(kMov, {Dst(kColorOut, 0), Src(kTemp, 0)});
  DrawQuad(pixel, vertex);
  ExpectColor(BackBuffer(), 32, 32, {Level(0.75), 255, Level(0.25)});
}

// texkill discards where any tested component is negative: the left half.
TEST_F(BytecodeTest, TexkillDiscardsThePixel) {
  DrawQuad(Pixel3()
               .Dcl(kTexcoordUsage, 0, Dst(kInput, 0))
               .Def(0, -0.5f, 0.0f, 0.0f, 0.0f)
               .Def(1, 1.0f, 1.0f, 0.0f, 1.0f)
               .Op(kAdd, {Dst(kTemp, 0), Src(kInput, 0, "x"), Src(kConst, 0, "x")})
               .Op(kTexKill, {Dst(kTemp, 0)})
               .Op(kMov, {Dst(kColorOut, 0), Src(kConst, 1)}));
  const Automation::Image image = BackBuffer();
  ExpectColor(image, 10, 32, {0, 0, 255});
  ExpectColor(image, 54, 32, {255, 255, 0});
}

// Shader model 2: a vs_2_0 transforms by registers the device holds (m4x4 with
// SetVertexShaderConstantF) and passes a D3DCOLOR vertex colour and a texture
// coordinate through oD0 and oT0; the ps_2_0 reads them as v0 and t0.
TEST_F(BytecodeTest, ShaderModel2ProgramsLinkColoursAndCoordinatesAndReadDeviceRegisters) {
  struct ColoredVertex {
    float x, y;
    D3DCOLOR color;
  };
  const D3DVERTEXELEMENT9 layout[] = {
      {0, 0, D3DDECLTYPE_FLOAT2, D3DDECLMETHOD_DEFAULT, D3DDECLUSAGE_POSITION, 0},
      {0, 8, D3DDECLTYPE_D3DCOLOR, D3DDECLMETHOD_DEFAULT, D3DDECLUSAGE_COLOR, 0},
      D3DDECL_END()};
  const Code vertex = Code::Vertex(2, 0)
                          .Dcl(kPositionUsage, 0, Dst(kInput, 0))
                          .Dcl(kColorUsage, 0, Dst(kInput, 1))
                          .Op(kM4x4, {Dst(kRasterizerOut, 0), Src(kInput, 0), Src(kConst, 4)})
                          .Op(kMov, {Dst(kAttributeOut, 0), Src(kInput, 1)})
                          .Op(kMov, {Dst(kOutput, 0), Src(kConst, 8)});
  const Code pixel = Code::Pixel(2, 0)
                         .Dcl(0, 0, Dst(kInput, 0))
                         .Dcl(0, 0, Dst(kTexture, 0))
                         .Op(kAdd, {Dst(kColorOut, 0), Src(kInput, 0), Src(kTexture, 0)});
  // Rows of a matrix that halves x and y: the quad covers the middle half.
  const float registers[5][4] = {
      {0.5f, 0, 0, 0}, {0, 0.5f, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}, {0, 0, 0.25f, 0}};
  ASSERT_EQ(device->SetVertexShaderConstantF(4, registers[0], 5), D3D_OK);
  ASSERT_EQ(device->Clear(0, nullptr, D3DCLEAR_TARGET, D3DCOLOR_XRGB(0, 0, 0), 1.0f, 0), D3D_OK);
  device->SetVertexShader(VertexProgram(vertex));
  device->SetPixelShader(PixelProgram(pixel));
  device->SetVertexDeclaration(Declaration(layout));
  const D3DCOLOR red = D3DCOLOR_XRGB(255, 0, 0);
  const std::vector<ColoredVertex> quad = {{-1, 1, red}, {1, 1, red}, {-1, -1, red}, {1, -1, red}};
  device->SetStreamSource(0, VertexBuffer(quad), 0, sizeof(ColoredVertex));
  ASSERT_EQ(device->DrawPrimitive(D3DPT_TRIANGLESTRIP, 0, 2), D3D_OK)
      << ::testing::PrintToString(Refusals());
  const Automation::Image image = BackBuffer();
  ExpectColor(image, 32, 32, {255, 0, Level(0.25)});
  ExpectColor(image, 4, 4, {0, 0, 0});
}

}  // namespace
