// Sprites: the rectangle fitted to the logo's pixels, the load's calls and
// usages, the box of each failing step, a missing logo, and the release order.
#include "tests/support/AssetFixture.h"

#include "Graphics/Render.h"

#include <gmock/gmock.h>

namespace AssetTest {
namespace {

using ::testing::ElementsAre;
using ::testing::ElementsAreArray;

// Loads sprites on a test device and checks the fitted rectangle, the vertex buffer's contents and
// the recorded device calls. A case builds a Sprite from a screen and a texture rectangle, calls
// Load, then reads its public fields or the seam's log. Load takes the texture's size before it
// writes the quad, because the right and bottom edges depend on it. Recording is switched on just
// before the step under test, and settings or injected failures must be in place before Load.
// Rectangles list left, right, top, bottom.
const Graphics::Rectangle logoCorner = {-1.0f, -0.6f, 1.0f, 0.6f};
const Graphics::Rectangle wholeTexture = {0.0f, 1.0f, 0.0f, 1.0f};
// The built logo's texture: its 256 x 192 drawing at the top of 256 x 256 texels.
constexpr float logoTextureHeight = 256;

// Adds the game's built data to the device fixture, plus helpers that compare a sprite's vertex
// buffer with the corners a pair of rectangles should give.
class SpriteLoad : public DeviceFixture {
 protected:
  void SetUp() override {
    DeviceFixture::SetUp();
    if (linkBuiltData) WorkingDirectory::LinkBuiltData();
  }

  // The four corners as the vertex buffer holds them: x, y, u, v each.
  static std::vector<float> Corners(const Graphics::Sprite& sprite) {
    // Four corners of four 4-byte floats make 64 bytes. If another length comes back, the sixteen
    // values stay zero and the comparison with real corners fails.
    const std::string bytes = Contents(sprite.vertexBuffer, 64);
    std::vector<float> values(16);
    if (bytes.size() == 64) std::memcpy(values.data(), bytes.data(), 64);
    return values;
  }

  // Corners run left before right and, within a side, bottom before top. A change to the quad's
  // vertex order or layout has to be mirrored here.
  static std::vector<float> ExpectedCorners(const Graphics::Rectangle& s,
                                            const Graphics::Rectangle& t) {
    return {s.left,  s.bottom, t.left,  t.bottom, s.left,  s.top, t.left,  t.top,
            s.right, s.bottom, t.right, t.bottom, s.right, s.top, t.right, t.top};
  }

  // Read during SetUp, so a derived fixture must change it before calling SpriteLoad::SetUp.
  bool linkBuiltData = true;
};

struct Fitting {
  const char* name;
  const char* settings;  // null: the defaults, 640 x 480
  Graphics::Rectangle textureRectangle;
  float right, bottom;
};

TEST_F(SpriteLoad, KeepsTheLeftAndTopAndFitsTheRestToTheLogosPixels) {
  // The expected edges are left plus the shown texels over the screen width, and top minus those
  // over its height. At 640 x 480, -1 + 256/640 = -0.6 and 1 - 256/480 = 0.4667; half the texture
  // shows 128 texels, so -1 + 128/640 = -0.8.
  const Fitting cases[] = {
      {"640 x 480", nullptr, wholeTexture, -0.6f, 1.0f - logoTextureHeight / 480.0f},
      {"1280 x 720", "width = 1280\nheight = 720\nfullscreen = false\n", wholeTexture, -0.8f,
       1.0f - logoTextureHeight / 720.0f},
      {"half the texture",
       nullptr,
       {0.0f, 0.5f, 0.0f, 1.0f},
       -0.8f,
       1.0f - logoTextureHeight / 480.0f},
  };
  for (const Fitting& c : cases) {
    SCOPED_TRACE(c.name);
    // Removes the file an earlier row wrote; without this the third row would run at 1280 x 720
    // instead of the defaults.
    std::remove("settings.ini");
    if (c.settings) WriteFile("settings.ini", c.settings);
    // Must follow the file change and precede Load, so that the fit uses this row's screen size.
    UserSettings::ResetForTesting();
    Graphics::Sprite sprite(logoCorner, c.textureRectangle);
    EXPECT_TRUE(sprite.Load());
    EXPECT_EQ(sprite.textureWidth, 256u);
    EXPECT_EQ(sprite.textureHeight, UINT(logoTextureHeight));
    // Left and top are compared exactly because they are kept as given, while right and bottom are
    // computed and need a tolerance.
    EXPECT_EQ(sprite.screenRectangle.left, -1.0f);
    EXPECT_EQ(sprite.screenRectangle.top, 1.0f);
    EXPECT_NEAR(sprite.screenRectangle.right, c.right, 1e-6);
    EXPECT_NEAR(sprite.screenRectangle.bottom, c.bottom, 1e-6);
    EXPECT_THAT(Corners(sprite),
                ElementsAreArray(ExpectedCorners(sprite.screenRectangle, c.textureRectangle)));
  }
  EXPECT_TRUE(TestSeam::MessageBoxes().empty());
}

TEST_F(SpriteLoad, MakesBufferTextureAndProgramsInOrderWithTheDevicesUsage) {
  for (bool software : {false, true}) {
    SCOPED_TRACE(software ? "software" : "hardware");
    if (software) SwitchToSoftwareDevice();
    // Clearing after the switch keeps the calls made while changing devices out of the list.
    TestSeam::ClearDeviceCalls();
    TestSeam::RecordDeviceCalls(true);
    {
      // The inner scope destroys the sprite, and releases its objects, before the next round
      // switches to the other device.
      Graphics::Sprite sprite(logoCorner, wholeTexture);
      sprite.Load();
      // Stops the log before the checks and the destructor, so the list holds the calls of
      // construction and Load alone.
      TestSeam::RecordDeviceCalls(false);
      const std::string usage = software ? "536" : "520";
      // Object numbers are replaced by # since they vary between rounds. The order matters:
      // GetLevelDesc supplies the texture's size before the buffer is locked and the fitted
      // corners are written.
      EXPECT_THAT(
          WithoutNumbers(WithoutTextureFilling(TestSeam::DeviceCalls())),
          ElementsAre("GetCreationParameters()", "CreateVertexDeclaration(2)",
                      "SetVertexDeclaration(decl#)", "CreateVertexBuffer(64, " + usage + ", 0, 0)",
                      "D3DXCreateTextureFromFileA(device, data/logo.dds)", "GetLevelDesc(tex#, 0)",
                      "CreateVertexShader(code)", "D3DXGetShaderConstantTable(code)",
                      "CreatePixelShader(code)", "D3DXGetShaderConstantTable(code)",
                      "GetConstantByName(ct#, null, g_color_sampler)",
                      "GetSamplerIndex(ct#, g_color_sampler)", "SetTexture(0, tex#)",
                      "VertexBuffer::Lock(vb#, 0, 0, 0)", "VertexBuffer::Unlock(vb#)"));
      EXPECT_EQ(sprite.device, device);
      EXPECT_EQ(sprite.window, window);
      EXPECT_EQ(sprite.vertexShaderPath, "data/vertexShaderSprite.shd");
      EXPECT_EQ(sprite.fragmentShaderPath, "data/fragmentShaderSprite.shd");
      EXPECT_NE(sprite.vertexConstantTable, nullptr);
      EXPECT_NE(sprite.fragmentConstantTable, nullptr);
    }
  }
}

// One injected failure, the box it must show, and what the sprite still holds afterwards. The flag
// quadWritten tells whether the buffer contains the fitted corners.
struct FailingStep {
  FailableCall call;
  const char* text;
  const char* caption;
  bool declaration, vertexBuffer, vertexShader, fragmentShader, quadWritten;
};

// The steps before the buffer form a chain: a failure in any of them leaves no buffer, though a
// declaration that was created but not set is kept. Shaders are independent of that chain and of
// each other. A failed Unlock comes after the corners were copied, so they are present.
TEST_F(SpriteLoad, EachFailingStepShowsItsBoxAndTheLoadGoesOn) {
  const FailingStep steps[] = {
      {FailableCall::GetCreationParameters, "DirectX failed to get device creation parameters",
       "No Vertex Buffer", false, false, true, true, false},
      {FailableCall::CreateVertexDeclaration,
       "DirectX failed to create a Direct3D9 vertex declaration", "No Vertex Declaration", false,
       false, true, true, false},
      {FailableCall::SetVertexDeclaration, "DirectX failed to set the vertex declaration",
       "No Vertex Declaration", true, false, true, true, false},
      {FailableCall::CreateVertexBuffer, "DirectX failed to create a vertex buffer",
       "No Vertex Buffer", true, false, true, true, false},
      {FailableCall::CreateVertexShader, "DirectX failed to create the vertex shader",
       "No Vertex Shader", true, true, false, true, true},
      {FailableCall::CreatePixelShader, "DirectX failed to create the fragment shader",
       "No Fragment Shader", true, true, true, false, true},
      {FailableCall::VertexBufferLock, "DirectX failed to lock the vertex buffer",
       "No Vertex Buffer", true, true, true, true, false},
      {FailableCall::VertexBufferUnlock, "DirectX failed to unlock the vertex buffer",
       "No Vertex Buffer", true, true, true, true, true},
  };
  for (const FailingStep& step : steps) {
    SCOPED_TRACE(NameOf(step.call));
    TestSeam::Reset();
    TestSeam::FailCall(step.call);
    Graphics::Sprite sprite(logoCorner, wholeTexture);
    // Load reports true even when a step failed; the box and the null members are the signs of
    // failure.
    EXPECT_TRUE(sprite.Load());
    ExpectBoxes({{step.text, step.caption}});
    EXPECT_EQ(sprite.vertexDeclaration != nullptr, step.declaration);
    EXPECT_EQ(sprite.vertexBuffer != nullptr, step.vertexBuffer);
    EXPECT_EQ(sprite.vertexShader != nullptr, step.vertexShader);
    EXPECT_EQ(sprite.fragmentShader != nullptr, step.fragmentShader);
    // The texture and the fitted right edge are expected in every row, since none of these
    // failures touches the image.
    EXPECT_NE(sprite.texture, nullptr);
    EXPECT_NEAR(sprite.screenRectangle.right, -0.6f, 1e-6);
    if (sprite.vertexBuffer) {
      const std::vector<float> written = ExpectedCorners(sprite.screenRectangle, wholeTexture);
      // Both sides are booleans, so a failed Lock passes only if the buffer does not hold the
      // corners.
      EXPECT_EQ(Corners(sprite) == written, step.quadWritten);
    }
  }
}

class SpriteWithoutLogo : public SpriteLoad {
 protected:
  void SetUp() override {
    // Set before the base SetUp, which would otherwise link the full data, logo included; the
    // partial set is linked afterwards.
    linkBuiltData = false;
    SpriteLoad::SetUp();
    WorkingDirectory::LinkBuiltDataWithout({"logo.dds"});
  }
};

TEST_F(SpriteWithoutLogo, KeepsItsRectangleHasNoTextureAndStillDraws) {
  // Render draws from spriteList, so the sprite is put there, and the list's shared pointer owns
  // it.
  Graphics::spriteList.push_back(
      SharedPointer<Graphics::Sprite>(new Graphics::Sprite(logoCorner, wholeTexture)));
  Graphics::Sprite& sprite = *Graphics::spriteList.front();
  EXPECT_TRUE(sprite.Load());
  EXPECT_TRUE(TestSeam::MessageBoxes().empty());
  EXPECT_EQ(sprite.texture, nullptr);
  EXPECT_EQ(sprite.textureWidth, 0u);
  EXPECT_EQ(sprite.textureHeight, 0u);
  // With no texture size to fit to, the bottom edge stays at the given 0.6 instead of becoming
  // 0.4667.
  EXPECT_THAT(Corners(sprite), ElementsAreArray(ExpectedCorners(logoCorner, wholeTexture)));
  EXPECT_NE(sprite.vertexShader, nullptr);
  EXPECT_NE(sprite.fragmentShader, nullptr);

  // Recording starts after Load, so its own SetTexture call is not mixed with the one Render
  // makes.
  TestSeam::RecordDeviceCalls(true);
  Graphics::Render();
  EXPECT_THAT(CallsNamed("DrawPrimitive"), ElementsAre("DrawPrimitive(5, 0, 2)"));
  EXPECT_THAT(CallsNamed("SetTexture"), ElementsAre("SetTexture(0, null)"));
}

TEST_F(SpriteLoad, DestructionClearsTheDeclarationBeforeReleasingIt) {
  // Held by pointer so that reset runs the destructor at a chosen moment, with recording already
  // on.
  auto sprite = std::make_unique<Graphics::Sprite>(logoCorner, wholeTexture);
  sprite->Load();
  TestSeam::RecordDeviceCalls(true);
  sprite.reset();
  // The device still has the declaration set, so it is replaced by null before its release. The
  // buffer goes first, then both shaders, their two constant tables, and the texture last.
  EXPECT_THAT(
      WithoutNumbers(TestSeam::DeviceCalls()),
      ElementsAre("Release(vb#)", "SetVertexDeclaration(null)", "Release(decl#)", "Release(vs#)",
                  "Release(ps#)", "Release(ct#)", "Release(ct#)", "Release(tex#)"));
}

}  // namespace
}  // namespace AssetTest
