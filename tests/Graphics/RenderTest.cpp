// Drawing an actor and rendering a frame: the order of the device calls, actors
// whose programs failed, the sprite pass and its states, and the picture.
#include "tests/support/AssetFixture.h"

#include "Engine/Actor.h"
#include "Graphics/Camera.h"
#include "Graphics/DirectionalLight.h"
#include "Graphics/Render.h"
#include "Platform/BackBuffer.h"
#include "Platform/Harness/AutomationImage.h"

#include <gmock/gmock.h>

namespace AssetTest {
namespace {

using ::testing::ElementsAre;
using ::testing::ElementsAreArray;

// Builds a mesh file of 392 bytes: 8 of counts, 360 of vertices and 24 of indices. Every vertex is
// zero, so the triangles have no area; the tests look at the calls, not at the shape. The second
// triangle is the first with its winding reversed.
std::string SixVertexMesh() {
  const uint32_t counts[2] = {6, 6};
  const uint32_t indices[6] = {0, 1, 2, 0, 2, 1};
  std::string bytes(reinterpret_cast<const char*>(counts), 8);
  bytes += std::string(6 * 60, '\0');
  bytes.append(reinterpret_cast<const char*>(indices), sizeof indices);
  return bytes;
}

const char* const smallMaterial =
    "return { texture = { 'data/logo.dds' }, normal = { 'data/logo.dds' },"
    " shaders = { vertexShader = 'data/vertexShader.shd', fragmentShader = "
    "'data/fragmentShader.shd' },"
    " constants = { g_colorModifier = { 1, 1, 1 } } }";
// It names a texture but no programs, so loading it raises two boxes, one for each program, and
// leaves its actor unable to draw.
const char* const materialWithoutPrograms =
    "return { texture = { 'data/logo.dds' }, normal = {}, shaders = {}, constants = { "
    "g_colorModifier = { 1, 1, 1 } } }";

// What one actor's draw sends, with the constants' register values left out.
const std::vector<std::string> actorDraw = {"SetVertexShader(vs#)",
                                            "SetPixelShader(ps#)",
                                            "SetMatrix(ct#, g_transform_worldToView)",
                                            "SetMatrix(ct#, g_transform_viewToScreen)",
                                            "SetTexture(0, tex#)",
                                            "SetTexture(1, tex#)",
                                            "SetFloatArray(ct#, g_light_directional_direction, 3)",
                                            "SetMatrix(ct#, g_transform_modelToWorld)",
                                            "SetVertexDeclaration(decl#)",
                                            "SetStreamSource(0, vb#, 0, 60)",
                                            "SetIndices(ib#)",
                                            "DrawIndexedPrimitive(4, 0, 0, 6, 0, 2)"};

// Drops the lines for both SetVertexShaderConstantF and SetPixelShaderConstantF, since the text
// searched for ends both names. What is left is the order of the calls, which can be compared
// without the matrices' values.
std::vector<std::string> CallsWithoutRegisterWrites() {
  std::vector<std::string> calls;
  for (const std::string& line : WithoutNumbers(TestSeam::DeviceCalls()))
    if (line.find("ShaderConstantF(") == std::string::npos) calls.push_back(line);
  return calls;
}

// Prepares the materials, the mesh file, a camera and a light. Tests add actors or a sprite first
// and call LoadAssets after, so that what they added is loaded before it is drawn.
class Drawing : public DeviceFixture {
 protected:
  void SetUp() override {
    DeviceFixture::SetUp();
    // The materials name their textures and shaders under data/, relative to the working
    // directory, so the built data has to be there before anything loads.
    WorkingDirectory::LinkBuiltData();
    WriteFile("small.material", smallMaterial);
    WriteFile("broken.material", materialWithoutPrograms);
    WriteFile("six.mesh.bin", SixVertexMesh());
    camera.position = D3DXVECTOR3(0.0f, 2.5f, -10.0f);
    camera.nearPlane = 0.1f;
    camera.farPlane = 100.0f;
    // 60 degrees in radians (pi / 3).
    camera.fieldOfView = 1.0471976f;
    light.direction = D3DXVECTOR3(0.0f, -1.0f, 0.0f);
    light.color = D3DXVECTOR3(1.0f, 1.0f, 1.0f);
  }

  // The angle is in degrees. The local pointer ends with this function, so the returned reference
  // is good only as long as the render list keeps the actor.
  Engine::Actor& AddActor(const char* materialPath, float angle = 0.0f) {
    SharedPointer<Engine::Actor> actor(new Engine::Actor("normal", D3DXVECTOR3(0, 0, 0),
                                                         D3DXVECTOR3(0, 1, 0), angle, materialPath,
                                                         "six.mesh.bin", 1.0f));
    // The actor keeps plain addresses of the fixture's camera and light, so it must not draw after
    // the fixture is gone.
    actor->camera = &camera;
    actor->light = &light;
    Graphics::AddToRenderList(actor);
    return *actor;
  }

  void AddLogo() {
    Graphics::spriteList.push_back(SharedPointer<Graphics::Sprite>(
        new Graphics::Sprite({-1.0f, -0.6f, 1.0f, 0.6f}, {0.0f, 1.0f, 0.0f, 1.0f})));
  }

  Graphics::Camera camera;
  Graphics::DirectionalLight light;
};

TEST_F(Drawing, AnActorBindsItsProgramsWritesItsTransformsAndDrawsItsMeshOnce) {
  Engine::Actor& actor = AddActor("small.material", 180.0f);
  Graphics::LoadAssets();
  ASSERT_TRUE(TestSeam::MessageBoxes().empty());
  // Not zero, so that the draw call shows each place where the base vertex index is used.
  actor.mesh.baseVertexIndex = 3;
  // A value no rotation has. Draw must replace it from the angle; if it used or adjusted the old
  // value, the checks at the end would fail.
  actor.orientation = D3DXQUATERNION(9.0f, 9.0f, 9.0f, 9.0f);
  // Loading makes device calls too, so recording waits until it is done.
  TestSeam::RecordDeviceCalls(true);
  actor.Draw();

  std::vector<std::string> expected = actorDraw;
  // The arguments are triangle list (4), base vertex 3, lowest index 3, 6 vertices, start index 0
  // and 2 triangles. The range tested therefore ends at 3 + 3 + 6 = 12, past the 6 vertices in the
  // buffer.
  expected.back() = "DrawIndexedPrimitive(4, 3, 3, 6, 0, 2)";  // the base vertex index twice
  // Six vertices from 3 + 3 lie past the mesh's six: the device refuses the draw.
  expected.push_back(
      "refused DrawIndexedPrimitive: BaseVertexIndex + MinVertexIndex + NumVertices run past a "
      "vertex buffer's end");
  EXPECT_THAT(CallsWithoutRegisterWrites(), ElementsAreArray(expected));
  // The one pixel constant written is the light's direction, (0, -1, 0). A register holds four
  // floats, so the fourth is filled with 0.
  EXPECT_THAT(CallsNamed("SetPixelShaderConstantF"),
              ElementsAre(::testing::HasSubstr("{0, -1, 0, 0}")));
  // Half a turn about the vertical axis, rebuilt from the angle at every draw.
  EXPECT_NEAR(actor.orientation.x, 0.0f, 1e-6);
  // Half a turn about y is the quaternion (0, sin 90°, 0, cos 90°), which is (0, 1, 0, 0).
  EXPECT_NEAR(actor.orientation.y, 1.0f, 1e-6);
  EXPECT_NEAR(actor.orientation.z, 0.0f, 1e-6);
  EXPECT_NEAR(actor.orientation.w, 0.0f, 1e-6);
}

TEST_F(Drawing, AnActorWhoseProgramsFailedDrawsNothingWhileTheOthersDraw) {
  // The broken actors stand on both sides of the good one, so a failure must neither stop the loop
  // before it nor add calls after it.
  AddActor("broken.material");
  AddActor("small.material");
  AddActor("broken.material");
  Graphics::LoadAssets();
  EXPECT_EQ(TestSeam::MessageBoxes().size(), 4u);  // two programs for each broken actor
  TestSeam::RecordDeviceCalls(true);
  Graphics::Render();
  // Flags 3 clear the colour target (1) and the depth buffer (2); 4278190080 is 0xFF000000, opaque
  // black.
  std::vector<std::string> expected = {"Clear(0, null, 3, 4278190080, 1, 0)", "BeginScene()"};
  expected.insert(expected.end(), actorDraw.begin(), actorDraw.end());
  const std::vector<std::string> calls = CallsWithoutRegisterWrites();
  // Keeps the range taken next from running past the end of a shorter list.
  ASSERT_GE(calls.size(), expected.size());
  // Only the start of the frame is compared: the good actor's calls must follow BeginScene
  // directly, with nothing from the broken actor before it.
  EXPECT_THAT(std::vector<std::string>(calls.begin(), calls.begin() + long(expected.size())),
              ElementsAreArray(expected));
  EXPECT_EQ(CallsNamed("DrawIndexedPrimitive").size(), 1u);
}

TEST_F(Drawing, AFrameClearsDrawsTheActorsThenTheSpritesBlendedAndRestoresTheStates) {
  AddActor("small.material");
  AddLogo();
  Graphics::LoadAssets();
  ASSERT_TRUE(TestSeam::MessageBoxes().empty());
  TestSeam::RecordDeviceCalls(true);
  // Taken after loading, so only counter reads made by the frame itself are counted.
  const int countersBefore = TestSeam::CallCount(FailableCall::QueryPerformanceCounter);
  Graphics::Render();

  std::vector<std::string> expected = {"Clear(0, null, 3, 4278190080, 1, 0)", "BeginScene()"};
  expected.insert(expected.end(), actorDraw.begin(), actorDraw.end());
  // States 27, 19 and 20 turn on blending by source alpha and its inverse; 14 and 7 turn off depth
  // writes and the depth test, so actors cannot hide a sprite. The sprite is a strip (5) of two
  // triangles with 16-byte vertices. Blending then goes off and depth comes back with
  // less-or-equal (23, 4) before the scene ends, ready for the next frame's actors.
  const std::vector<std::string> rest = {"SetRenderState(27, 1)",
                                         "SetRenderState(19, 5)",
                                         "SetRenderState(20, 6)",
                                         "SetRenderState(14, 0)",
                                         "SetRenderState(7, 0)",
                                         "SetVertexShader(vs#)",
                                         "SetPixelShader(ps#)",
                                         "SetTexture(0, tex#)",
                                         "SetVertexDeclaration(decl#)",
                                         "SetStreamSource(0, vb#, 0, 16)",
                                         "DrawPrimitive(5, 0, 2)",
                                         "SetRenderState(27, 0)",
                                         "SetRenderState(14, 1)",
                                         "SetRenderState(7, 1)",
                                         "SetRenderState(23, 4)",
                                         "EndScene()",
                                         "Present(null, null, null, null)"};
  expected.insert(expected.end(), rest.begin(), rest.end());
  EXPECT_THAT(CallsWithoutRegisterWrites(), ElementsAreArray(expected));
  EXPECT_EQ(TestSeam::CallCount(FailableCall::QueryPerformanceCounter),
            countersBefore + 1);  // the timer advanced
}

TEST_F(Drawing, EveryFrameLeavesBlendingOffAndDepthTestingOn) {
  AddLogo();
  Graphics::LoadAssets();
  // Sets all four states to the opposite of what a frame should leave, so the checks cannot pass
  // on the device's defaults.
  device->SetRenderState(D3DRS_ALPHABLENDENABLE, TRUE);
  device->SetRenderState(D3DRS_ZENABLE, D3DZB_FALSE);
  device->SetRenderState(D3DRS_ZWRITEENABLE, FALSE);
  device->SetRenderState(D3DRS_ZFUNC, D3DCMP_ALWAYS);
  // The second frame starts from what the first one left, so a state restored only once would be
  // caught.
  for (int frame = 0; frame < 2; ++frame) {
    SCOPED_TRACE(frame);
    Graphics::Render();
    const std::pair<D3DRENDERSTATETYPE, DWORD> states[] = {{D3DRS_ALPHABLENDENABLE, FALSE},
                                                           {D3DRS_ZENABLE, D3DZB_TRUE},
                                                           {D3DRS_ZWRITEENABLE, TRUE},
                                                           {D3DRS_ZFUNC, D3DCMP_LESSEQUAL}};
    for (const auto& [state, value] : states) {
      // None of the expected values, so a read that leaves it untouched fails the comparison.
      DWORD actual = 1234;
      EXPECT_EQ(device->GetRenderState(state, &actual), D3D_OK);
      EXPECT_EQ(actual, value) << "state " << state;
    }
  }
}

TEST_F(Drawing, AnEmptySceneIsABlackFrameWithTheLogoAtTheTopLeft) {
  AddLogo();
  Graphics::LoadAssets();
  device->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFFFF0000, 1.0f,
                0);  // red, to see the frame's own clear
  Graphics::Render();
  Automation::Image image;
  ASSERT_TRUE(Platform::ReadBackBuffer(device, image));
  // The pixel offsets below use a row of 640, so a picture of another size has to stop the test
  // here.
  ASSERT_EQ(image.width, 640);
  ASSERT_EQ(image.height, 480);
  int litInLogo = 0;
  int litOutside = 0;
  for (int y = 0; y < image.height; ++y) {
    for (int x = 0; x < image.width; ++x) {
      // Four bytes a pixel, row after row: x = 1, y = 1 starts at (640 + 1) * 4 = 2564.
      const uint8_t* pixel = &image.rgba[(size_t(y) * 640 + size_t(x)) * 4];
      // Alpha is left out, so opaque black counts as unlit.
      const bool lit = pixel[0] != 0 || pixel[1] != 0 || pixel[2] != 0;
      if (x < 128 && y < 96) {
        // A bool adds 1 or 0, so the sums count lit pixels.
        litInLogo += lit;
      } else {
        litOutside += lit;
      }
    }
  }
  // One lit pixel outside the corner is enough to fail: red that was not cleared, or a logo drawn
  // too large or in the wrong place.
  EXPECT_EQ(litOutside, 0);
  // 128 * 96 / 10 is 1228 in whole numbers, so at least 1229 pixels must be lit. That shows the
  // logo was drawn without fixing its exact picture.
  EXPECT_GT(litInLogo, 128 * 96 / 10);
}

}  // namespace
}  // namespace AssetTest
