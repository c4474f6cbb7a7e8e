// Pictures drawn through the stand-in, read back from the back buffer: the
// Direct3D conventions (winding, depth range, texture rows, D3DCOLOR, blending)
// must come out as they would on Direct3D.
#include "tests/support/TestDevice.h"

#include "Graphics/MeshVertex.h"

#include <algorithm>
#include <optional>
#include <utility>

using namespace D3dTest;
using Graphics::MeshVertex;

namespace {

struct LineVertex {
  float x, y, z;
  D3DCOLOR color;
};

const D3DVERTEXELEMENT9 kLineLayout[] = {
    {0, 0, D3DDECLTYPE_FLOAT3, D3DDECLMETHOD_DEFAULT, D3DDECLUSAGE_POSITION, 0},
    {0, 12, D3DDECLTYPE_D3DCOLOR, D3DDECLMETHOD_DEFAULT, D3DDECLUSAGE_COLOR, 0},
    D3DDECL_END()};

const D3DXMATRIX kIdentity(1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1);

// A quad facing the camera (normal -z), u to the right and v downwards, drawn as
// two clockwise triangles.
std::vector<MeshVertex> FacingQuad() {
  auto corner = [](float x, float y, float u, float v) {
    return MeshVertex{x, y, 0.5f, 0xFFFFFFFF, u, v, {0, 0, -1}, {1, 0, 0}, {0, -1, 0}};
  };
  return {corner(-1, 1, 0, 0), corner(1, 1, 1, 0), corner(-1, -1, 0, 1), corner(1, -1, 1, 1)};
}

// Two clockwise triangles covering x0..x1 across the whole height, at depth z.
std::vector<LineVertex> Band(float x0, float x1, float z, D3DCOLOR color) {
  return {{x0, 1, z, color},  {x1, 1, z, color}, {x0, -1, z, color},
          {x0, -1, z, color}, {x1, 1, z, color}, {x1, -1, z, color}};
}

class RenderingTest : public DeviceTest {
 protected:
  // The material programs, lit by a light travelling into the screen.
  void UseMaterialPrograms(IDirect3DTexture9* color, IDirect3DTexture9* normal) {
    ID3DXConstantTable* vertexTable = nullptr;
    ID3DXConstantTable* pixelTable = nullptr;
    device->SetVertexShader(VertexShader("vertexShader", &vertexTable));
    device->SetPixelShader(PixelShader("fragmentShader", &pixelTable));
    for (const char* name :
         {"g_transform_worldToView", "g_transform_viewToScreen", "g_transform_modelToWorld"})
      ASSERT_EQ(
          vertexTable->SetMatrix(device, vertexTable->GetConstantByName(nullptr, name), &kIdentity),
          D3D_OK);
    const float ambient[3] = {0.2f, 0.2f, 0.2f}, lightColor[3] = {0.5f, 0.5f, 0.5f};
    const float direction[3] = {0, 0, 1};
    pixelTable->SetDefaults(device);
    pixelTable->SetFloatArray(device, pixelTable->GetConstantByName(nullptr, "g_light_ambient"),
                              ambient, 3);
    pixelTable->SetFloatArray(
        device, pixelTable->GetConstantByName(nullptr, "g_light_directional_color"), lightColor, 3);
    pixelTable->SetFloatArray(
        device, pixelTable->GetConstantByName(nullptr, "g_light_directional_direction"), direction,
        3);
    device->SetTexture(
        pixelTable->GetSamplerIndex(pixelTable->GetConstantByName(nullptr, "g_color_sampler")),
        color);
    device->SetTexture(
        pixelTable->GetSamplerIndex(pixelTable->GetConstantByName(nullptr, "g_normal_sampler")),
        normal);
  }

  void DrawQuad(const std::vector<MeshVertex>& vertices) {
    IDirect3DIndexBuffer9* indices = nullptr;
    ASSERT_EQ(device->CreateIndexBuffer(6 * 4, D3DUSAGE_WRITEONLY, D3DFMT_INDEX32, D3DPOOL_DEFAULT,
                                        &indices, nullptr),
              D3D_OK);
    Keep(indices);
    void* data = nullptr;
    ASSERT_EQ(indices->Lock(0, 0, &data, 0), D3D_OK);
    const uint32_t list[6] = {0, 1, 2, 2, 1, 3};
    std::memcpy(data, list, sizeof list);
    ASSERT_EQ(indices->Unlock(), D3D_OK);
    device->SetVertexDeclaration(Declaration(Graphics::meshVertexElements));
    device->SetStreamSource(0, VertexBuffer(vertices), 0, sizeof(MeshVertex));
    device->SetIndices(indices);
    ASSERT_EQ(device->DrawIndexedPrimitive(D3DPT_TRIANGLELIST, 0, 0, 4, 0, 2), D3D_OK);
  }

  void UseLinePrograms() {
    ID3DXConstantTable* table = nullptr;
    device->SetVertexShader(VertexShader("vertexShaderDebugLines", &table));
    device->SetPixelShader(PixelShader("fragmentShaderDebugLines"));
    table->SetMatrix(device, table->GetConstantByName(nullptr, "g_transform_worldToView"),
                     &kIdentity);
    table->SetMatrix(device, table->GetConstantByName(nullptr, "g_transform_viewToScreen"),
                     &kIdentity);
    device->SetVertexDeclaration(Declaration(kLineLayout));
  }

  void DrawTriangles(const std::vector<LineVertex>& vertices) {
    device->SetStreamSource(0, VertexBuffer(vertices), 0, sizeof(LineVertex));
    ASSERT_EQ(device->DrawPrimitive(D3DPT_TRIANGLELIST, 0, UINT(vertices.size() / 3)), D3D_OK);
  }

  void Clear(D3DCOLOR color) {
    ASSERT_EQ(device->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, color, 1.0f, 0),
              D3D_OK);
  }
};

// The texel of a normal map whose direction is the mesh normal: x in alpha and y in
// green are 0 (128), red 1 and blue 0 as the builder stores them.
const std::vector<uint8_t> kFlatNormal = {255, 128, 0, 128};

const std::vector<uint8_t> kFourColors = {
    255, 0, 0,   255, 0,   255, 0,   255,   // top: red, green
    0,   0, 255, 255, 255, 255, 255, 255};  // bottom: blue, white

TEST_F(RenderingTest, TexturedQuadIsLitAndKeepsTheTopRowOfItsTextureAtTheTop) {
  Clear(D3DCOLOR_XRGB(0, 0, 0));
  // A flat normal map (x in alpha, y in green, both 0): the surface normal is the mesh
  // normal, facing the light.
  UseMaterialPrograms(Texture(2, 2, kFourColors), Texture(1, 1, kFlatNormal));
  DrawQuad(FacingQuad());
  const Automation::Image image = BackBuffer();
  // Ambient 0.2 plus 0.5 of the light: 0.7 of each texel.
  ExpectColor(image, 16, 16, {178, 0, 0}, 3);
  ExpectColor(image, 48, 16, {0, 178, 0}, 3);
  ExpectColor(image, 16, 48, {0, 0, 178}, 3);
  ExpectColor(image, 48, 48, {178, 178, 178}, 3);
}

TEST_F(RenderingTest, NormalMapTurnsTheSurfaceAlongTheTangent) {
  Clear(D3DCOLOR_XRGB(0, 0, 0));
  // The texel x = 1 (alpha), y = 0 (green) in the surface frame points along u: the
  // surface is edge-on
  // to the light, which then only wraps round it (0.35 / 1.35 of its 0.5) on top of
  // the ambient 0.2. Facing the light it would be 0.7.
  UseMaterialPrograms(Texture(1, 1, {255, 255, 255, 255}), Texture(1, 1, {255, 128, 0, 255}));
  DrawQuad(FacingQuad());
  ExpectColor(BackBuffer(), 32, 32, {84, 84, 84}, 3);
}

TEST_F(RenderingTest, ClockwiseTrianglesAreDrawnAndTheCullModeChoosesWhichAreCulled) {
  UseSpritePrograms(Texture(1, 1, {255, 255, 255, 255}));
  // Left: clockwise on screen. Right: counter-clockwise.
  const std::vector<SpriteVertex> triangles = {{-1, -1, 0, 0}, {-1, 1, 0, 0}, {0, -1, 0, 0},
                                               {0, -1, 0, 0},  {1, -1, 0, 0}, {1, 1, 0, 0}};
  device->SetStreamSource(0, VertexBuffer(triangles), 0, sizeof(SpriteVertex));
  struct Case {
    DWORD cullMode;
    Rgb left, right;
  };
  const Case cases[] = {{D3DCULL_CCW, {255, 255, 255}, {0, 0, 0}},
                        {D3DCULL_NONE, {255, 255, 255}, {255, 255, 255}},
                        {D3DCULL_CW, {0, 0, 0}, {255, 255, 255}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.cullMode);
    Clear(D3DCOLOR_XRGB(0, 0, 0));
    if (c.cullMode != D3DCULL_CCW) device->SetRenderState(D3DRS_CULLMODE, c.cullMode);
    ASSERT_EQ(device->DrawPrimitive(D3DPT_TRIANGLELIST, 0, 2), D3D_OK);
    const Automation::Image image = BackBuffer();
    ExpectColor(image, 8, 56, c.left);
    ExpectColor(image, 56, 56, c.right);
  }
}

TEST_F(RenderingTest, DepthTestKeepsTheNearestAndDepthRunsFromZeroToOne) {
  Clear(D3DCOLOR_XRGB(0, 0, 0));
  UseLinePrograms();
  DrawTriangles(Band(-1, 1, 0.5f, D3DCOLOR_XRGB(255, 0, 0)));    // everywhere
  DrawTriangles(Band(-1, 1, 0.7f, D3DCOLOR_XRGB(0, 255, 0)));    // behind: hidden
  DrawTriangles(Band(-1, 0, 0.3f, D3DCOLOR_XRGB(0, 0, 255)));    // in front, left half
  DrawTriangles(Band(0, 1, -0.2f, D3DCOLOR_XRGB(255, 255, 0)));  // before the near plane
  DrawTriangles(Band(0, 1, 0.5f, D3DCOLOR_XRGB(0, 255, 255)));   // equal depth passes
  Automation::Image image = BackBuffer();
  ExpectColor(image, 16, 32, {0, 0, 255});
  ExpectColor(image, 48, 32, {0, 255, 255});

  device->SetRenderState(D3DRS_ZENABLE, D3DZB_FALSE);
  DrawTriangles(Band(-1, 1, 0.9f, D3DCOLOR_ARGB(0, 255, 0, 255)));
  image = BackBuffer();
  ExpectColor(image, 16, 32, {255, 0, 255});
  ExpectColor(image, 48, 32, {255, 0, 255});
}

TEST_F(RenderingTest, SpriteIsBlendedOverTheSceneWithItsAlpha) {
  Clear(D3DCOLOR_XRGB(0, 0, 255));
  UseSpritePrograms(Texture(1, 1, {255, 0, 0, 128}));
  device->SetRenderState(D3DRS_ALPHABLENDENABLE, TRUE);
  device->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA);
  device->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA);
  device->SetRenderState(D3DRS_ZWRITEENABLE, FALSE);
  device->SetRenderState(D3DRS_ZENABLE, FALSE);
  // The top-left quarter, as a clockwise strip: left-bottom, left-top, right-bottom, right-top.
  const std::vector<SpriteVertex> strip = {
      {-1, 0, 0, 1}, {-1, 1, 0, 0}, {0, 0, 1, 1}, {0, 1, 1, 0}};
  device->SetStreamSource(0, VertexBuffer(strip), 0, sizeof(SpriteVertex));
  ASSERT_EQ(device->DrawPrimitive(D3DPT_TRIANGLESTRIP, 0, 2), D3D_OK);
  const Automation::Image image = BackBuffer();
  ExpectColor(image, 16, 16, {128, 0, 127});
  ExpectColor(image, 48, 16, {0, 0, 255});
  ExpectColor(image, 16, 48, {0, 0, 255});
}

// The top-left quarter's edges lie on Direct3D's pixel centres (x and y 0 and 32):
// by the top-left rule it covers rows and columns 0 to 31, its top and left ones
// included and the ones at 32 left out, as the real API draws it.
TEST_F(RenderingTest, EdgesThroughPixelCentresFollowTheTopLeftRule) {
  Clear(D3DCOLOR_XRGB(0, 0, 255));
  UseSpritePrograms(Texture(1, 1, {255, 0, 0, 255}));
  const std::vector<SpriteVertex> strip = {
      {-1, 0, 0, 1}, {-1, 1, 0, 0}, {0, 0, 1, 1}, {0, 1, 1, 0}};
  device->SetStreamSource(0, VertexBuffer(strip), 0, sizeof(SpriteVertex));
  ASSERT_EQ(device->DrawPrimitive(D3DPT_TRIANGLESTRIP, 0, 2), D3D_OK);
  const Automation::Image image = BackBuffer();
  for (const auto& [x, y] :
       {std::pair{0, 0}, std::pair{31, 0}, std::pair{0, 31}, std::pair{31, 31}})
    ExpectColor(image, x, y, {255, 0, 0}, 0);
  for (const auto& [x, y] : {std::pair{32, 0}, std::pair{0, 32}, std::pair{32, 32}})
    ExpectColor(image, x, y, {0, 0, 255}, 0);
}

TEST_F(RenderingTest, IndexedDrawStartsAtTheBaseVertex) {
  Clear(D3DCOLOR_XRGB(0, 0, 0));
  UseLinePrograms();
  std::vector<LineVertex> vertices = Band(-1, 1, 0.5f, D3DCOLOR_XRGB(0, 255, 0));
  const std::vector<LineVertex> red = Band(-1, 1, 0.5f, D3DCOLOR_XRGB(255, 0, 0));
  vertices.insert(vertices.end(), red.begin(), red.end());
  IDirect3DIndexBuffer9* indices = IndexBuffer({0, 1, 2, 3, 4, 5});
  device->SetStreamSource(0, VertexBuffer(vertices), 0, sizeof(LineVertex));
  device->SetIndices(indices);
  ASSERT_EQ(device->DrawIndexedPrimitive(D3DPT_TRIANGLELIST, 6, 0, 6, 0, 2), D3D_OK);
  ExpectColor(BackBuffer(), 32, 32, {255, 0, 0});
  // Indices or vertices past the end of their buffers are refused, not read.
  EXPECT_EQ(device->DrawIndexedPrimitive(D3DPT_TRIANGLELIST, 0, 0, 6, 3, 2), D3DERR_INVALIDCALL);
  EXPECT_EQ(device->DrawPrimitive(D3DPT_TRIANGLELIST, 10, 1), D3DERR_INVALIDCALL);
  EXPECT_EQ(device->DrawPrimitive(D3DPT_TRIANGLELIST, 9, 1), D3D_OK);
}

// The vertices a draw may read, BaseVertexIndex + MinVertexIndex and NumVertices
// on, must lie in the vertex buffer (4 vertices here); the indices (0, 1, 2) are
// the caller's promise to stay in that range.
TEST_F(RenderingTest, IndexedDrawsWhoseVertexRangeLeavesTheBufferAreRefused) {
  UseLinePrograms();
  device->SetStreamSource(0, VertexBuffer(Band(-1, 1, 0.5f, 0)), 0, sizeof(LineVertex));
  IDirect3DIndexBuffer9* indices = IndexBuffer({0, 1, 2});
  device->SetIndices(indices);
  // Six vertices in the buffer.
  struct Case {
    INT base;
    UINT min, count;
    std::optional<Refusal> refusal;  // none: drawn
  };
  const Refusal pastTheEnd = Refusal::IndexedVerticesPastEnd;
  const Case cases[] = {
      {0, 0, 6, std::nullopt},
      {3, 0, 3, std::nullopt},
      {2, 0, 4, std::nullopt},
      {3, 0, 4, pastTheEnd},
      {0, 1, 6, pastTheEnd},
      {4, 2, 1, pastTheEnd},
      {-1, 0, 3, Refusal::NegativeFirstVertex},
      {0, 0, 0, Refusal::NoVertices},
  };
  TestSeam::RecordDeviceCalls(true);
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.base << ", " << c.min << ", " << c.count);
    TestSeam::ClearDeviceCalls();
    const HRESULT result =
        device->DrawIndexedPrimitive(D3DPT_TRIANGLELIST, c.base, c.min, c.count, 0, 1);
    EXPECT_EQ(result, c.refusal ? D3DERR_INVALIDCALL : D3D_OK);
    EXPECT_EQ(Refusals(),
              c.refusal ? std::vector<std::string>{RefusalLine("DrawIndexedPrimitive", *c.refusal)}
                        : std::vector<std::string>{});
  }
}

// A declaration reading two streams follows each of them: changing only the
// second one's buffer changes what is drawn.
TEST_F(RenderingTest, EveryStreamADeclarationReadsIsFollowed) {
  struct Position {
    float x, y, z;
  };
  const D3DVERTEXELEMENT9 twoStreams[] = {
      {0, 0, D3DDECLTYPE_FLOAT3, D3DDECLMETHOD_DEFAULT, D3DDECLUSAGE_POSITION, 0},
      {1, 0, D3DDECLTYPE_D3DCOLOR, D3DDECLMETHOD_DEFAULT, D3DDECLUSAGE_COLOR, 0},
      D3DDECL_END()};
  UseLinePrograms();
  device->SetVertexDeclaration(Declaration(twoStreams));
  std::vector<Position> positions;
  for (const LineVertex& v : Band(-1, 1, 0.5f, 0)) positions.push_back({v.x, v.y, v.z});
  device->SetStreamSource(0, VertexBuffer(positions), 0, sizeof(Position));
  IDirect3DVertexBuffer9* red = VertexBuffer(std::vector<D3DCOLOR>(6, D3DCOLOR_XRGB(255, 0, 0)));
  IDirect3DVertexBuffer9* green = VertexBuffer(std::vector<D3DCOLOR>(6, D3DCOLOR_XRGB(0, 255, 0)));
  for (auto [colors, expected] : {std::pair{red, Rgb{255, 0, 0}}, std::pair{green, Rgb{0, 255, 0}},
                                  std::pair{red, Rgb{255, 0, 0}}}) {
    Clear(D3DCOLOR_XRGB(0, 0, 0));
    device->SetStreamSource(1, colors, 0, sizeof(D3DCOLOR));
    ASSERT_EQ(device->DrawPrimitive(D3DPT_TRIANGLELIST, 0, 2), D3D_OK);
    ExpectColor(BackBuffer(), 32, 32, expected);
  }
}

// The game sets every state again before every draw; GL must hear only what
// changed. A second frame like the first then changes no GL state at all.
TEST_F(RenderingTest, AFrameLikeTheOneBeforeChangesNoGlState) {
  ID3DXConstantTable* vertexTable = nullptr;
  ID3DXConstantTable* pixelTable = nullptr;
  IDirect3DVertexShader9* vertexShader = VertexShader("vertexShader", &vertexTable);
  IDirect3DPixelShader9* pixelShader = PixelShader("fragmentShader", &pixelTable);
  IDirect3DTexture9* color = Texture(2, 2, kFourColors);
  IDirect3DTexture9* normal = Texture(1, 1, kFlatNormal);
  IDirect3DVertexDeclaration9* declaration = Declaration(Graphics::meshVertexElements);
  IDirect3DVertexBuffer9* quad = VertexBuffer(FacingQuad());
  IDirect3DIndexBuffer9* indices = IndexBuffer({0, 1, 2, 2, 1, 3});
  const auto handle = [](ID3DXConstantTable* table, const char* name) {
    return table->GetConstantByName(nullptr, name);
  };
  const float ambient[3] = {0.2f, 0.2f, 0.2f};
  pixelTable->SetDefaults(device);
  const auto frame = [&] {
    device->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, D3DCOLOR_XRGB(0, 0, 64), 1, 0);
    device->BeginScene();
    for (float x : {-0.5f, 0.5f}) {  // two quads of one material, each with its own place
      const D3DXMATRIX place(0.25f, 0, 0, 0, 0, 0.25f, 0, 0, 0, 0, 1, 0, x, 0, 0, 1);
      device->SetVertexShader(vertexShader);
      device->SetPixelShader(pixelShader);
      vertexTable->SetMatrix(device, handle(vertexTable, "g_transform_worldToView"), &kIdentity);
      vertexTable->SetMatrix(device, handle(vertexTable, "g_transform_viewToScreen"), &kIdentity);
      vertexTable->SetMatrix(device, handle(vertexTable, "g_transform_modelToWorld"), &place);
      pixelTable->SetFloatArray(device, handle(pixelTable, "g_light_ambient"), ambient, 3);
      device->SetTexture(0, color);
      device->SetTexture(1, normal);
      for (DWORD stage : {0, 1}) {
        device->SetSamplerState(stage, D3DSAMP_MINFILTER, D3DTEXF_LINEAR);
        device->SetSamplerState(stage, D3DSAMP_MAGFILTER, D3DTEXF_LINEAR);
        device->SetSamplerState(stage, D3DSAMP_MIPFILTER, D3DTEXF_LINEAR);
      }
      device->SetRenderState(D3DRS_ZENABLE, D3DZB_TRUE);
      device->SetRenderState(D3DRS_ALPHABLENDENABLE, FALSE);
      device->SetVertexDeclaration(declaration);
      device->SetStreamSource(0, quad, 0, sizeof(MeshVertex));
      device->SetIndices(indices);
      EXPECT_EQ(device->DrawIndexedPrimitive(D3DPT_TRIANGLELIST, 0, 0, 4, 0, 2), D3D_OK);
    }
    device->EndScene();
    device->Present(nullptr, nullptr, nullptr, nullptr);
    return Platform::LastFrameGlCounts(device);
  };
  EXPECT_GT(frame().stateChanges, 0u);
  const Platform::GlCounts again = frame();
  EXPECT_EQ(again.stateChanges, 0u);
  // What a frame must send: the clear, for each quad its place and its draw, and
  // the wait for the finished frame.
  EXPECT_EQ(again.calls, 1u + 2 * 2 + 1);
}

// Buffers unlocked with equal contents share one GL buffer, so drawing one after
// the other binds nothing new; writing one of them again must not change what
// the other draws, and the sharer must outlive the one released.
TEST_F(RenderingTest, BuffersWithEqualContentsShareUntilOneIsWrittenAgain) {
  UseLinePrograms();
  const std::vector<LineVertex> red = Band(-1, 1, 0.5f, D3DCOLOR_XRGB(255, 0, 0));
  IDirect3DVertexBuffer9* first = VertexBuffer(red);
  IDirect3DVertexBuffer9* second = VertexBuffer(red);
  const auto draw = [&](IDirect3DVertexBuffer9* buffer) {
    device->SetStreamSource(0, buffer, 0, sizeof(LineVertex));
    EXPECT_EQ(device->DrawPrimitive(D3DPT_TRIANGLELIST, 0, 2), D3D_OK);
  };
  const auto drawn = [&](IDirect3DVertexBuffer9* buffer) {
    Clear(D3DCOLOR_XRGB(0, 0, 0));
    draw(buffer);
    return PixelAt(BackBuffer(), 32, 32);
  };
  const auto frame = [&] {
    Clear(D3DCOLOR_XRGB(0, 0, 0));
    draw(first);
    draw(second);
    device->Present(nullptr, nullptr, nullptr, nullptr);
    return Platform::LastFrameGlCounts(device);
  };
  frame();
  EXPECT_EQ(frame().stateChanges, 0u);

  void* data = nullptr;
  ASSERT_EQ(second->Lock(0, 0, &data, 0), D3D_OK);
  const std::vector<LineVertex> green = Band(-1, 1, 0.5f, D3DCOLOR_XRGB(0, 255, 0));
  std::memcpy(data, green.data(), green.size() * sizeof(LineVertex));
  ASSERT_EQ(second->Unlock(), D3D_OK);
  EXPECT_EQ(drawn(first).r, 255);
  EXPECT_EQ(drawn(second).g, 255);

  // Written back to red, it shares again; the first going leaves it whole.
  ASSERT_EQ(second->Lock(0, 0, &data, 0), D3D_OK);
  std::memcpy(data, red.data(), red.size() * sizeof(LineVertex));
  ASSERT_EQ(second->Unlock(), D3D_OK);
  frame();
  EXPECT_EQ(frame().stateChanges, 0u);
  owned.erase(std::find(owned.begin(), owned.end(), first));
  first->Release();
  EXPECT_EQ(drawn(second).r, 255);
}

// A refused draw must leave GL as it was: the frame that holds only refused
// draws sends GL what an empty frame sends, and no state change.
TEST_F(RenderingTest, ARefusedDrawLeavesTheGlStateAsItWas) {
  IDirect3DTexture9* color = Texture(1, 1, {255, 255, 255, 255});
  IDirect3DTexture9* normal = Texture(1, 1, kFlatNormal);
  const std::vector<MeshVertex> quad = FacingQuad();
  IDirect3DVertexBuffer9* threeVertices =
      VertexBuffer(std::vector<MeshVertex>(quad.begin(), quad.begin() + 3));
  IDirect3DIndexBuffer9* indices = IndexBuffer({0, 1, 2, 2, 1, 3});
  IDirect3DVertexDeclaration9* meshLayout = Declaration(Graphics::meshVertexElements);
  UseLinePrograms();
  DrawTriangles(Band(-1, 1, 0.5f, D3DCOLOR_XRGB(255, 0, 0)));
  const auto present = [&] {
    device->Present(nullptr, nullptr, nullptr, nullptr);
    return Platform::LastFrameGlCounts(device);
  };
  present();
  const Platform::GlCounts empty = present();

  // Another program pair, layout and buffer, whose draws read a vertex too many.
  UseMaterialPrograms(color, normal);
  device->SetVertexDeclaration(meshLayout);
  device->SetStreamSource(0, threeVertices, 0, sizeof(MeshVertex));
  device->SetIndices(indices);
  EXPECT_EQ(device->DrawIndexedPrimitive(D3DPT_TRIANGLELIST, 0, 0, 4, 0, 2), D3DERR_INVALIDCALL);
  EXPECT_EQ(device->DrawPrimitive(D3DPT_TRIANGLESTRIP, 0, 2), D3DERR_INVALIDCALL);
  const Platform::GlCounts refused = present();
  EXPECT_EQ(refused.calls, empty.calls);
  EXPECT_EQ(refused.stateChanges, 0u);
}

// Buffers written again and again (D3DUSAGE_DYNAMIC) keep their own GL buffer:
// unlocking one uploads its bytes even where another buffer holds the same,
// while a static one with those contents shares and sends GL nothing.
TEST_F(RenderingTest, OnlyStaticBuffersShareTheirContents) {
  const std::vector<LineVertex> red = Band(-1, 1, 0.5f, D3DCOLOR_XRGB(255, 0, 0));
  const UINT length = UINT(red.size() * sizeof(LineVertex));
  VertexBuffer(red);
  for (const DWORD usage :
       {DWORD(D3DUSAGE_WRITEONLY), DWORD(D3DUSAGE_DYNAMIC | D3DUSAGE_WRITEONLY)}) {
    const bool dynamic = usage & D3DUSAGE_DYNAMIC;
    SCOPED_TRACE(dynamic ? "dynamic" : "static");
    IDirect3DVertexBuffer9* buffer = nullptr;
    ASSERT_EQ(device->CreateVertexBuffer(length, usage, 0, D3DPOOL_DEFAULT, &buffer, nullptr),
              D3D_OK);
    Keep(buffer);
    device->Present(nullptr, nullptr, nullptr, nullptr);
    device->Present(nullptr, nullptr, nullptr, nullptr);
    const Platform::GlCounts empty = Platform::LastFrameGlCounts(device);
    void* data = nullptr;
    ASSERT_EQ(buffer->Lock(0, 0, &data, 0), D3D_OK);
    std::memcpy(data, red.data(), length);
    ASSERT_EQ(buffer->Unlock(), D3D_OK);
    device->Present(nullptr, nullptr, nullptr, nullptr);
    const Platform::GlCounts written = Platform::LastFrameGlCounts(device);
    EXPECT_EQ(written.calls > empty.calls, dynamic);
  }
}

TEST_F(RenderingTest, RegistersWrittenThroughOneProgramAreSeenByAnother) {
  Clear(D3DCOLOR_XRGB(0, 0, 0));
  UseMaterialPrograms(Texture(1, 1, {255, 255, 255, 255}), Texture(1, 1, kFlatNormal));
  DrawQuad(FacingQuad());  // the material pair now holds identity matrices
  ID3DXConstantTable* lineTable = nullptr;
  VertexShader("vertexShaderDebugLines", &lineTable);
  // Both programs read their view-to-screen matrix from the same registers.
  const D3DXMATRIX halfWidth(0.5f, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1);
  ASSERT_EQ(
      lineTable->SetMatrix(
          device, lineTable->GetConstantByName(nullptr, "g_transform_viewToScreen"), &halfWidth),
      D3D_OK);
  Clear(D3DCOLOR_XRGB(0, 0, 0));
  ASSERT_EQ(device->DrawIndexedPrimitive(D3DPT_TRIANGLELIST, 0, 0, 4, 0, 2), D3D_OK);
  const Automation::Image image = BackBuffer();
  ExpectColor(image, 32, 32, {178, 178, 178}, 3);
  ExpectColor(image, 4, 32, {0, 0, 0});
  ExpectColor(image, 60, 32, {0, 0, 0});
}

TEST_F(RenderingTest, FramesAreTheSameWithAndWithoutStateFiltering) {
  auto drawFrame = [&] {
    Clear(D3DCOLOR_XRGB(10, 20, 30));
    UseMaterialPrograms(Texture(2, 2, kFourColors), Texture(1, 1, kFlatNormal));
    DrawQuad(FacingQuad());
    UseSpritePrograms(Texture(1, 1, {255, 0, 0, 128}));
    device->SetRenderState(D3DRS_ALPHABLENDENABLE, TRUE);
    device->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA);
    device->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA);
    const std::vector<SpriteVertex> strip = {
        {-1, 0, 0, 1}, {-1, 1, 0, 0}, {0, 0, 1, 1}, {0, 1, 1, 0}};
    device->SetStreamSource(0, VertexBuffer(strip), 0, sizeof(SpriteVertex));
    device->DrawPrimitive(D3DPT_TRIANGLESTRIP, 0, 2);
    device->SetRenderState(D3DRS_ALPHABLENDENABLE, FALSE);
    return BackBuffer();
  };
  const Automation::Image filtered = drawFrame();
  Platform::SetGlStateFilteringEnabled(device, false);
  const Automation::Image unfiltered = drawFrame();
  EXPECT_EQ(filtered.rgba, unfiltered.rgba);
}

TEST_F(RenderingTest, PresentHandsTheFrameToTheAutomation) {
  const int before = Automation::FramesPresented();
  Clear(D3DCOLOR_XRGB(0, 0, 0));
  ASSERT_EQ(device->BeginScene(), D3D_OK);
  ASSERT_EQ(device->EndScene(), D3D_OK);
  ASSERT_EQ(device->Present(nullptr, nullptr, nullptr, nullptr), D3D_OK);
  EXPECT_EQ(Automation::FramesPresented(), before + 1);
}

}  // namespace
