// The small pixel programs of tests/support/BytecodeCases.h, one per instruction family, a
// texture sampled with each sampler state the stand-in honours, and a tile drawn with each of
// its render states, each into its own tile of one frame (InstructionCases.h), through
// Direct3D 9 and D3DX alone: built against the stand-in, and with MinGW-w64 against the real
// API, so that a test can compare what the two draw (WineGameTest.cpp). The frame is taken by
// the automation at its Present (QUILLON_CAPTURE=1:PATH), in either build.
//
// Exit status 0 when every program was created and drawn; each failure is a message box
// named by the program's family, which the automation writes on standard error (it answers
// boxes with QUILLON_MESSAGEBOX_ANSWER).
#include "tests/Platform/Win32/InstructionCases.h"
#include "Platform/D3DX9.h"
#include "Platform/Direct3D9.h"
#include "Platform/Windows.h"
#include "tests/Platform/Win32/ProgramFile.h"
#include "tests/support/BytecodeCases.h"
#include "tests/support/DeviceSetup.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <iterator>
#include <string>
#include <vector>

namespace {

using namespace InstructionCases;

LRESULT CALLBACK DefaultProcedure(HWND window, UINT message, WPARAM w, LPARAM l) {
  return DefWindowProcA(window, message, w, l);
}

void Put32(std::vector<uint8_t>& bytes, uint32_t value) {
  for (int shift = 0; shift < 32; shift += 8) bytes.push_back(uint8_t(value >> shift));
}

// BytecodeCases::kFourColors as an uncompressed A8R8G8B8 DDS file, with its 1 x 1 mip
// level, which both D3DX and the stand-in read as it is. A level of its own, not one D3DX
// makes: Wine's D3DX makes a level by taking every second texel, where D3DX is documented
// to average them (a box filter), as the stand-in does.
std::vector<uint8_t> FourColorsDds() {
  std::vector<uint8_t> bytes;
  const uint32_t header[18] = {
      124, 0x2100F /* caps, height, width, pitch, pixel format, mips */, 2, 2, 2 * 4, 0 /* depth */,
      2 /* mip levels */};
  Put32(bytes, 0x20534444);  // "DDS "
  for (uint32_t value : header) Put32(bytes, value);
  const uint32_t pixelFormat[8] = {
      32, 0x41 /* RGB, alpha */, 0, 32, 0x00FF0000, 0x0000FF00, 0x000000FF, 0xFF000000};
  for (uint32_t value : pixelFormat) Put32(bytes, value);
  const uint32_t caps[5] = {0x401008 /* a texture with mip levels */};  // and reserved
  for (uint32_t value : caps) Put32(bytes, value);
  const std::vector<uint8_t>& rgba = BytecodeCases::kFourColors;
  for (size_t pixel = 0; pixel < rgba.size(); pixel += 4)
    for (int channel : {2, 1, 0, 3}) bytes.push_back(rgba[pixel + channel]);
  for (uint8_t value : {192, 128, 64, 255}) bytes.push_back(value);  // 1 x 1: (64, 128, 192)
  return bytes;
}

struct QuadVertex {
  float x, y, u, v;
};

// Tile i's two triangles as a strip, in normalised device coordinates, u and v from
// `from` to `to`; its edges lie on Direct3D's pixel centres, so the tile covers exactly
// its pixels. Both triangles run clockwise on screen, or counter-clockwise.
void AddTile(std::vector<QuadVertex>& vertices, int index, int frameHeight, float from = 0,
             float to = 1, bool clockwise = true) {
  const float left = 2.0f * float(TileLeft(index)) / float(kFrameWidth) - 1.0f;
  const float right = 2.0f * float(TileLeft(index) + kTile) / float(kFrameWidth) - 1.0f;
  const float top = 1.0f - 2.0f * float(TileTop(index)) / float(frameHeight);
  const float bottom = 1.0f - 2.0f * float(TileTop(index) + kTile) / float(frameHeight);
  const QuadVertex topLeft{left, top, from, from}, topRight{right, top, to, from},
      bottomLeft{left, bottom, from, to}, bottomRight{right, bottom, to, to};
  if (clockwise)
    vertices.insert(vertices.end(), {topLeft, topRight, bottomLeft, bottomRight});
  else
    vertices.insert(vertices.end(), {topRight, topLeft, bottomRight, bottomLeft});
}

IDirect3DDevice9* MakeDevice(IDirect3D9* direct3d, int height) {
  WNDCLASSEXA windowClass{};
  windowClass.cbSize = sizeof windowClass;
  windowClass.lpfnWndProc = DefaultProcedure;
  windowClass.lpszClassName = "InstructionCases";
  RegisterClassExA(&windowClass);
  HWND window = CreateWindowExA(0, "InstructionCases", "instruction cases", WS_CAPTION, 0, 0,
                                kFrameWidth, height, nullptr, nullptr, nullptr, nullptr);
  D3DPRESENT_PARAMETERS parameters = TestSupport::Presentation(window, kFrameWidth, UINT(height));
  IDirect3DDevice9* device = nullptr;
  if (window == nullptr ||
      FAILED(direct3d->CreateDevice(D3DADAPTER_DEFAULT, D3DDEVTYPE_HAL, window,
                                    D3DCREATE_HARDWARE_VERTEXPROCESSING, &parameters, &device)))
    return nullptr;
  return device;
}

// A ps_3_0 that shows stage 0's texture at TEXCOORD0.
ShaderTokens::Code SamplingProgram() {
  using namespace ShaderTokens;
  using namespace Direct3D9::Bytecode;
  return Code::Pixel(3, 0)
      .Dcl(kTexcoordUsage, 0, Dst(kInput, 0))
      .DclSampler(0)
      .Op(kTex, {Dst(kTemp, 0), Src(kInput, 0), Src(kSampler, 0)})
      .Op(kMov, {Dst(kColorOut, 0), Src(kTemp, 0)});
}

// The render-state cases' programs: the tile at depth `z`, in kStateColor.
ShaderTokens::Code VertexAtDepth(float z) {
  using namespace ShaderTokens;
  using namespace Direct3D9::Bytecode;
  return Code::Vertex(3, 0)
      .Dcl(kPositionUsage, 0, Dst(kInput, 0))
      .Dcl(kPositionUsage, 0, Dst(kOutput, 0))
      .Def(0, 0.0f, 0.0f, z, 1.0f)
      .Op(kMov, {Dst(kOutput, 0, "xy"), Src(kInput, 0)})
      .Op(kMov, {Dst(kOutput, 0, "zw"), Src(kConst, 0)});
}
ShaderTokens::Code StateColorProgram() {
  using namespace ShaderTokens;
  using namespace Direct3D9::Bytecode;
  return Code::Pixel(3, 0)
      .Def(0, kStateColor[0], kStateColor[1], kStateColor[2], kStateColor[3])
      .Op(kMov, {Dst(kColorOut, 0), Src(kConst, 0)});
}

class Drawing {
 public:
  explicit Drawing(IDirect3DDevice9* device) : device(device) {}

  int failures = 0;

  void Fail(const std::string& what) {
    MessageBoxA(nullptr, what.c_str(), "Instruction cases", MB_OK | MB_ICONERROR);
    ++failures;
  }

  // Draws tile `index` (its strip in the vertex buffer) with these programs.
  void Draw(const std::string& name, UINT index, const ShaderTokens::Code& vertex,
            const ShaderTokens::Code& pixel) {
    DWORD* vertexTokens = ProgramFile::Read(vertex);
    DWORD* pixelTokens = ProgramFile::Read(pixel);
    IDirect3DVertexShader9* vertexShader = nullptr;
    IDirect3DPixelShader9* pixelShader = nullptr;
    if (FAILED(device->CreateVertexShader(vertexTokens, &vertexShader))) {
      Fail(name + ": CreateVertexShader failed");
    } else if (FAILED(device->CreatePixelShader(pixelTokens, &pixelShader))) {
      Fail(name + ": CreatePixelShader failed");
    } else {
      device->SetVertexShader(vertexShader);
      device->SetPixelShader(pixelShader);
      if (FAILED(device->DrawPrimitive(D3DPT_TRIANGLESTRIP, 4 * index, 2)))
        Fail(name + ": DrawPrimitive failed");
      device->SetVertexShader(nullptr);
      device->SetPixelShader(nullptr);
    }
    if (pixelShader) pixelShader->Release();
    if (vertexShader) vertexShader->Release();
    std::free(pixelTokens);
    std::free(vertexTokens);
  }

  // A vertex buffer holding every tile's strip.
  IDirect3DVertexBuffer9* Tiles(int programs) {
    const int tiles = TileCount(programs);
    std::vector<QuadVertex> vertices;
    for (int index = 0; index < programs; ++index) AddTile(vertices, index, FrameHeight(tiles));
    for (const SamplerCase& sampler : kSamplerCases)
      AddTile(vertices, int(vertices.size() / 4), FrameHeight(tiles), sampler.from, sampler.to);
    for (const RenderStateCase& state : kRenderStateCases)
      AddTile(vertices, int(vertices.size() / 4), FrameHeight(tiles), 0, 1, state.clockwise);
    const UINT bytes = UINT(vertices.size() * sizeof(QuadVertex));
    IDirect3DVertexBuffer9* buffer = nullptr;
    void* memory = nullptr;
    if (FAILED(device->CreateVertexBuffer(bytes, D3DUSAGE_WRITEONLY, 0, D3DPOOL_DEFAULT, &buffer,
                                          nullptr)) ||
        FAILED(buffer->Lock(0, 0, &memory, 0))) {
      Fail("no vertex buffer");
      if (buffer) buffer->Release();
      return nullptr;
    }
    std::copy(vertices.begin(), vertices.end(), static_cast<QuadVertex*>(memory));
    buffer->Unlock();
    return buffer;
  }

  void DrawPrograms(const std::vector<BytecodeCases::DrawCase>& cases) {
    device->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
    device->SetSamplerState(0, D3DSAMP_MINFILTER, D3DTEXF_POINT);
    device->SetSamplerState(0, D3DSAMP_MAGFILTER, D3DTEXF_POINT);
    device->SetSamplerState(0, D3DSAMP_MIPFILTER, D3DTEXF_NONE);
    for (size_t index = 0; index < cases.size(); ++index) {
      const std::vector<float>& registers = cases[index].pixelRegisters;
      if (!registers.empty())
        device->SetPixelShaderConstantF(0, registers.data(), UINT(registers.size() / 4));
      Draw(cases[index].family, UINT(index), cases[index].vertex, cases[index].program);
    }
  }

  void DrawSamplers(UINT index) {
    for (const SamplerCase& sampler : kSamplerCases) {
      device->SetSamplerState(0, D3DSAMP_MINFILTER, sampler.minFilter);
      device->SetSamplerState(0, D3DSAMP_MAGFILTER, sampler.magFilter);
      device->SetSamplerState(0, D3DSAMP_MIPFILTER, sampler.mipFilter);
      device->SetSamplerState(0, D3DSAMP_ADDRESSU, sampler.address);
      device->SetSamplerState(0, D3DSAMP_ADDRESSV, sampler.address);
      device->SetSamplerState(0, D3DSAMP_BORDERCOLOR, sampler.borderColor);
      device->SetSamplerState(0, D3DSAMP_MAXMIPLEVEL, sampler.maxMipLevel);
      device->SetSamplerState(0, D3DSAMP_MAXANISOTROPY, sampler.maxAnisotropy);
      Draw(sampler.name, index++, ShaderTokens::PassThroughVertexProgram(), SamplingProgram());
    }
  }

  // Over the cleared depth, kClearDepth.
  void DrawRenderStates(UINT index) {
    for (const RenderStateCase& state : kRenderStateCases) {
      device->SetRenderState(D3DRS_CULLMODE, state.cull);
      device->SetRenderState(D3DRS_SRCBLEND, state.source);
      device->SetRenderState(D3DRS_DESTBLEND, state.destination);
      device->SetRenderState(D3DRS_BLENDOP, state.operation);
      device->SetRenderState(D3DRS_BLENDFACTOR, state.blendFactor);
      device->SetRenderState(D3DRS_ZFUNC, state.depthFunction);
      if (state.overItself) {
        device->SetRenderState(D3DRS_ALPHABLENDENABLE, FALSE);
        Draw(state.name, index, VertexAtDepth(state.z), StateColorProgram());
      }
      device->SetRenderState(D3DRS_ALPHABLENDENABLE, state.blend);
      Draw(state.name, index++, VertexAtDepth(state.z), StateColorProgram());
    }
  }

 private:
  IDirect3DDevice9* device;
};

// Draws every case into its tile and presents the frame once. The number of failures.
int DrawCases(IDirect3DDevice9* device, const std::vector<BytecodeCases::DrawCase>& cases) {
  Drawing drawing(device);
  ProgramFile::SaveFile("four-colors.dds", FourColorsDds());
  IDirect3DTexture9* texture = nullptr;
  if (FAILED(D3DXCreateTextureFromFileA(device, "four-colors.dds", &texture)))
    drawing.Fail("D3DXCreateTextureFromFileA failed");
  const D3DVERTEXELEMENT9 layout[] = {
      {0, 0, D3DDECLTYPE_FLOAT2, D3DDECLMETHOD_DEFAULT, D3DDECLUSAGE_POSITION, 0},
      {0, 8, D3DDECLTYPE_FLOAT2, D3DDECLMETHOD_DEFAULT, D3DDECLUSAGE_TEXCOORD, 0},
      D3DDECL_END()};
  IDirect3DVertexDeclaration9* declaration = nullptr;
  device->CreateVertexDeclaration(layout, &declaration);
  IDirect3DVertexBuffer9* buffer = drawing.Tiles(int(cases.size()));
  if (buffer == nullptr) return drawing.failures;
  device->SetTexture(0, texture);
  device->SetVertexDeclaration(declaration);
  device->SetStreamSource(0, buffer, 0, sizeof(QuadVertex));
  device->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, D3DCOLOR_XRGB(64, 64, 64),
                kClearDepth, 0);
  device->BeginScene();
  drawing.DrawPrograms(cases);
  drawing.DrawSamplers(UINT(cases.size()));
  drawing.DrawRenderStates(UINT(cases.size() + std::size(kSamplerCases)));
  device->EndScene();
  device->Present(nullptr, nullptr, nullptr, nullptr);

  buffer->Release();
  if (declaration) declaration->Release();
  if (texture) texture->Release();
  return drawing.failures;
}

}  // namespace

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int) {
  const std::vector<BytecodeCases::DrawCase> cases = BytecodeCases::DrawCases();
  IDirect3D9* direct3d = Direct3DCreate9(D3D_SDK_VERSION);
  IDirect3DDevice9* device =
      direct3d ? MakeDevice(direct3d, FrameHeight(TileCount(int(cases.size())))) : nullptr;
  if (device == nullptr) {
    MessageBoxA(nullptr, "no Direct3D 9 device", "Instruction cases", MB_OK | MB_ICONERROR);
    if (direct3d) direct3d->Release();
    return 1;
  }
  const int failures = DrawCases(device, cases);
  device->Release();
  direct3d->Release();
  return failures == 0 ? 0 : 1;
}
