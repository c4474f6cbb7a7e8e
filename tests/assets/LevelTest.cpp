// The level, built once per process with the real content: the actors in table
// order with their values, who holds what, the camera and the light, the load,
// and the music started only once everything is loaded.
//
// The level uses the program-wide scene objects, so it is built once for the
// whole suite and released at its end.
#include "AssetFixture.h"

#include "Engine/Actor.h"
#include "Engine/Scene.h"
#include "Game/Level.h"
#include "Game/SceneObjects.h"
#include "Graphics/Camera.h"
#include "Graphics/DirectionalLight.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <atomic>
#include <chrono>
#include <thread>

namespace AssetTest {
namespace {

// What the music file's opener found when it came: the file is a pipe, so its
// first reader waits for this watcher, which looks at the load meanwhile.
struct MusicWatch {
  // Atomic because the test's thread sets it while the watcher reads it. The plain fields are
  // written by the watcher and read by the tests only after Stop has joined the thread.
  std::atomic<bool> levelBuilt{false};
  bool opened = false;
  bool loadFinishedFirst = false;
  int playSoundCalls = 0;
  std::thread watcher;

  void Start() {
    // The pipe must exist before the level is built, and mkfifo fails if the name is taken, which
    // is why the suite leaves this file out when linking the data.
    ASSERT_EQ(mkfifo("data/LevelOne.wav", 0600), 0);
    watcher = std::thread([this] {
      while (!levelBuilt) {
        // Opening a pipe for writing without blocking fails until some reader has it open. Success
        // therefore means that the music file is being opened at this moment; until then the loop
        // tries again every millisecond.
        const int pipe = open("data/LevelOne.wav", O_WRONLY | O_NONBLOCK);
        if (pipe >= 0) {
          // The game's thread waits in its open until this one lets go.
          opened = true;
          playSoundCalls = TestSeam::CallCount("PlaySoundA");
          // The debug lines are loaded last and their fragment shader is the last of their parts,
          // so finding it set means that the rest was loaded before.
          loadFinishedFirst =
              Graphics::debugLineSet.object && Graphics::debugLineSet->fragmentShader;
          close(pipe);  // an empty file: the sound cannot play, and the level goes on
          return;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
      }
    });
  }

  void Stop() {
    // Setting the flag ends the loop even if the music was never opened. The joinable check allows
    // a second call, as the suite makes one after building and one at its end.
    levelBuilt = true;
    if (watcher.joinable()) watcher.join();
  }
};

// Exactly the given components, as the level writes them.
::testing::AssertionResult IsVector(const D3DXVECTOR3& actual, float x, float y, float z) {
  // Compared without a tolerance, since the level is expected to store these very values.
  if (actual.x == x && actual.y == y && actual.z == z) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "(" << actual.x << ", " << actual.y << ", " << actual.z
                                       << ") instead of (" << x << ", " << y << ", " << z << ")";
}

struct Row {
  const char* tag;
  // There is no y because every actor is expected at height 0.
  float x, z;
  float angle;
  const char* material;
  const char* mesh;
  float speed;
};

const char* const red = "data/redBrick.material";
const char* const green = "data/greenBrick.material";
const char* const grey = "data/greyBrick.material";
const char* const plane = "data/plane.mesh.bin";

// The player comes first, then 21 tiles that fill a grid of 3 by 7 with a spacing of 5: x from -5
// to 5 and z from 0 to 30. The rows follow the order of the lists, not of the grid, so they cannot
// be sorted or regrouped.
const Row levelTable[] = {
    {"player", 0, 0, 180, "data/character.material", "data/character.mesh.bin", 2.5f},
    {"slow", -5, 0, 0, red, plane, 1},
    {"fast", 0, 5, 0, green, plane, 1},
    {"normal", 0, 0, 0, grey, plane, 1},
    {"slow", -5, 5, 0, red, plane, 1},
    {"fast", 0, 10, 0, green, plane, 1},
    {"fast", 5, 10, 0, green, plane, 1},
    {"slow", 5, 5, 0, red, plane, 1},
    {"normal", 5, 0, 0, grey, plane, 1},
    {"fast", -5, 10, 0, green, plane, 1},
    {"slow", -5, 15, 0, red, plane, 1},
    {"slow", 0, 15, 0, red, plane, 1},
    {"fast", 5, 15, 0, green, plane, 1},
    {"fast", -5, 20, 0, green, plane, 1},
    {"fast", 0, 20, 0, green, plane, 1},
    {"fast", 5, 20, 0, green, plane, 1},
    {"slow", -5, 25, 0, red, plane, 1},
    {"fast", 0, 25, 0, green, plane, 1},
    {"slow", 5, 25, 0, red, plane, 1},
    {"slow", -5, 30, 0, red, plane, 1},
    {"endLevel", 0, 30, 0, grey, plane, 1},
    {"slow", 5, 30, 0, red, plane, 1},
};

class Level : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    UseHeadlessDrivers();
    TestSeam::Reset();
    UserSettings::ResetForTesting();
    Time::ResetForTesting();
    workingDirectory = new WorkingDirectory();
    WorkingDirectory::LinkBuiltDataWithout({"LevelOne.wav"});
    window = CreateHiddenWindow();
    ASSERT_TRUE(Graphics::Initialize(window));
    // Must come before BuildLevel, whose opening of the music would otherwise find no pipe and no
    // writer to let it go on.
    music.Start();
    // Recording covers BuildLevel alone, so the order of calls checked later holds nothing from
    // the graphics start-up.
    TestSeam::RecordDeviceCalls(true);
    BuildLevel();
    TestSeam::RecordDeviceCalls(false);
    // Joins the watcher, after which the tests can read what it found.
    music.Stop();
  }

  // Actors and the other graphics holders are released while the graphics still run, and the
  // window goes only after the graphics have shut down.
  static void TearDownTestSuite() {
    music.Stop();
    ReleaseFrontToBack(actorList);
    ReleaseGraphicsHolders();
    Graphics::ShutDown();
    DestroyWindow(window);
    delete workingDirectory;
    workingDirectory = nullptr;
  }

  // Static because the suite's set-up and tear-down are static and every test, though it gets a
  // fixture object of its own, uses the same level.
  static inline WorkingDirectory* workingDirectory = nullptr;
  static inline HWND window = nullptr;
  static inline MusicWatch music;
};

TEST_F(Level, BothListsHoldTheTwentyTwoActorsOfTheTableInOrder) {
  // Both sizes are asserted first, because the loop indexes the two lists by the table's length.
  ASSERT_EQ(actorList.size(), std::size(levelTable));
  ASSERT_EQ(Graphics::renderList.size(), std::size(levelTable));
  for (size_t i = 0; i < std::size(levelTable); ++i) {
    SCOPED_TRACE("row " + std::to_string(i + 1));
    const Row& row = levelTable[i];
    const Engine::Actor& actor = *actorList[i];
    EXPECT_EQ(Graphics::renderList[i].object, actorList[i].object);
    EXPECT_STREQ(actor.tag, row.tag);
    EXPECT_TRUE(IsVector(actor.position, row.x, 0.0f, row.z));
    EXPECT_TRUE(IsVector(actor.rotationAxis, 0.0f, 1.0f, 0.0f));
    EXPECT_EQ(actor.rotationAngle, row.angle);
    EXPECT_STREQ(actor.materialPath, row.material);
    EXPECT_STREQ(actor.meshPath, row.mesh);
    EXPECT_EQ(actor.speed, row.speed);
    EXPECT_EQ(actor.camera, sceneCamera);
    EXPECT_EQ(actor.light, sceneLight);
    // One reference from each list: the two hold the same actor, not copies, and nothing else
    // keeps it alive.
    EXPECT_EQ(*actorList[i].count, 2);
  }
}

TEST_F(Level, TheTilesShareOneControllerAndThePlayerHasItsOwn) {
  EXPECT_EQ(actorList[0]->controller, playerController);
  for (size_t i = 1; i < actorList.size(); ++i)
    EXPECT_EQ(actorList[i]->controller, staticObjectController) << i;
  // Casting to void pointers compares the two controllers by address alone, whatever their types.
  EXPECT_NE(static_cast<void*>(playerController), static_cast<void*>(staticObjectController));
}

TEST_F(Level, CameraAndLightTakeTheirStartValuesAndControllers) {
  EXPECT_TRUE(IsVector(sceneCamera->position, 0.0f, 0.0f, -10.0f));
  EXPECT_EQ(sceneCamera->nearPlane, 0.1f);
  EXPECT_EQ(sceneCamera->farPlane, 100.0f);
  // A third of pi, which is 60 degrees.
  EXPECT_EQ(sceneCamera->fieldOfView, 1.0471976f);
  EXPECT_EQ(sceneCamera->controller, myCameraController);
  EXPECT_TRUE(IsVector(sceneLight->direction, 0.0f, -1.0f, 0.0f));
  EXPECT_TRUE(IsVector(sceneLight->color, 1.0f, 1.0f, 1.0f));
  EXPECT_EQ(sceneLight->controller, myLightController);
}

TEST_F(Level, TheLogoAndTheDebugLinesAreSharedAsExpected) {
  ASSERT_EQ(Graphics::spriteList.size(), 1u);
  EXPECT_EQ(*Graphics::spriteList[0].count, 1);
  const Graphics::Sprite& logo = *Graphics::spriteList[0];
  EXPECT_EQ(logo.screenRectangle.left, -1.0f);
  EXPECT_EQ(logo.screenRectangle.top, 1.0f);
  // The logo is 0.4 wide and 0.4 high from the corner at -1, 1. The far edges get a tolerance
  // because 0.6 has no exact float value.
  EXPECT_NEAR(logo.screenRectangle.right, -0.6f, 1e-6);
  EXPECT_NEAR(logo.screenRectangle.bottom, 0.6f, 1e-6);
  EXPECT_EQ(logo.textureRectangle.left, 0.0f);
  EXPECT_EQ(logo.textureRectangle.right, 1.0f);
  EXPECT_EQ(logo.textureRectangle.top, 0.0f);
  EXPECT_EQ(logo.textureRectangle.bottom, 1.0f);
  EXPECT_EQ(Graphics::debugLineSet.object, gameDebugLines.object);
  ASSERT_NE(gameDebugLines.count, nullptr);
  // The two holders compared above, the renderer's and the game's, each count once.
  EXPECT_EQ(*gameDebugLines.count, 2);
}

TEST_F(Level, EverythingLoadsFromTheBuiltContentActorsThenLogoThenDebugLines) {
  EXPECT_TRUE(TestSeam::MessageBoxes().empty());
  for (const SharedPointer<Engine::Actor>& actor : actorList) {
    EXPECT_NE(actor->material.vertexShader, nullptr);
    EXPECT_NE(actor->material.fragmentShader, nullptr);
    EXPECT_NE(actor->material.colorTexture, nullptr);
    EXPECT_NE(actor->mesh.indexBuffer, nullptr);
  }
  // Per actor its fragment program, vertex program and vertex buffer; then the
  // logo's buffer and programs; then the debug lines'.
  std::string order;
  // Each call is reduced to one letter by its name: position 6 is P for a pixel shader, and for
  // the vertex calls position 12 is S for a shader and otherwise B for a buffer.
  for (const std::string& line :
       CallsStartingWith({"CreatePixelShader", "CreateVertexShader", "CreateVertexBuffer"}))
    order += line[6] == 'P' ? 'P' : line[6] == 'V' && line[12] == 'S' ? 'V' : 'B';
  std::string expected;
  for (size_t i = 0; i < std::size(levelTable); ++i) expected += "PVB";
  // With 22 actors this makes 66 letters, followed by three for the logo and three for the debug
  // lines.
  EXPECT_EQ(order, expected + "BVP" + "BVP");
  const std::vector<std::string> buffers = CallsNamed("CreateVertexBuffer");
  // One buffer per actor and two more, so the logo's is the last but one and the debug lines' the
  // last.
  ASSERT_EQ(buffers.size(), std::size(levelTable) + 2);
  EXPECT_EQ(buffers[buffers.size() - 2], "CreateVertexBuffer(64, 520, 0, 0)");
  EXPECT_EQ(buffers.back(), "CreateVertexBuffer(256, 520, 0, 0)");
}

TEST_F(Level, TheMusicStartsOnceEverythingIsLoaded) {
  EXPECT_TRUE(music.opened) << "data/LevelOne.wav was never opened";
  EXPECT_TRUE(music.loadFinishedFirst);
  EXPECT_EQ(music.playSoundCalls, 1);
  // The watcher's count was taken while the file was being opened, this one after the whole build.
  // Both being 1 shows that the failed sound was not tried again.
  EXPECT_EQ(TestSeam::CallCount("PlaySoundA"), 1);
}

}  // namespace
}  // namespace AssetTest
