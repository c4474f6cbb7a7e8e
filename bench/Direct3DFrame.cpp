// What the Direct3D stand-in costs: a frame like the game's (22 textured,
// normal-mapped quads and one blended sprite, every state set again for every
// draw as the game does) against a frame that only clears and presents, both at
// 640 x 480; and device calls that change nothing, which must cost next to nothing.
//
// For repeatable numbers count instructions, with llvmpipe rasterising on the
// calling thread so that all of a frame's work is counted:
//   LP_NUM_THREADS=0 valgrind --tool=callgrind --toggle-collect='*MeasuredSceneFrame*'
//       build/bench/bench_Direct3DFrame --benchmark_filter=SceneFrame
// and the same with ClearAndPresent; each total covers 20 frames.
#include "Graphics/MeshVertex.h"
#include "Platform/BackBuffer.h"
#include "Platform/D3DX9.h"
#include "Platform/GlStateFilter.h"
#include "Platform/Harness/AutomationImage.h"
#include "Platform/Internal.h"
#include "tests/support/DeviceSetup.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

using Graphics::MeshVertex;
using TestSupport::ProgramPath;
using TestSupport::ReadBlock;

// The window, the back buffer and the projection's aspect ratio (640 / 480 = 1.333) are built from
// this pair, so one change moves them together.
constexpr UINT kWidth = 640, kHeight = 480;
// Fixed rather than left to the benchmark library, so that an instruction total can be divided by
// a known number of frames.
constexpr int kFrames = 20;
constexpr int kWarmUpFrames = 3;

// 16 bytes with no padding: kSpriteLayout's offsets 0 and 8 and the stream stride in DrawFrame
// depend on this order of members.
struct SpriteVertex {
  float x, y, u, v;
};

const D3DVERTEXELEMENT9 kSpriteLayout[] = {
    {0, 0, D3DDECLTYPE_FLOAT2, D3DDECLMETHOD_DEFAULT, D3DDECLUSAGE_POSITION, 0},
    {0, 8, D3DDECLTYPE_FLOAT2, D3DDECLMETHOD_DEFAULT, D3DDECLUSAGE_TEXCOORD, 0},
    D3DDECL_END()};

// A 256 x 256 texture with some variation, written once as PNG.
std::string TexturePath(const char* name, bool normalMap) {
  const std::string path = std::string("/tmp/bench_") + name + ".png";
  Automation::Image image{256, 256, std::vector<uint8_t>(256 * 256 * 4)};
  for (int y = 0; y < 256; ++y)
    for (int x = 0; x < 256; ++x) {
      // Rows run top to bottom, four bytes a texel: x 3, y 2 starts at byte (2 * 256 + 3) * 4 =
      // 2060.
      uint8_t* p = &image.rgba[size_t(y * 256 + x) * 4];
      // A brick is 64 x 32 texels with joints two texels wide, and each row moves the upright
      // joints by 16. In row 0 they lie at x 0 and 1; in row 1 (y 32 to 63) at x 48 and 49, since
      // (48 + 16) % 64 = 0.
      const bool mortar = (y % 32) < 2 || ((x + (y / 32) * 16) % 64) < 2;
      if (normalMap) {
        p[0] = mortar ? 100 : 128;
        p[1] = mortar ? 150 : 128;
        p[2] = 230;
      } else {
        // The remainder keeps red between 150 and 189, inside a byte: x 10, y 5 gives 70 + 15 =
        // 85, 85 % 40 = 5, so 155.
        p[0] = mortar ? 90 : uint8_t(150 + (x * 7 + y * 3) % 40);
        p[1] = mortar ? 90 : 60;
        p[2] = 50;
      }
      // The colour texture's alpha climbs from 0 at the left edge to 255 at the right. The sprite
      // uses this texture too, so its blending meets the whole range of alpha; the actors are
      // drawn with blending off.
      p[3] = normalMap ? 255 : uint8_t(x);
    }
  Automation::SavePng(image, path.c_str());
  return path;
}

// Holds plain pointers without owning them: the references belong to Scene::owned, so an Actor can
// be copied into the vector freely. The D3DXHANDLEs have no initial value and belong to the two
// constant tables; LoadActor fills them before any draw.
struct Actor {
  IDirect3DVertexShader9* vertexShader = nullptr;
  IDirect3DPixelShader9* pixelShader = nullptr;
  ID3DXConstantTable* vertexTable = nullptr;
  ID3DXConstantTable* pixelTable = nullptr;
  D3DXHANDLE worldToView, viewToScreen, modelToWorld, lightDirection;
  IDirect3DTexture9* color = nullptr;
  IDirect3DTexture9* normal = nullptr;
  UINT colorStage = 0, normalStage = 0;
  D3DXVECTOR3 position;
};

// The game's scene, made with the device calls the game makes.
class Scene {
 public:
  // With withActors false the scene has a device but no meshes, programs or sprite, so only
  // ClearAndPresent and direct device calls may follow; DrawFrame needs what Load creates. Without
  // a device there is nothing to measure, hence the abort.
  explicit Scene(bool withActors) {
    window = TestSupport::CreateHiddenWindow(int(kWidth), int(kHeight));
    direct3d = Direct3DCreate9(D3D_SDK_VERSION);
    D3DPRESENT_PARAMETERS parameters = TestSupport::Presentation(window, kWidth, kHeight);
    // Present must not wait for the display's refresh, or the times would show the refresh rate
    // instead of the work.
    parameters.PresentationInterval = D3DPRESENT_INTERVAL_IMMEDIATE;
    if (!direct3d ||
        FAILED(direct3d->CreateDevice(D3DADAPTER_DEFAULT, D3DDEVTYPE_HAL, window,
                                      D3DCREATE_HARDWARE_VERTEXPROCESSING, &parameters, &device)))
      std::abort();
    // Set once, as no draw changes the sampler states. The stages come from the pixel program's
    // sampler registers, so a range of stages is prepared instead of two fixed ones.
    for (DWORD stage = 0; stage < 8; ++stage) {
      device->SetSamplerState(stage, D3DSAMP_MINFILTER, D3DTEXF_LINEAR);
      device->SetSamplerState(stage, D3DSAMP_MAGFILTER, D3DTEXF_LINEAR);
      device->SetSamplerState(stage, D3DSAMP_MIPFILTER, D3DTEXF_LINEAR);
    }
    if (withActors) Load();
  }

  // Releases what the device made before the device itself, then the Direct3D object, and destroys
  // the window last because the device presents to it.
  ~Scene() {
    for (IUnknown* object : owned) object->Release();
    device->Release();
    direct3d->Release();
    DestroyWindow(window);
  }

  // Clears with the same arguments as DrawFrame and presents the same way, so the difference
  // between the two benchmarks is the cost of the drawing.
  void ClearAndPresent() {
    device->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFF000000, 1.0f, 0);
    device->BeginScene();
    device->EndScene();
    device->Present(nullptr, nullptr, nullptr, nullptr);
  }

  // Draws the actors first and the sprite last, because the sprite blends with the colours already
  // there and ignores depth.
  void DrawFrame() {
    device->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFF000000, 1.0f, 0);
    device->BeginScene();
    for (Actor& actor : actors) DrawActor(actor);
    device->SetRenderState(D3DRS_ALPHABLENDENABLE, TRUE);
    device->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA);
    device->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA);
    device->SetRenderState(D3DRS_ZWRITEENABLE, FALSE);
    device->SetRenderState(D3DRS_ZENABLE, FALSE);
    device->SetVertexShader(spriteVertexShader);
    device->SetPixelShader(spritePixelShader);
    device->SetTexture(0, spriteTexture);
    device->SetVertexDeclaration(spriteDeclaration);
    device->SetStreamSource(0, spriteBuffer, 0, sizeof(SpriteVertex));
    device->DrawPrimitive(D3DPT_TRIANGLESTRIP, 0, 2);
    // DrawActor sets no render states, so the next frame's actors rely on these: without them they
    // would be blended and drawn without depth testing or depth writes.
    device->SetRenderState(D3DRS_ALPHABLENDENABLE, FALSE);
    device->SetRenderState(D3DRS_ZWRITEENABLE, TRUE);
    device->SetRenderState(D3DRS_ZENABLE, D3DZB_TRUE);
    device->SetRenderState(D3DRS_ZFUNC, D3DCMP_LESSEQUAL);
    device->EndScene();
    device->Present(nullptr, nullptr, nullptr, nullptr);
  }

  bool ReadBackBuffer(Automation::Image& image) { return Platform::ReadBackBuffer(device, image); }

  // Public because ReportGlCounts and the two redundant-call benchmarks use the device directly.
  IDirect3DDevice9* device = nullptr;

 private:
  // Registers an object for release in the destructor and hands it back with its own type. Null is
  // skipped. Pass each reference once only: a second entry would release it twice.
  template <class T>
  T* Keep(T* object) {
    if (object) owned.push_back(object);
    return object;
  }

  IDirect3DVertexBuffer9* Buffer(const void* data, UINT length) {
    IDirect3DVertexBuffer9* buffer = nullptr;
    device->CreateVertexBuffer(length, D3DUSAGE_WRITEONLY, 0, D3DPOOL_DEFAULT, &buffer, nullptr);
    void* target = nullptr;
    // An offset and size of 0 lock the whole buffer.
    buffer->Lock(0, 0, &target, 0);
    std::memcpy(target, data, length);
    buffer->Unlock();
    return Keep(buffer);
  }

  // Writes the two texture files first, since LoadActor and the sprite read them back. The mesh
  // buffers and the declaration are made once and shared by all the actors, while programs and
  // textures are made per actor.
  void Load() {
    const std::string colorPath = TexturePath("color", false),
                      normalPath = TexturePath("normal", true);
    // A 5 x 5 floor tile, facing up.
    auto corner = [](float x, float z, float u, float v) {
      // The last three vectors follow the texture on the tile: the normal points up, u grows along
      // +x and v along -z, matching the corners below.
      return MeshVertex{x, 0, z, 0xFFFFFFFF, u, v, {0, 1, 0}, {1, 0, 0}, {0, 0, -1}};
    };
    const MeshVertex tile[4] = {corner(-2.5f, 2.5f, 0, 0), corner(2.5f, 2.5f, 1, 0),
                                corner(-2.5f, -2.5f, 0, 1), corner(2.5f, -2.5f, 1, 1)};
    meshBuffer = Buffer(tile, sizeof tile);
    // 24 bytes are six 32-bit indices.
    device->CreateIndexBuffer(24, D3DUSAGE_WRITEONLY, D3DFMT_INDEX32, D3DPOOL_DEFAULT, &meshIndices,
                              nullptr);
    Keep(meshIndices);
    void* target = nullptr;
    meshIndices->Lock(0, 0, &target, 0);
    // Both triangles run clockwise seen from above, which Direct3D's default culling treats as the
    // front.
    const uint32_t indices[6] = {0, 1, 2, 2, 1, 3};
    std::memcpy(target, indices, sizeof indices);
    meshIndices->Unlock();
    device->CreateVertexDeclaration(Graphics::meshVertexElements, &meshDeclaration);
    Keep(meshDeclaration);
    // Index 7 becomes a tile at x (7 % 3 - 1) * 5 = 0, z 7 / 3 * 5 = 10; the step of 5 equals the
    // tile's width, so tiles meet edge to edge. Index 21 is the player, the same tile raised by
    // 0.01 so that it does not share the floor's depth.
    for (int i = 0; i < 22; ++i) actors.push_back(LoadActor(colorPath, normalPath, i));

    // Strip order: bottom left, top left, bottom right, top right, in normalised device
    // coordinates. Each side spans 0.4 of 2, a fifth of the screen, so the sprite covers 128 x 96
    // pixels in the top-left corner.
    const SpriteVertex sprite[4] = {
        {-1, 0.6f, 0, 1}, {-1, 1, 0, 0}, {-0.6f, 0.6f, 1, 1}, {-0.6f, 1, 1, 0}};
    spriteBuffer = Buffer(sprite, sizeof sprite);
    device->CreateVertexDeclaration(kSpriteLayout, &spriteDeclaration);
    Keep(spriteDeclaration);
    void* code = ReadBlock(ProgramPath("vertexShaderSprite"));
    device->CreateVertexShader(static_cast<DWORD*>(code), &spriteVertexShader);
    std::free(code);
    code = ReadBlock(ProgramPath("fragmentShaderSprite"));
    device->CreatePixelShader(static_cast<DWORD*>(code), &spritePixelShader);
    std::free(code);
    Keep(spriteVertexShader);
    Keep(spritePixelShader);
    D3DXCreateTextureFromFileA(device, colorPath.c_str(), &spriteTexture);
    Keep(spriteTexture);
  }

  // Like a material and its mesh: every actor has its own programs and textures.
  Actor LoadActor(const std::string& colorPath, const std::string& normalPath, int index) {
    Actor actor;
    void* code = ReadBlock(ProgramPath("vertexShader"));
    device->CreateVertexShader(static_cast<DWORD*>(code), &actor.vertexShader);
    D3DXGetShaderConstantTable(static_cast<DWORD*>(code), &actor.vertexTable);
    std::free(code);
    code = ReadBlock(ProgramPath("fragmentShader"));
    device->CreatePixelShader(static_cast<DWORD*>(code), &actor.pixelShader);
    D3DXGetShaderConstantTable(static_cast<DWORD*>(code), &actor.pixelTable);
    std::free(code);
    Keep(actor.vertexShader);
    Keep(actor.pixelShader);
    Keep(actor.vertexTable);
    Keep(actor.pixelTable);
    // Names are looked up once here, so that a frame pays for setting constants and not for
    // searching the table.
    actor.worldToView = actor.vertexTable->GetConstantByName(nullptr, "g_transform_worldToView");
    actor.viewToScreen = actor.vertexTable->GetConstantByName(nullptr, "g_transform_viewToScreen");
    actor.modelToWorld = actor.vertexTable->GetConstantByName(nullptr, "g_transform_modelToWorld");
    actor.lightDirection =
        actor.pixelTable->GetConstantByName(nullptr, "g_light_directional_direction");
    actor.colorStage = actor.pixelTable->GetSamplerIndex(
        actor.pixelTable->GetConstantByName(nullptr, "g_color_sampler"));
    actor.normalStage = actor.pixelTable->GetSamplerIndex(
        actor.pixelTable->GetConstantByName(nullptr, "g_normal_sampler"));
    D3DXCreateTextureFromFileA(device, colorPath.c_str(), &actor.color);
    D3DXCreateTextureFromFileA(device, normalPath.c_str(), &actor.normal);
    Keep(actor.color);
    Keep(actor.normal);
    // Constants go to the device's registers, not into the program, so they outlast this call and
    // are shared by all actors. The defaults must come before the two light values below, which
    // they could otherwise overwrite. DrawActor sends only the matrices and the light direction
    // again.
    actor.pixelTable->SetDefaults(device);
    const float ambient[3] = {0.2f, 0.2f, 0.2f}, lightColor[3] = {1, 1, 1};
    actor.pixelTable->SetFloatArray(
        device, actor.pixelTable->GetConstantByName(nullptr, "g_light_ambient"), ambient, 3);
    actor.pixelTable->SetFloatArray(
        device, actor.pixelTable->GetConstantByName(nullptr, "g_light_directional_color"),
        lightColor, 3);
    // A 3 x 7 floor, and the player standing on it.
    actor.position = index < 21 ? D3DXVECTOR3(float(index % 3 - 1) * 5, 0, float(index / 3) * 5)
                                : D3DXVECTOR3(0, 0.01f, 2);
    return actor;
  }

  // As the game draws an actor: every state again, every time.
  void DrawActor(Actor& actor) {
    device->SetVertexShader(actor.vertexShader);
    device->SetPixelShader(actor.pixelShader);
    D3DXMATRIX projection, camera, model;
    // The angle is a quarter of pi, 45 degrees. The matrices are worked out anew for every actor
    // on purpose of the measure: their cost is part of the frame.
    D3DXMatrixPerspectiveFovLH(&projection, 0.785398163f, float(kWidth) / float(kHeight), 0.1f,
                               100);
    const D3DXVECTOR3 cameraPosition(0, 2.5f, -10);
    D3DXMatrixTransformation(&camera, nullptr, nullptr, nullptr, nullptr, nullptr, &cameraPosition);
    // The inverse of a pure translation is its negation: the camera at (0, 2.5, -10) gives a last
    // row of (0, -2.5, 10), which puts the world's origin 10 in front of the camera and 2.5 below
    // it. This holds only while the camera does not turn.
    D3DXMATRIX view(1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, -camera._41, -camera._42, -camera._43, 1);
    actor.vertexTable->SetMatrix(device, actor.worldToView, &view);
    actor.vertexTable->SetMatrix(device, actor.viewToScreen, &projection);
    device->SetTexture(actor.colorStage, actor.color);
    device->SetTexture(actor.normalStage, actor.normal);
    const float direction[3] = {0.3f, -1, 0.2f};
    actor.pixelTable->SetFloatArray(device, actor.lightDirection, direction, 3);
    D3DXQUATERNION orientation;
    const D3DXVECTOR3 up(0, 1, 0);
    D3DXQuaternionRotationAxis(&orientation, &up, 0);
    // Null leaves out scaling and the rotation centre; the angle of 0 above makes the rotation an
    // identity, so the result only moves the tile to its position.
    D3DXMatrixTransformation(&model, nullptr, nullptr, nullptr, nullptr, &orientation,
                             &actor.position);
    actor.vertexTable->SetMatrix(device, actor.modelToWorld, &model);
    device->SetVertexDeclaration(meshDeclaration);
    device->SetStreamSource(0, meshBuffer, 0, sizeof(MeshVertex));
    device->SetIndices(meshIndices);
    // The 4 is the number of vertices the indices may reach, the 2 the number of triangles, which
    // uses all six indices.
    device->DrawIndexedPrimitive(D3DPT_TRIANGLELIST, 0, 0, 4, 0, 2);
  }

  HWND window = nullptr;
  IDirect3D9* direct3d = nullptr;
  // One reference for each object passed to Keep; the device, the Direct3D object and the window
  // are released separately.
  std::vector<IUnknown*> owned;
  std::vector<Actor> actors;
  IDirect3DVertexBuffer9* meshBuffer = nullptr;
  IDirect3DIndexBuffer9* meshIndices = nullptr;
  IDirect3DVertexDeclaration9* meshDeclaration = nullptr;
  IDirect3DVertexBuffer9* spriteBuffer = nullptr;
  IDirect3DVertexDeclaration9* spriteDeclaration = nullptr;
  IDirect3DVertexShader9* spriteVertexShader = nullptr;
  IDirect3DPixelShader9* spritePixelShader = nullptr;
  IDirect3DTexture9* spriteTexture = nullptr;
};

// What the last frame sent GL, beside the time.
void ReportGlCounts(benchmark::State& state, Scene& scene) {
  // These are one frame's counts, not a sum or an average; the measured frames all make the same
  // device calls.
  const Platform::GlCounts counts = Platform::LastFrameGlCounts(scene.device);
  state.counters["glCalls"] = counts.calls;
  state.counters["glStateChanges"] = counts.stateChanges;
}

// The measured frames, apart from the warm-up frames that let llvmpipe compile
// its shader variants (instruction counts collect inside these two only).
[[gnu::noinline]] void MeasuredClearAndPresent(Scene& scene) { scene.ClearAndPresent(); }
// The callgrind command at the top finds this function by name, so renaming or inlining it would
// leave the pattern with nothing to match.
[[gnu::noinline]] void MeasuredSceneFrame(Scene& scene) { scene.DrawFrame(); }

// Building the scene and warming it up happen before the loop over state, which is the only part
// timed.
void ClearAndPresent(benchmark::State& state) {
  Scene scene(false);
  for (int frame = 0; frame < kWarmUpFrames; ++frame) scene.ClearAndPresent();
  for (auto _ : state) MeasuredClearAndPresent(scene);
  ReportGlCounts(state, scene);
}
BENCHMARK(ClearAndPresent)->Iterations(kFrames)->Unit(benchmark::kMillisecond);

void SceneFrame(benchmark::State& state) {
  Scene scene(true);
  // Links the program pairs and lets llvmpipe compile its variants, outside the measure.
  for (int frame = 0; frame < kWarmUpFrames; ++frame) scene.DrawFrame();
  // BENCH_CAPTURE names a PNG file for checking the picture by eye. The read-back comes before the
  // timed loop and so adds nothing to the time.
  if (const char* capture = std::getenv("BENCH_CAPTURE")) {
    Automation::Image image;
    scene.ReadBackBuffer(image);
    Automation::SavePng(image, capture);
  }
  for (auto _ : state) MeasuredSceneFrame(scene);
  ReportGlCounts(state, scene);
}
BENCHMARK(SceneFrame)->Iterations(kFrames)->Unit(benchmark::kMillisecond);

// A state set to the value it has: no GL call, only a compare.
void RedundantRenderState(benchmark::State& state) {
  // LESSEQUAL is Direct3D's default depth comparison, so even the first call of the loop asks for
  // no change.
  Scene scene(false);
  for (auto _ : state)
    benchmark::DoNotOptimize(scene.device->SetRenderState(D3DRS_ZFUNC, D3DCMP_LESSEQUAL));
}
BENCHMARK(RedundantRenderState);

// Registers written with the values they hold: nothing becomes dirty.
void RedundantConstants(benchmark::State& state) {
  Scene scene(false);
  // An identity matrix fills four registers of four floats, 0 to 3. Only the first pass can alter
  // them; every later pass writes equal values, and with no draw in the loop the cost is that of
  // the call alone.
  const float matrix[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
  for (auto _ : state)
    benchmark::DoNotOptimize(scene.device->SetVertexShaderConstantF(0, matrix, 4));
}
BENCHMARK(RedundantConstants);

}  // namespace
