// The level, built once per process with the real content: the player and the
// floor as a walking player finds it, who holds what, the camera and the light, the load,
// and the music started only once everything is loaded.
//
// The level uses the program-wide scene objects, so it is built once for the
// whole suite and released at its end.
#include "tests/support/AssetFixture.h"

#include "Engine/Actor.h"
#include "Engine/Scene.h"
#include "Engine/World.h"
#include "Game/Level.h"
#include "Game/SceneObjects.h"
#include "Graphics/Camera.h"
#include "Graphics/DirectionalLight.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <set>
#include <thread>

namespace AssetTest {
namespace {

// What the music file's opener found when it came: the file is a pipe, so its
// first reader waits for this watcher, which looks at the load meanwhile.
struct MusicWatch {
  std::atomic<bool> levelBuilt{false};
  bool opened = false;
  bool loadFinishedFirst = false;
  int playSoundCalls = 0;
  std::thread watcher;

  void Start() {
    ASSERT_EQ(mkfifo("data/LevelOne.wav", 0600), 0);
    watcher = std::thread([this] {
      while (!levelBuilt) {
        const int pipe = open("data/LevelOne.wav", O_WRONLY | O_NONBLOCK);
        if (pipe >= 0) {
          // The game's thread waits in its open until this one lets go.
          opened = true;
          playSoundCalls = TestSeam::CallCount(FailableCall::PlaySoundA);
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
    levelBuilt = true;
    if (watcher.joinable()) watcher.join();
  }
};

// Exactly the given components, as the level writes them.
::testing::AssertionResult IsVector(const D3DXVECTOR3& actual, float x, float y, float z) {
  if (actual.x == x && actual.y == y && actual.z == z) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "(" << actual.x << ", " << actual.y << ", " << actual.z
                                       << ") instead of (" << x << ", " << y << ", " << z << ")";
}

// The floor as a walking player finds it: rows from the start (z = 0) to the end
// (z = 30), every 5 units, lanes x = -5, 0 and 5. S slows the player to 1, N sets
// the normal 2.5, F speeds it up to 5, E ends the level. Slow tiles are red,
// fast ones green, normal ones and the end grey.
const char* const floorRows[] = {"SNN", "SFS", "FFF", "SSF", "FFF", "SFS", "SES"};
constexpr float laneX[] = {-5, 0, 5};
constexpr size_t kActorCount = 1 + std::size(floorRows) * std::size(laneX);

struct TileKind {
  char letter;
  float playerSpeed;  // what the tile sets; on the end, the speed off the tiles
  const char* material;
};

const TileKind tileKinds[] = {{'S', 1.0f, "data/redBrick.material"},
                              {'N', 2.5f, "data/greyBrick.material"},
                              {'F', 5.0f, "data/greenBrick.material"},
                              {'E', 2.5f, "data/greyBrick.material"}};

const TileKind& KindOf(char letter) {
  return *std::find_if(std::begin(tileKinds), std::end(tileKinds),
                       [letter](const TileKind& kind) { return kind.letter == letter; });
}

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
    music.Start();
    TestSeam::RecordDeviceCalls(true);
    BuildLevel();
    TestSeam::RecordDeviceCalls(false);
    music.Stop();
  }

  static void TearDownTestSuite() {
    music.Stop();
    ReleaseFrontToBack(actorList);
    ReleaseGraphicsHolders();
    // The program-wide camera and light as the game makes them, for the suites after.
    *sceneCamera = Graphics::Camera();
    *sceneLight = Graphics::DirectionalLight();
    Graphics::ShutDown();
    DestroyWindow(window);
    delete workingDirectory;
    workingDirectory = nullptr;
  }

  static inline WorkingDirectory* workingDirectory = nullptr;
  static inline HWND window = nullptr;
  static inline MusicWatch music;
};

// The player first, facing the floor; then one plane for each square of the
// floor. Both lists hold each actor, in the same order.
TEST_F(Level, BothListsHoldThePlayerAndOneTileForEverySquareOfTheFloor) {
  ASSERT_EQ(actorList.size(), kActorCount);
  ASSERT_EQ(Graphics::renderList.size(), kActorCount);
  const Engine::Actor& player = *actorList[0];
  EXPECT_STREQ(player.tag, "player");
  EXPECT_TRUE(IsVector(player.position, 0.0f, 0.0f, 0.0f));
  EXPECT_EQ(player.rotationAngle, 180.0f);
  EXPECT_STREQ(player.materialPath, "data/character.material");
  EXPECT_STREQ(player.meshPath, "data/character.mesh.bin");
  EXPECT_EQ(player.speed, 2.5f);
  std::set<std::pair<float, float>> squares;
  for (size_t i = 0; i < kActorCount; ++i) {
    SCOPED_TRACE("actor " + std::to_string(i + 1));
    const Engine::Actor& actor = *actorList[i];
    EXPECT_EQ(Graphics::renderList[i].object, actorList[i].object);
    EXPECT_TRUE(IsVector(actor.rotationAxis, 0.0f, 1.0f, 0.0f));
    EXPECT_EQ(actor.camera, sceneCamera);
    EXPECT_EQ(actor.light, sceneLight);
    EXPECT_EQ(*actorList[i].count, 2);
    if (i == 0) continue;
    EXPECT_EQ(actor.position.y, 0.0f);
    EXPECT_EQ(actor.rotationAngle, 0.0f);
    EXPECT_STREQ(actor.meshPath, "data/plane.mesh.bin");
    EXPECT_EQ(actor.speed, 1.0f);
    EXPECT_TRUE(squares.emplace(actor.position.x, actor.position.z).second) << "a second tile";
  }
}

// Standing at the centre of each square in turn. The tiles start switched off:
// the player keeps the speed off the tiles (2.5) everywhere, and only the end
// tile acts, ending the level. After one frame with the left button down they
// are on, and each sets the speed of its kind. Every tile has its kind's colour.
TEST_F(Level, EachSquareOfTheFloorDoesToThePlayerWhatItsColourSays) {
  Engine::Actor& player = *actorList[0];
  const D3DXVECTOR3 startPosition = player.position;
  const float startSpeed = player.speed;
  const D3DXVECTOR3 cameraPosition = sceneCamera->position;
  const D3DXVECTOR3 cameraTarget = sceneCamera->targetPosition;
  const auto clickOnce = [] {
    bool levelEnded = false;
    TestSeam::SetKeyDown(VK_LBUTTON, true);
    UpdateWorld(levelEnded);
    TestSeam::SetKeyDown(VK_LBUTTON, false);
  };
  for (const bool switchedOn : {false, true}) {
    if (switchedOn) clickOnce();
    for (size_t row = 0; row < std::size(floorRows); ++row) {
      for (size_t lane = 0; lane < std::size(laneX); ++lane) {
        const float x = laneX[lane], z = 5.0f * float(row);
        const TileKind& kind = KindOf(floorRows[row][lane]);
        SCOPED_TRACE(std::string(switchedOn ? "on: " : "off: ") + kind.letter + " at x " +
                     std::to_string(x) + ", z " + std::to_string(z));
        player.position = D3DXVECTOR3(x, 0, z);
        player.speed = 0.0f;
        bool levelEnded = false;
        UpdateWorld(levelEnded);
        EXPECT_EQ(levelEnded, kind.letter == 'E');
        EXPECT_EQ(player.speed, switchedOn ? kind.playerSpeed : 2.5f);
        const auto tile = std::find_if(actorList.begin() + 1, actorList.end(), [&](const auto& a) {
          return a->position.x == x && a->position.z == z;
        });
        ASSERT_NE(tile, actorList.end());
        EXPECT_STREQ((*tile)->materialPath, kind.material);
      }
    }
  }
  clickOnce();  // off again, as the other tests expect the level
  player.position = startPosition;
  player.speed = startSpeed;
  sceneCamera->position = cameraPosition;
  sceneCamera->targetPosition = cameraTarget;
}

TEST_F(Level, TheTilesShareOneControllerAndThePlayerHasItsOwn) {
  EXPECT_EQ(actorList[0]->controller, playerController);
  for (size_t i = 1; i < actorList.size(); ++i)
    EXPECT_EQ(actorList[i]->controller, staticObjectController) << i;
  EXPECT_NE(static_cast<void*>(playerController), static_cast<void*>(staticObjectController));
}

TEST_F(Level, CameraAndLightTakeTheirStartValuesAndControllers) {
  EXPECT_TRUE(IsVector(sceneCamera->position, 0.0f, 0.0f, -10.0f));
  EXPECT_EQ(sceneCamera->nearPlane, 0.1f);
  EXPECT_EQ(sceneCamera->farPlane, 100.0f);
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
  EXPECT_NEAR(logo.screenRectangle.right, -0.6f, 1e-6);
  // The logo's texture is 256 x 256, its drawing in the top 192 rows.
  EXPECT_NEAR(logo.screenRectangle.bottom, 1.0f - 256.0f / 480.0f, 1e-6);
  EXPECT_EQ(logo.textureRectangle.left, 0.0f);
  EXPECT_EQ(logo.textureRectangle.right, 1.0f);
  EXPECT_EQ(logo.textureRectangle.top, 0.0f);
  EXPECT_EQ(logo.textureRectangle.bottom, 1.0f);
  EXPECT_EQ(Graphics::debugLineSet.object, gameDebugLines.object);
  ASSERT_NE(gameDebugLines.count, nullptr);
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
  for (const std::string& line :
       CallsStartingWith({"CreatePixelShader", "CreateVertexShader", "CreateVertexBuffer"}))
    order += line[6] == 'P' ? 'P' : line[6] == 'V' && line[12] == 'S' ? 'V' : 'B';
  std::string expected;
  for (size_t i = 0; i < kActorCount; ++i) expected += "PVB";
  EXPECT_EQ(order, expected + "BVP" + "BVP");
  const std::vector<std::string> buffers = CallsNamed("CreateVertexBuffer");
  ASSERT_EQ(buffers.size(), kActorCount + 2);
  EXPECT_EQ(buffers[buffers.size() - 2], "CreateVertexBuffer(64, 520, 0, 0)");
  EXPECT_EQ(buffers.back(), "CreateVertexBuffer(256, 520, 0, 0)");
}

TEST_F(Level, TheMusicStartsOnceEverythingIsLoaded) {
  EXPECT_TRUE(music.opened) << "data/LevelOne.wav was never opened";
  EXPECT_TRUE(music.loadFinishedFirst);
  EXPECT_EQ(music.playSoundCalls, 1);
  EXPECT_EQ(TestSeam::CallCount(FailableCall::PlaySoundA), 1);
}

}  // namespace
}  // namespace AssetTest
