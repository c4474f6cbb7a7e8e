// Render and sampler states beyond the game's own: every value the layer takes is
// drawn as the real API draws it, and every other is refused with its reason (the
// real API under Wine takes any state and value and draws whatever follows; its
// documentation refuses invalid arguments). tests/Platform/Win32/InstructionCases.cpp has
// the real API judge the drawn ones.
#include "tests/support/TestDevice.h"

#include "tests/support/BytecodeCases.h"

#include <cstring>
#include <functional>

using namespace D3dTest;
using namespace ShaderTokens;
using namespace Direct3D9::Bytecode;

namespace {

struct QuadVertex {
  float x, y, u, v;
};

DWORD FloatBits(float value) {
  DWORD bits = 0;
  std::memcpy(&bits, &value, sizeof bits);
  return bits;
}

constexpr float kColor[4] = {1.0f, 0.5f, 0.25f, 0.75f};  // what the colour program draws
constexpr D3DCOLOR kClearColor = D3DCOLOR_XRGB(64, 128, 192);

class StateTest : public DeviceTest {
 protected:
  void SetUp() override {
    DeviceTest::SetUp();
    TestSeam::RecordDeviceCalls(true);
    device->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
    device->SetVertexDeclaration(Declaration(kSpriteLayout));
  }

  IDirect3DVertexShader9* VertexProgram(const Code& code) {
    void* block = ReadBlockOf(code.Bytes());
    IDirect3DVertexShader9* shader = nullptr;
    EXPECT_EQ(device->CreateVertexShader(static_cast<DWORD*>(block), &shader), D3D_OK);
    std::free(block);
    return Keep(shader);
  }

  IDirect3DPixelShader9* PixelProgram(const Code& code) {
    void* block = ReadBlockOf(code.Bytes());
    IDirect3DPixelShader9* shader = nullptr;
    EXPECT_EQ(device->CreatePixelShader(static_cast<DWORD*>(block), &shader), D3D_OK);
    std::free(block);
    return Keep(shader);
  }

  // The whole target, u and v from `from` at the top-left corner to `to` at the bottom-right one.
  void DrawQuad(const Code& pixel, float from = 0, float to = 1) {
    device->SetVertexShader(VertexProgram(PassThroughVertexProgram()));
    device->SetPixelShader(PixelProgram(pixel));
    const std::vector<QuadVertex> quad = {
        {-1, 1, from, from}, {1, 1, to, from}, {-1, -1, from, to}, {1, -1, to, to}};
    device->SetStreamSource(0, VertexBuffer(quad), 0, sizeof(QuadVertex));
    ASSERT_EQ(device->DrawPrimitive(D3DPT_TRIANGLESTRIP, 0, 2), D3D_OK)
        << ::testing::PrintToString(Refusals());
  }

  void DrawColor() {
    DrawQuad(Code::Pixel(3, 0)
                 .Def(0, kColor[0], kColor[1], kColor[2], kColor[3])
                 .Op(kMov, {Dst(kColorOut, 0), Src(kConst, 0)}));
  }

  void DrawTexture(float from, float to) {
    DrawQuad(Code::Pixel(3, 0)
                 .Dcl(kTexcoordUsage, 0, Dst(kInput, 0))
                 .DclSampler(0)
                 .Op(kTex, {Dst(kTemp, 0), Src(kInput, 0), Src(kSampler, 0)})
                 .Op(kMov, {Dst(kColorOut, 0), Src(kTemp, 0)}),
             from, to);
  }
};

TEST_F(StateTest, EachValueTheLayerCannotDrawIsRefusedWithItsReasonAndKeepsTheOldOne) {
  auto render = [&](DWORD state, DWORD value) {
    return [=] { return device->SetRenderState(D3DRENDERSTATETYPE(state), value); };
  };
  auto sampler = [&](DWORD type, DWORD value) {
    return [=] { return device->SetSamplerState(0, D3DSAMPLERSTATETYPE(type), value); };
  };
  auto r = [](Refusal reason) { return RefusalLine("SetRenderState", reason); };
  auto s = [](Refusal reason) { return RefusalLine("SetSamplerState", reason); };
  const std::vector<std::pair<std::string, std::function<HRESULT()>>> cases = {
      {r(Refusal::UnknownRenderState), render(137 /* LIGHTING */, 0)},
      // The real API under Wine takes it and fails later, reading far outside its state.
      {r(Refusal::UnknownRenderState), render(0xFFFFFFFF, 0)},
      {r(Refusal::NotABlend), render(D3DRS_SRCBLEND, 0)},
      {r(Refusal::NotABlend), render(D3DRS_DESTBLENDALPHA, 99)},
      {r(Refusal::SecondColourBlend), render(D3DRS_DESTBLEND, D3DBLEND_INVSRCCOLOR2)},
      {r(Refusal::BothAlphaAsDestination), render(D3DRS_DESTBLEND, D3DBLEND_BOTHSRCALPHA)},
      {r(Refusal::SaturatedAlphaAsDestination), render(D3DRS_DESTBLEND, D3DBLEND_SRCALPHASAT)},
      {r(Refusal::NotABlendOperation), render(D3DRS_BLENDOPALPHA, 6)},
      {r(Refusal::NotACullMode), render(D3DRS_CULLMODE, 0)},
      {r(Refusal::NotACompareFunction), render(D3DRS_ZFUNC, 9)},
      {r(Refusal::WBuffer), render(D3DRS_ZENABLE, 2)},
      {s(Refusal::UnknownSamplerState), sampler(D3DSAMP_SRGBTEXTURE, 0)},
      {s(Refusal::UnknownSamplerState), sampler(D3DSAMP_ADDRESSW, 1)},
      {s(Refusal::NotAnAddressMode), sampler(D3DSAMP_ADDRESSV, 0)},
      {s(Refusal::NotAnAddressMode), sampler(D3DSAMP_ADDRESSU, 6)},
      {s(Refusal::NoneFilter), sampler(D3DSAMP_MINFILTER, D3DTEXF_NONE)},
      {s(Refusal::UnknownFilter), sampler(D3DSAMP_MAGFILTER, D3DTEXF_GAUSSIANQUAD)},
      {s(Refusal::UnknownMipFilter), sampler(D3DSAMP_MIPFILTER, D3DTEXF_ANISOTROPIC)},
      {s(Refusal::MipLodBias), sampler(D3DSAMP_MIPMAPLODBIAS, FloatBits(-1.0f))},
      {s(Refusal::AnisotropyBelowOne), sampler(D3DSAMP_MAXANISOTROPY, 0)},
      {s(Refusal::AnisotropyAboveLargest), sampler(D3DSAMP_MAXANISOTROPY, 1000)},
  };
  for (const auto& [refusal, call] : cases) {
    SCOPED_TRACE(refusal);
    TestSeam::ClearDeviceCalls();
    EXPECT_EQ(call(), D3DERR_INVALIDCALL);
    EXPECT_EQ(Refusals(), std::vector<std::string>{refusal});
  }
  DWORD value = 0;
  ASSERT_EQ(device->GetRenderState(D3DRS_DESTBLEND, &value), D3D_OK);
  EXPECT_EQ(value, DWORD(D3DBLEND_ZERO));
  for (const DWORD unknown : {137u, 300u, 0xFFFFFFFFu}) {
    TestSeam::ClearDeviceCalls();
    EXPECT_EQ(device->GetRenderState(D3DRENDERSTATETYPE(unknown), &value), D3DERR_INVALIDCALL);
    EXPECT_EQ(Refusals(),
              std::vector<std::string>{RefusalLine("GetRenderState", Refusal::UnknownRenderState)});
  }
  EXPECT_EQ(device->SetSamplerState(0, D3DSAMP_MIPMAPLODBIAS, FloatBits(-0.0f)), D3D_OK);
  EXPECT_EQ(device->SetSamplerState(0, D3DSAMP_MAXANISOTROPY, 16), D3D_OK);
}

// Over kClearColor, kColor with these states: every blend factor OpenGL ES can
// express, the operations, the constant and separate alpha. Drawn over itself
// first (blending off), the back buffer holds kColor's alpha, 0.75, which an
// X8R8G8B8 back buffer does not keep: its destination alpha is 1 on the real API.
TEST_F(StateTest, BlendFactorsOperationsAndTheConstantBlendAsTheRealApiBlends) {
  struct Case {
    const char* name;
    D3DBLEND source, destination;
    D3DBLENDOP operation;
    Rgb expected;
    bool overItself = false;
  };
  const Case cases[] = {
      {"subtract", D3DBLEND_ONE, D3DBLEND_ONE, D3DBLENDOP_SUBTRACT, {191, 0, 0}},
      {"reverse subtract", D3DBLEND_ONE, D3DBLEND_ONE, D3DBLENDOP_REVSUBTRACT, {0, 0, 128}},
      {"min", D3DBLEND_ZERO, D3DBLEND_ZERO, D3DBLENDOP_MIN, {64, 128, 64}},  // factors unused
      {"max", D3DBLEND_ZERO, D3DBLEND_ZERO, D3DBLENDOP_MAX, {255, 128, 192}},
      {"by the destination's colour",
       D3DBLEND_DESTCOLOR,
       D3DBLEND_ZERO,
       D3DBLENDOP_ADD,
       {64, 64, 48}},
      {"by the inverse destination colour",
       D3DBLEND_INVDESTCOLOR,
       D3DBLEND_ZERO,
       D3DBLENDOP_ADD,
       {191, 64, 16}},
      {"by the constant",
       D3DBLEND_BLENDFACTOR,
       D3DBLEND_INVBLENDFACTOR,
       D3DBLENDOP_ADD,
       {255, 128, 128}},
      {"both by source alpha",
       D3DBLEND_BOTHSRCALPHA,
       D3DBLEND_ZERO,
       D3DBLENDOP_ADD,
       {207, 128, 96}},
      {"both by inverse source alpha",
       D3DBLEND_BOTHINVSRCALPHA,
       D3DBLEND_ZERO,
       D3DBLENDOP_ADD,
       {112, 128, 160}},
      {"by destination alpha",
       D3DBLEND_ZERO,
       D3DBLEND_DESTALPHA,
       D3DBLENDOP_ADD,
       {255, 128, 64},
       true},
      {"by inverse destination alpha",
       D3DBLEND_INVDESTALPHA,
       D3DBLEND_ONE,
       D3DBLENDOP_ADD,
       {255, 128, 64},
       true},
      {"by saturated source alpha",
       D3DBLEND_SRCALPHASAT,
       D3DBLEND_ONE,
       D3DBLENDOP_ADD,
       {255, 128, 64},
       true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    device->Clear(0, nullptr, D3DCLEAR_TARGET, kClearColor, 1.0f, 0);
    device->SetRenderState(D3DRS_ALPHABLENDENABLE, FALSE);
    if (c.overItself) DrawColor();
    device->SetRenderState(D3DRS_ALPHABLENDENABLE, TRUE);
    device->SetRenderState(D3DRS_BLENDFACTOR, D3DCOLOR_ARGB(0, 255, 0, 128));
    ASSERT_EQ(device->SetRenderState(D3DRS_SRCBLEND, c.source), D3D_OK);
    ASSERT_EQ(device->SetRenderState(D3DRS_DESTBLEND, c.destination), D3D_OK);
    ASSERT_EQ(device->SetRenderState(D3DRS_BLENDOP, c.operation), D3D_OK);
    DrawColor();
    ExpectColor(BackBuffer(), 32, 32, c.expected);
  }
}

// With separate alpha, the colour keeps its own factors and operation.
TEST_F(StateTest, SeparateAlphaBlendingLeavesTheColoursFactorsAlone) {
  device->Clear(0, nullptr, D3DCLEAR_TARGET, kClearColor, 1.0f, 0);
  device->SetRenderState(D3DRS_ALPHABLENDENABLE, TRUE);
  device->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA);
  device->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA);
  ASSERT_EQ(device->SetRenderState(D3DRS_SEPARATEALPHABLENDENABLE, TRUE), D3D_OK);
  ASSERT_EQ(device->SetRenderState(D3DRS_SRCBLENDALPHA, D3DBLEND_ZERO), D3D_OK);
  ASSERT_EQ(device->SetRenderState(D3DRS_DESTBLENDALPHA, D3DBLEND_ONE), D3D_OK);
  ASSERT_EQ(device->SetRenderState(D3DRS_BLENDOPALPHA, D3DBLENDOP_MAX), D3D_OK);
  DrawColor();
  ExpectColor(BackBuffer(), 32, 32, {207, 128, 96});
}

// kFourColors (red, green; blue, white) magnified across the whole target, point sampled.
TEST_F(StateTest, BorderAndMirrorOnceAddressingAndTheHighestMipLevelSampleAsTheRealApiDoes) {
  device->SetTexture(0, Texture(2, 2, BytecodeCases::kFourColors));
  device->Clear(0, nullptr, D3DCLEAR_TARGET, kClearColor, 1.0f, 0);
  ASSERT_EQ(device->SetSamplerState(0, D3DSAMP_ADDRESSU, D3DTADDRESS_BORDER), D3D_OK)
      << ::testing::PrintToString(Refusals());
  ASSERT_EQ(device->SetSamplerState(0, D3DSAMP_ADDRESSV, D3DTADDRESS_BORDER), D3D_OK);
  ASSERT_EQ(device->SetSamplerState(0, D3DSAMP_BORDERCOLOR, D3DCOLOR_XRGB(255, 0, 255)), D3D_OK);
  DrawTexture(-0.5f, 1.5f);
  Automation::Image image = BackBuffer();
  ExpectColor(image, 4, 4, {255, 0, 255});      // u and v below 0
  ExpectColor(image, 20, 20, {255, 0, 0});      // the top-left texel
  ExpectColor(image, 44, 44, {255, 255, 255});  // the bottom-right one
  ExpectColor(image, 60, 30, {255, 0, 255});    // u past 1

  // Mirrored once about 0, then clamped: at u -0.72 the right column, at 0.28 the
  // left, at 1.78 the right again (a repeated mirror would give the left; a clamp,
  // the left at -0.72). v is 0.53 there: the bottom row, blue and white.
  device->SetSamplerState(0, D3DSAMP_ADDRESSU, D3DTADDRESS_MIRRORONCE);
  device->SetSamplerState(0, D3DSAMP_ADDRESSV, D3DTADDRESS_MIRRORONCE);
  DrawTexture(-2, 2);
  image = BackBuffer();
  ExpectColor(image, 20, 40, {255, 255, 255});
  ExpectColor(image, 36, 40, {0, 0, 255});
  ExpectColor(image, 60, 40, {255, 255, 255});

  // The 1 x 1 level, the four colours' mean, wherever the texture is magnified; a
  // level past the last is the last.
  device->SetSamplerState(0, D3DSAMP_ADDRESSU, D3DTADDRESS_WRAP);
  device->SetSamplerState(0, D3DSAMP_ADDRESSV, D3DTADDRESS_WRAP);
  device->SetSamplerState(0, D3DSAMP_MIPFILTER, D3DTEXF_POINT);
  for (const DWORD level : {1u, 5u}) {
    SCOPED_TRACE(level);
    ASSERT_EQ(device->SetSamplerState(0, D3DSAMP_MAXMIPLEVEL, level), D3D_OK);
    DrawTexture(0, 1);
    image = BackBuffer();
    ExpectColor(image, 10, 10, {128, 128, 128});
    ExpectColor(image, 50, 50, {128, 128, 128});
  }
  device->SetSamplerState(0, D3DSAMP_MAXMIPLEVEL, 0);
  DrawTexture(0, 1);
  ExpectColor(BackBuffer(), 10, 10, {255, 0, 0});
}

}  // namespace
