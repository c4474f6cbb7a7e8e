/*
 * Builds small scenes, runs one world update on each and checks the player's speed, the end of the
 * level, the camera and the order of the controllers. The player is the first actor added, and the
 * actors after it serve as its tiles. Controllers run before the camera is placed and the tiles
 * are tested, so both see the position the player was moved to. The light's controller runs after
 * those of the actors.
 */
#include "Engine/World.h"

#include "Engine/ActorController.h"
#include "tests/support/SceneFixture.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <limits>
#include <ostream>
#include <string>
#include <vector>

using ::testing::ElementsAre;

namespace {

// Comparisons of order with it are false, so a player at this coordinate is inside no tile.
const float nan = std::numeric_limits<float>::quiet_NaN();

struct Tile {
  const char* tag;
  float x;
  float z;
  bool active;
};

// One scene and its outcome. The name becomes part of the test's name, so it has to be unique and
// made of letters and digits.
struct TileCase {
  const char* name;
  float playerX;
  float playerZ;
  std::vector<Tile> tiles;  // after the player, in list order
  float expectedSpeed;      // the player starts at 7 so that "unchanged" shows
  bool expectedLevelEnded;
};

void PrintTo(const TileCase& c, std::ostream* out) { *out << c.name; }

class TileRules : public SceneFixture, public ::testing::WithParamInterface<TileCase> {};

// The tiles are scanned in list order. One that is not touched sets the speed to 2.5 and the scan
// goes on. A touched active tile sets 5 for fast, 1 for slow or 2.5 for normal, and ends the scan.
// A touched end tile ends the level, active or not. Other touched tiles change nothing and are
// passed over.
TEST_P(TileRules, SetThePlayersSpeedAndEndTheLevel) {
  const TileCase& c = GetParam();
  Engine::Actor& player = AddActor("player", c.playerX, c.playerZ);
  player.speed = 7.0f;
  for (const Tile& tile : c.tiles) {
    AddActor(tile.tag, tile.x, tile.z, tile.active);
  }
  bool levelEnded = false;

  UpdateWorld(levelEnded);

  EXPECT_EQ(player.speed, c.expectedSpeed);
  EXPECT_EQ(levelEnded, c.expectedLevelEnded);
}

// Its centre is at least 5 from the player in the cases that use it. If it were touched, the speed
// would be 1.
const Tile untouched{"slow", -5.0f, 0.0f, true};

// A tile reaches 2.5 each way from its centre, border excluded: a player at 2.4999998 touches a
// tile at 0, but at 2.5 touches neither that one nor the tile at 5. In the overlap cases the
// player at 0.5 is inside the tiles at 0 and 1, and list order decides.
INSTANTIATE_TEST_SUITE_P(
    Cases, TileRules,
    ::testing::Values(
        TileCase{"OnlyThePlayer", 0, 0, {}, 7.0f, false},
        TileCase{"InactiveNormalWithNeighbours",
                 0,
                 0,
                 {{"normal", 0, 0, false}, {"slow", -5, 0, false}, {"fast", 0, 5, false}},
                 2.5f,
                 false},
        TileCase{"ActiveFastAfterAnUntouchedTile",
                 0,
                 0,
                 {untouched, {"fast", 0, 0, true}, {"slow", 5, 0, true}},
                 5.0f,
                 false},
        TileCase{"ActiveSlow", 1, 1, {{"slow", 0, 0, true}, untouched}, 1.0f, false},
        TileCase{"ActiveNormal", 1, 1, {{"normal", 0, 0, true}, untouched}, 2.5f, false},
        TileCase{"InactiveFastThenAnUntouchedTile",
                 1,
                 1,
                 {{"fast", 0, 0, false}, untouched},
                 2.5f,
                 false},
        TileCase{"InactiveFastAloneLeavesTheSpeed", 1, 1, {{"fast", 0, 0, false}}, 7.0f, false},
        TileCase{"ActiveTileWithoutASpeedTag", 1, 1, {{"player", 0, 0, true}}, 7.0f, false},
        TileCase{
            "OnTheBorderInX", 2.5f, 0, {{"fast", 0, 0, true}, {"slow", 5, 0, true}}, 2.5f, false},
        TileCase{
            "OnTheBorderInZ", 0, 2.5f, {{"fast", 0, 0, true}, {"slow", 0, 5, true}}, 2.5f, false},
        TileCase{"JustInsideTheBorder", 2.4999998f, 0, {{"fast", 0, 0, true}}, 5.0f, false},
        TileCase{"InactiveEndTile", 0, 30, {untouched, {"endLevel", 0, 30, false}}, 2.5f, true},
        TileCase{"ActiveEndTileStopsTheScan",
                 0,
                 30,
                 {{"endLevel", 0, 30, true}, {"fast", 0, 30, true}},
                 7.0f,
                 true},
        TileCase{"EndTileUntouched", 0, 25, {{"endLevel", 0, 30, true}}, 2.5f, false},
        TileCase{"OverlapEarlierTileDecides",
                 0.5f,
                 0,
                 {{"slow", 0, 0, true}, {"fast", 1, 0, true}},
                 1.0f,
                 false},
        TileCase{"OverlapSkipsATileWithoutEffect",
                 0.5f,
                 0,
                 {{"fast", 0, 0, false}, {"slow", 1, 0, true}},
                 1.0f,
                 false},
        TileCase{"SpeedTileEndsTheScanBeforeTheEndTile",
                 0,
                 0,
                 {{"fast", 0, 0, true}, {"endLevel", 0, 0, false}},
                 5.0f,
                 false},
        TileCase{"NaNTouchesNothing",
                 nan,
                 0,
                 {{"fast", 0, 0, true}, {"endLevel", 0, 0, false}},
                 2.5f,
                 false},
        TileCase{"NaNInZTouchesNothing", 0, nan, {{"endLevel", 0, 0, false}}, 2.5f, false}),
    [](const ::testing::TestParamInfo<TileCase>& info) { return std::string(info.param.name); });

// The point is 100 up and 2.4 from the centre along x and z, within the half side of 2.5, so it
// collides whatever its height. At 2.5 on either side it no longer does.
TEST(IsColliding, IgnoresHeightAndUsesTheSecondActorsSquare) {
  SharedPointer<Engine::Actor> point(new Engine::Actor("player", D3DXVECTOR3(2.4f, 100.0f, -2.4f),
                                                       D3DXVECTOR3(0, 1, 0), 0.0f, "m", "n", 1.0f));
  SharedPointer<Engine::Actor> square(new Engine::Actor(
      "fast", D3DXVECTOR3(0.0f, 0.0f, 0.0f), D3DXVECTOR3(0, 1, 0), 0.0f, "m", "n", 1.0f));
  EXPECT_TRUE(IsColliding(point, square));
  EXPECT_EQ(*point.count, 1) << "the call's own holders are released";
  EXPECT_EQ(*square.count, 1);

  point->position.x = 2.5f;
  EXPECT_FALSE(IsColliding(point, square));
  point->position.x = -2.5f;
  EXPECT_FALSE(IsColliding(point, square));
}

class WorldUpdate : public SceneFixture {};

// The scene has no end tile, so the update has no reason to set the flag, and a true from before
// has to stay.
TEST_F(WorldUpdate, NeverClearsAnEndedLevel) {
  AddActor("player", 0, 0);
  AddActor("fast", 0, 0, true);
  bool levelEnded = true;
  UpdateWorld(levelEnded);
  EXPECT_TRUE(levelEnded);
}

// The camera takes the player's x, a height of 2.5 and a z 10 less than the player's: 7 - 10 = -3.
TEST_F(WorldUpdate, PlacesTheCameraBehindAndAboveThePlayer) {
  AddActor("player", 3.0f, 7.0f);
  bool levelEnded = false;
  UpdateWorld(levelEnded);
  EXPECT_EQ(sceneCamera->targetPosition.x, 3.0f);
  EXPECT_EQ(sceneCamera->targetPosition.z, 7.0f);
  EXPECT_EQ(sceneCamera->position.x, 3.0f);
  EXPECT_EQ(sceneCamera->position.y, 2.5f);
  EXPECT_EQ(sceneCamera->position.z, -3.0f);
}

// Logs which actor it runs for, may move it, and may add one more actor to the scene.
class ScriptedController : public Engine::ActorController {
 public:
  explicit ScriptedController(std::vector<std::string>& log) : log(log) {}
  void Update(Engine::Actor* actor) override {
    log.push_back(actor->tag);
    actor->position.x += moveX;
    // Adds once, even when several actors share this controller. The function is cleared after it
    // returns, as clearing it from inside would destroy the running lambda.
    if (addActor != nullptr) {
      addActor();
      addActor = nullptr;
    }
  }

  float moveX = 0.0f;
  std::function<void()> addActor;

 private:
  std::vector<std::string>& log;
};

class ScriptedLightController : public Graphics::DirectionalLightController {
 public:
  explicit ScriptedLightController(std::vector<std::string>& log) : log(log) {}
  void Update(Graphics::DirectionalLight*) override {
    log.push_back("light, camera at x " + std::to_string(sceneCamera->position.x));
  }

 private:
  std::vector<std::string>& log;
};

// With no actors there is no player to follow: the camera stays where it was put and the light's
// controller does not run.
TEST_F(WorldUpdate, LeavesAnEmptySceneAlone) {
  std::vector<std::string> log;
  ScriptedLightController lightController(log);
  sceneLight->controller = &lightController;
  sceneCamera->position = D3DXVECTOR3(1.0f, 2.0f, 3.0f);
  bool levelEnded = false;

  UpdateWorld(levelEnded);

  EXPECT_TRUE(log.empty());
  EXPECT_EQ(sceneCamera->position.y, 2.0f);
  EXPECT_FALSE(levelEnded);
}

// The player's controller adds an actor to the end of the list during the pass, and the same pass
// still reaches it, after second. The light comes last.
TEST_F(WorldUpdate, RunsControllersInListOrderIncludingActorsAddedMeanwhile) {
  std::vector<std::string> log;
  ScriptedController controller(log);
  ScriptedLightController lightController(log);
  sceneLight->controller = &lightController;
  controller.addActor = [&] { AddActor("added", 0, 0, false, &controller); };

  AddActor("player", 0, 0, false, &controller);
  AddActor("first", 10, 0);  // no controller: skipped
  AddActor("second", 20, 0, false, &controller);
  bool levelEnded = false;
  UpdateWorld(levelEnded);

  EXPECT_THAT(log, ElementsAre("player", "second", "added", "light, camera at x 0.000000"));
}

TEST_F(WorldUpdate, CameraAndTilesSeeWhereThePlayersControllerMovedIt) {
  std::vector<std::string> log;
  ScriptedController walker(log);
  // Takes the player from x 0 to 5, onto the active fast tile, for a speed of 5. Tested at 0, the
  // tile would be untouched and give 2.5.
  walker.moveX = 5.0f;
  Engine::Actor& player = AddActor("player", 0, 0, false, &walker);
  AddActor("fast", 5, 0, true);
  bool levelEnded = false;

  UpdateWorld(levelEnded);

  EXPECT_EQ(sceneCamera->position.x, 5.0f);
  EXPECT_EQ(player.speed, 5.0f);
}

}  // namespace
