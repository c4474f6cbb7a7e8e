// What tests/Platform/Win32/Conformance.cpp judges against the real API under Wine, here where no
// Wine runs (the sanitizer suite): the integer and boolean registers and the flow control
// that reads them, vertex inputs matched by semantic, and Clear's rectangles.
#include "tests/support/BytecodeCases.h"
#include "tests/support/TestDevice.h"

#include <type_traits>

namespace {

using namespace D3dTest;
using namespace ShaderTokens;
using namespace Direct3D9::Bytecode;

// Builds small shader programs as bytecode, draws a quad with them over a target cleared to grey
// and compares one pixel of the back buffer with a colour worked out by hand. Draw does the whole
// round: it lays out the vertices, turns both programs into shaders through Program, binds
// everything and returns the draw's own result, so a refused draw can be expected as well. The
// free functions below put together the vertex and pixel programs that the tests share. Device
// registers set before a Draw stay for the later ones, so the steps inside a test depend on their
// order. Other tests call the device without drawing and judge its return codes, its list of
// refusals or the values it gives back.
class ConformanceTest : public DeviceTest {
 protected:
  void SetUp() override {
    DeviceTest::SetUp();
    TestSeam::RecordDeviceCalls(true);
    // With culling off, the pixel checks do not depend on the winding of the strip's triangles.
    device->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
  }

  // The type asked for picks the creation call. The token block is freed before the shader is
  // used, so a created shader must not still point into it.
  template <class Shader>
  Shader* Program(const Code& code) {
    void* block = ReadBlockOf(code.Bytes());
    Shader* shader = nullptr;
    HRESULT result;
    // The branch must be chosen at compile time: `&shader` has the pointer type of only one of the
    // two calls, so the other would not compile.
    if constexpr (std::is_same_v<Shader, IDirect3DVertexShader9>)
      result = device->CreateVertexShader(static_cast<DWORD*>(block), &shader);
    else
      result = device->CreatePixelShader(static_cast<DWORD*>(block), &shader);
    // An ASSERT needs a function returning void, so a failure is recorded here and the caller goes
    // on with a null shader.
    EXPECT_EQ(result, D3D_OK) << ::testing::PrintToString(Refusals());
    std::free(block);
    return Keep(shader);
  }

  // The quad over the whole target, each corner a float2 position followed by `extra`;
  // the draw's result.
  HRESULT Draw(const Code& vertex, const Code& pixel,
               const std::vector<D3DVERTEXELEMENT9>& elements, const std::vector<uint8_t>& extra) {
    std::vector<uint8_t> vertices;
    const float corners[4][2] = {{-1, 1}, {1, 1}, {-1, -1}, {1, -1}};
    for (const auto& corner : corners) {
      const uint8_t* bytes = reinterpret_cast<const uint8_t*>(corner);
      // Two floats make the 8 bytes. `extra` is the same at all four corners, so interpolation
      // leaves it constant and one pixel is enough to judge it.
      vertices.insert(vertices.end(), bytes, bytes + 8);
      vertices.insert(vertices.end(), extra.begin(), extra.end());
    }
    // The position takes bytes 0 to 7, so offsets in `elements` start at 8. A FLOAT2 reaches the
    // shader as (x, y, 0, 1), which a program can move straight to its position output.
    std::vector<D3DVERTEXELEMENT9> ended = {
        {0, 0, D3DDECLTYPE_FLOAT2, D3DDECLMETHOD_DEFAULT, D3DDECLUSAGE_POSITION, 0}};
    ended.insert(ended.end(), elements.begin(), elements.end());
    ended.push_back(D3DDECL_END());
    // Only the colour is cleared. The quad lies at z 0, so with the default LESSEQUAL test it
    // still passes over the depth an earlier quad left.
    device->Clear(0, nullptr, D3DCLEAR_TARGET, D3DCOLOR_XRGB(64, 64, 64), 1.0f, 0);
    device->SetVertexShader(Program<IDirect3DVertexShader9>(vertex));
    device->SetPixelShader(Program<IDirect3DPixelShader9>(pixel));
    device->SetVertexDeclaration(Declaration(ended.data()));
    device->SetStreamSource(0, VertexBuffer(vertices), 0, UINT(8 + extra.size()));
    return device->DrawPrimitive(D3DPT_TRIANGLESTRIP, 0, 2);
  }
  HRESULT Draw(const Code& vertex, const Code& pixel) { return Draw(vertex, pixel, {}, {}); }
};

// vs_3_0 placing the quad and handing r0 over as TEXCOORD0, and the ps_3_0 showing it.
Code Vertex3(const Code& body) {
  // Appends to a copy, so `body` stays as it was. It must already declare v0, o0 and o1, as
  // Vertex3Start does, and must have written r0, which the last move reads.
  return Code(body)
      .Op(kMov, {Dst(kOutput, 0), Src(kInput, 0)})
      .Op(kMov, {Dst(kOutput, 1), Src(kTemp, 0)});
}
// Model 3 outputs have no fixed meaning, so each is declared: o0 is the position and o1 is
// TEXCOORD0.
Code Vertex3Start() {
  return Code::Vertex(3, 0)
      .Dcl(kPositionUsage, 0, Dst(kInput, 0))
      .Dcl(kPositionUsage, 0, Dst(kOutput, 0))
      .Dcl(kTexcoordUsage, 0, Dst(kOutput, 1));
}
// The stages are joined by semantic and not by register number: the vertex program's o1 arrives
// here in v0 because both are declared TEXCOORD0.
Code ShowTexcoord() {
  return Code::Pixel(3, 0)
      .Dcl(kTexcoordUsage, 0, Dst(kInput, 0))
      .Op(kMov, {Dst(kColorOut, 0), Src(kInput, 0)});
}
// Vertex3 reads r0, so something has to be written there; the position is the one input at hand.
Code PassPosition() { return Vertex3(Vertex3Start().Op(kMov, {Dst(kTemp, 0), Src(kInput, 0)})); }

TEST_F(ConformanceTest, StaticFlowControlReadsTheDevicesIntegerAndBooleanRegisters) {
  using BytecodeCases::DeviceFlowProgram;
  // The first draw comes before any integer or boolean register is set, so it shows the program on
  // the device's starting values.
  EXPECT_EQ(Draw(PassPosition(), DeviceFlowProgram()), D3D_OK);
  ExpectColor(BackBuffer(), 32, 32, {0, 0, 191});
  // Each change reaches the same program at its next draw, and only the pixel stage's does.
  const int three[4] = {3, 0, 0, 0}, one[4] = {1, 0, 0, 0}, loop[4] = {1, 0, 1, 0};
  const BOOL on = TRUE;
  ASSERT_EQ(device->SetPixelShaderConstantI(0, three, 1), D3D_OK);
  ASSERT_EQ(device->SetPixelShaderConstantB(1, &on, 1), D3D_OK);
  // The stages keep separate registers. Were this count of 1 to reach the pixel stage's i0, red
  // would be 64 below and not 191.
  ASSERT_EQ(device->SetVertexShaderConstantI(0, one, 1), D3D_OK);
  EXPECT_EQ(Draw(PassPosition(), DeviceFlowProgram()), D3D_OK);
  ExpectColor(BackBuffer(), 32, 32, {191, 191, 0});
  ASSERT_EQ(device->SetPixelShaderConstantI(0, one, 1), D3D_OK);
  // A loop register holds count, start and step: one pass, counting from 0 by 1. Blue rises from 0
  // to 64 with it, while red falls from 191 to 64 as i0 goes from 3 to 1.
  ASSERT_EQ(device->SetPixelShaderConstantI(1, loop, 1), D3D_OK);
  EXPECT_EQ(Draw(PassPosition(), DeviceFlowProgram()), D3D_OK);
  ExpectColor(BackBuffer(), 32, 32, {64, 191, 64});
  // The program's own definitions win.
  EXPECT_EQ(Draw(PassPosition(), Code(DeviceFlowProgram()).Defi(0, 3, 0, 0, 0).Defb(1, false)),
            D3D_OK);
  // Red is back at 191 through the defined count of 3, and green is 0 through the defined false,
  // though the device still holds 1 and TRUE. i1 is not defined, so the device's loop still adds
  // its 64 to blue: 191 + 64 = 255.
  ExpectColor(BackBuffer(), 32, 32, {191, 0, 255});
}

TEST_F(ConformanceTest, IntegerAndBooleanRangesAreCutAtTheSixteenthRegister) {
  const int ints[8] = {1, 2, 3, 4, 5, 6, 7, 8};
  // A BOOL is an int, and the 7 must come back as 7, not turned into TRUE.
  const BOOL bools[2] = {7, 0};
  int intsBack[8] = {};
  BOOL boolsBack[2] = {};
  // Two registers from 15 on would be i15 and i16. The call succeeds but only i15 exists, so 1 to
  // 4 are kept and 5 to 8 dropped.
  EXPECT_EQ(device->SetVertexShaderConstantI(15, ints, 2), D3D_OK);
  EXPECT_EQ(device->GetVertexShaderConstantI(15, intsBack, 2), D3D_OK);
  EXPECT_EQ(std::vector<int>(intsBack, intsBack + 8), (std::vector<int>{1, 2, 3, 4, 0, 0, 0, 0}));
  EXPECT_EQ(device->SetPixelShaderConstantB(15, bools, 2), D3D_OK);
  EXPECT_EQ(device->GetPixelShaderConstantB(15, boolsBack, 1), D3D_OK);
  EXPECT_EQ(boolsBack[0], 7);
  // A range that starts at 16 has no register to cut down to, so it is refused instead.
  EXPECT_EQ(device->SetPixelShaderConstantI(16, ints, 1), D3DERR_INVALIDCALL);
  EXPECT_EQ(device->GetVertexShaderConstantB(16, boolsBack, 1), D3DERR_INVALIDCALL);
  EXPECT_EQ(device->SetVertexShaderConstantB(0, nullptr, 1), D3DERR_INVALIDCALL);
  float floatsBack[8] = {};
  // Float ranges are not cut: c223 is the pixel stage's last, and 223 + 2 passes the end, so the
  // whole call is refused though its start is valid.
  EXPECT_EQ(device->GetPixelShaderConstantF(223, floatsBack, 2), D3DERR_INVALIDCALL);
  // The full list is compared, in call order, so it also proves that the cut ranges above left no
  // refusal.
  EXPECT_EQ(Refusals(), (std::vector<std::string>{
                            RefusalLine("SetPixelShaderConstantI", Refusal::RegisterPast16th),
                            RefusalLine("GetVertexShaderConstantB", Refusal::RegisterPast16th),
                            RefusalLine("SetVertexShaderConstantB", Refusal::NullArgument),
                            RefusalLine("GetPixelShaderConstantF", Refusal::RegistersPastLast)}));
}

// A vertex program's relative read of a register it defines reads the definition; shader
// model 2's colour outputs arrive clamped.
TEST_F(ConformanceTest, VertexProgramsReadTheirDefinitionsRelativelyAndModel2ColoursAreClamped) {
  // If the relative read took this device value and not the definition, the pixel would be (64,
  // 191, 0).
  const float device5[4] = {0.25f, 0.75f, 0.0f, 1.0f};
  ASSERT_EQ(device->SetVertexShaderConstantF(5, device5, 1), D3D_OK);
  EXPECT_EQ(Draw(BytecodeCases::RelativeDefinitionProgram(), ShowTexcoord()), D3D_OK);
  ExpectColor(BackBuffer(), 32, 32, {191, 64, 0});

  // In model 2 the register type kOutput names the texture coordinates, not the general outputs it
  // names in Vertex3. The same constant goes to the colour and to the coordinate, so any
  // difference between them comes from the clamp.
  const Code vertex2 = Code::Vertex(2, 0)
                           .Dcl(kPositionUsage, 0, Dst(kInput, 0))
                           .Def(0, 3.0f, -1.0f, 0.5f, 1.0f)
                           .Op(kMov, {Dst(kRasterizerOut, 0), Src(kInput, 0)})
                           .Op(kMov, {Dst(kAttributeOut, 0), Src(kConst, 0)})
                           .Op(kMov, {Dst(kOutput, 0), Src(kConst, 0)});
  // 0.125 (colour + coordinate) + 0.25: the colour clamped to (1, 0, 0.5), the coordinate not
  // (unclamped, red would be 255 and green 0).
  EXPECT_EQ(Draw(vertex2,
                 Code::Pixel(2, 0)
                     .Dcl(0, 0, Dst(kInput, 0))
                     .Dcl(0, 0, Dst(kTexture, 0))
                     .Def(1, 0.125f, 0.125f, 0.125f, 0.125f)
                     .Def(2, 0.25f, 0.25f, 0.25f, 1.0f)
                     .Op(kAdd, {Dst(kTemp, 0), Src(kInput, 0), Src(kTexture, 0)})
                     .Op(kMad, {Dst(kColorOut, 0), Src(kTemp, 0), Src(kConst, 1), Src(kConst, 2)})),
            D3D_OK);
  // Clamped colour plus coordinate is (4, -1, 1); times 0.125 plus 0.25 gives (0.75, 0.125,
  // 0.375), or 191, 32 and 96. The scaling keeps the sum within 0 to 1, where the target's own
  // clamp cannot hide the result.
  ExpectColor(BackBuffer(), 32, 32, {191, 32, 96});
}

// Vertex programs that differ only in their input's usage share one GL shader; each reads
// its own element, a D3DCOLOR in red, green, blue order whatever its usage.
TEST_F(ConformanceTest, EachInputReadsTheElementOfItsUsageAndIndex) {
  const D3DCOLOR orange = D3DCOLOR_ARGB(255, 255, 64, 0), teal = D3DCOLOR_ARGB(255, 0, 128, 191);
  std::vector<uint8_t> extra(8);
  // Orange lands at byte 8 of each vertex and teal at byte 12, after the position's 8 bytes, which
  // are the offsets the elements name.
  std::memcpy(&extra[0], &orange, 4);
  std::memcpy(&extra[4], &teal, 4);
  const std::vector<D3DVERTEXELEMENT9> elements = {
      {0, 8, D3DDECLTYPE_D3DCOLOR, D3DDECLMETHOD_DEFAULT, D3DDECLUSAGE_COLOR, 0},
      {0, 12, D3DDECLTYPE_D3DCOLOR, D3DDECLMETHOD_DEFAULT, D3DDECLUSAGE_TEXCOORD, 1},
      // Named, read by no program, and no buffer in its stream.
      {1, 0, D3DDECLTYPE_FLOAT4, D3DDECLMETHOD_DEFAULT, D3DDECLUSAGE_NORMAL, 0}};
  // The register is v1 whatever is asked for; only its declared usage and index decide which
  // element feeds it.
  auto reading = [](uint32_t usage, uint32_t index) {
    return Vertex3(
        Vertex3Start().Dcl(usage, index, Dst(kInput, 1)).Op(kMov, {Dst(kTemp, 0), Src(kInput, 1)}));
  };
  EXPECT_EQ(Draw(reading(kColorUsage, 0), ShowTexcoord(), elements, extra), D3D_OK)
      << ::testing::PrintToString(Refusals());
  ExpectColor(BackBuffer(), 32, 32, {255, 64, 0});
  EXPECT_EQ(Draw(reading(kTexcoordUsage, 1), ShowTexcoord(), elements, extra), D3D_OK);
  ExpectColor(BackBuffer(), 32, 32, {0, 128, 191});
  // The same declaration passed twice above, because a stream without a buffer matters only once
  // the program reads an element from it.
  EXPECT_EQ(Draw(reading(kNormalUsage, 0), ShowTexcoord(), elements, extra), D3DERR_INVALIDCALL);
  EXPECT_EQ(Refusals().back(), RefusalLine("DrawPrimitive", Refusal::StreamWithoutBuffer));
}

// Any usage, index and stream is taken; a type Direct3D 9 lacks and an unaligned offset come
// back with the real API's E_FAIL.
TEST_F(ConformanceTest, DeclarationsTakeWhatTheRealApiTakesAndRefuseWithItsCodes) {
  const D3DVERTEXELEMENT9 position = {
      0, 0, D3DDECLTYPE_FLOAT3, D3DDECLMETHOD_DEFAULT, D3DDECLUSAGE_POSITION, 0};
  struct Case {
    const char* name;
    D3DVERTEXELEMENT9 second;
    HRESULT result;
  };
  const Case cases[] = {
      {"POSITION1", {0, 12, D3DDECLTYPE_FLOAT3, 0, D3DDECLUSAGE_POSITION, 1}, D3D_OK},
      {"the same usage and index twice", position, D3D_OK},
      {"stream 16", {16, 0, D3DDECLTYPE_FLOAT2, 0, D3DDECLUSAGE_TEXCOORD, 0}, D3D_OK},
      {"a COLOR of FLOAT4", {0, 12, D3DDECLTYPE_FLOAT4, 0, D3DDECLUSAGE_COLOR, 0}, D3D_OK},
      {"a type Direct3D 9 lacks", {0, 12, 30, 0, D3DDECLUSAGE_TEXCOORD, 0}, E_FAIL},
      {"an offset of 13", {0, 13, D3DDECLTYPE_FLOAT2, 0, D3DDECLUSAGE_TEXCOORD, 0}, E_FAIL},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The first element fills bytes 0 to 11, which is why most second elements start at 12. The
    // offset of 13 fails because it is not a multiple of 4.
    const D3DVERTEXELEMENT9 elements[] = {position, c.second, D3DDECL_END()};
    IDirect3DVertexDeclaration9* declaration = nullptr;
    EXPECT_EQ(device->CreateVertexDeclaration(elements, &declaration), c.result);
    // The pointer must agree with the code: an object on D3D_OK, null on a refusal.
    EXPECT_EQ(declaration != nullptr, c.result == D3D_OK);
    Keep(declaration);
  }
}

TEST_F(ConformanceTest, ClearTakesTheRectanglesInsideTheTargetAndIgnoresTheCountWithoutAList) {
  struct Case {
    const char* name;
    DWORD count;
    std::vector<D3DRECT> rectangles;  // none: a null list
    bool inside, outside;             // cleared at (16, 16), at (50, 50)
  };
  // Rectangles are left, top, right, bottom. {8, 8, 40, 40} holds (16, 16) but not (50, 50). The
  // inverted one has its left at 40 and its right at 8, so it covers nothing, yet the call
  // succeeds.
  const Case cases[] = {
      {"a rectangle", 1, {{8, 8, 40, 40}}, true, false},
      {"a rectangle past the edges", 1, {{-8, -8, 100, 100}}, true, true},
      {"an inverted rectangle", 1, {{40, 8, 8, 40}}, false, false},
      {"a count of 0 with a list", 0, {{8, 8, 40, 40}}, false, false},
      {"a count with no list", 2, {}, true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Grey first, or the red of the case before would pass for this one's.
    ASSERT_EQ(device->Clear(0, nullptr, D3DCLEAR_TARGET, D3DCOLOR_XRGB(64, 64, 64), 1.0f, 0),
              D3D_OK);
    EXPECT_EQ(device->Clear(c.count, c.rectangles.empty() ? nullptr : c.rectangles.data(),
                            D3DCLEAR_TARGET, D3DCOLOR_XRGB(255, 0, 0), 1.0f, 0),
              D3D_OK);
    const Automation::Image image = BackBuffer();
    // Red alone tells the two clears apart: 255 from the second, 64 where only the first reached.
    EXPECT_EQ(PixelAt(image, 16, 16).r, c.inside ? 255 : 64);
    EXPECT_EQ(PixelAt(image, 50, 50).r, c.outside ? 255 : 64);
  }
}

}  // namespace
