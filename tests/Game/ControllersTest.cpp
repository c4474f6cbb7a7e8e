/*
 * Runs the four input controllers against fake keys and a fixed elapsed time, then checks the
 * state they leave in an actor, a light or a camera. Most tests call a controller's Update
 * directly, so one call stands for one frame. The last two attach controllers to scene objects and
 * go through UpdateWorld instead. Keys and seconds must be set before the update that is to see
 * them, and held keys stay down for later updates of the same test.
 */
#include "Game/Controllers.h"

#include "Engine/World.h"
#include "tests/support/Fakes.h"
#include "tests/support/SceneFixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

namespace {

// The test framework builds a new fixture for each test, so no controller carries state from one
// test to the next.
class Controllers : public SceneFixture {
 protected:
  PlayerController player;
  StaticObjectController tile;
  MyLightController light;
  MyCameraController camera;
  CallLog log;  // outlives the actors, which the fixture releases after the test
};

// Each axis gets the full speed times seconds, 2.5 * 1.0. The diagonal is not shortened to that
// length, so the actor covers about 3.54 units.
TEST_F(Controllers, PlayerWalksDiagonallyForOneSecond) {
  Engine::Actor& actor = AddActor("player", 0, 0);
  actor.speed = 2.5f;
  actor.rotationAngle = 180.0f;
  HoldKeys({'W', 'D'});
  SetSecondsElapsed(1.0);

  player.Update(&actor);

  EXPECT_EQ(actor.position.x, 2.5f);
  EXPECT_EQ(actor.position.y, 0.0f);
  EXPECT_EQ(actor.position.z, 2.5f);
}

TEST_F(Controllers, OpposingKeysCancel) {
  // Starting at (1, 1) instead of the origin tells a cancelled move from a position that was reset
  // to zero.
  Engine::Actor& actor = AddActor("player", 1, 1);
  actor.speed = 2.5f;
  actor.rotationAngle = 180.0f;
  HoldKeys({'A', 'D', 'W', 'S', 'E', 'Q'});
  SetSecondsElapsed(1.0);

  player.Update(&actor);

  EXPECT_EQ(actor.position.x, 1.0f);
  EXPECT_EQ(actor.position.z, 1.0f);
  EXPECT_EQ(actor.rotationAngle, 180.0f);
}

TEST_F(Controllers, SingleKeysWalkAlongTheWorldAxesWhateverTheTurn) {
  Engine::Actor& actor = AddActor("player", 0, 0);
  actor.speed = 2.0f;
  // With a quarter turn, movement relative to the actor would swap or flip the axes. A and S still
  // give -1 each, from 2.0 * 0.5.
  actor.rotationAngle = 90.0f;
  SetSecondsElapsed(0.5);
  HoldKeys({'A', 'S'});

  player.Update(&actor);

  EXPECT_EQ(actor.position.x, -1.0f);
  EXPECT_EQ(actor.position.z, -1.0f);
}

TEST_F(Controllers, TurningAndTogglingArePerCallNotPerSecond) {
  Engine::Actor& actor = AddActor("player", 0, 0);
  actor.rotationAngle = 180.0f;
  SetSecondsElapsed(0.0);
  HoldKeys({'E', 'W', VK_LBUTTON});

  for (int frame = 0; frame < 36; ++frame) {
    player.Update(&actor);
  }

  // E adds 10 degrees per call, so 36 calls add 360 to the starting 180. The sum is not wrapped
  // back into one turn.
  EXPECT_EQ(actor.rotationAngle, 540.0f);
  EXPECT_EQ(actor.position.z, 0.0f) << "no time has passed";
  EXPECT_FALSE(actor.isActive) << "flipped an even number of times";
}

TEST_F(Controllers, EachUpdateReadsEachOfItsKeysOnce) {
  Engine::Actor& actor = AddActor("fast", 0, 0);
  Graphics::DirectionalLight directional;
  Graphics::Camera view;

  const struct {
    std::function<void()> update;
    int keys;
  } cases[] = {{[&] { player.Update(&actor); }, 7},
               {[&] { tile.Update(&actor); }, 1},
               {[&] { light.Update(&directional); }, 6},
               {[&] { camera.Update(&view); }, 4}};
  for (const auto& c : cases) {
    // The counter keeps running through the whole test, so each case is measured as a difference.
    const int before = TestSeam::CallCount(FailableCall::GetAsyncKeyState);
    c.update();
    EXPECT_EQ(TestSeam::CallCount(FailableCall::GetAsyncKeyState) - before, c.keys);
  }
}

TEST_F(Controllers, LightIsOnlyRenormalisedWithoutKeys) {
  Graphics::DirectionalLight directional;
  // A length of 2 makes the normalising visible: y must come back as -1 although no key is down.
  directional.direction = D3DXVECTOR3(0.0f, -2.0f, 0.0f);
  SetSecondsElapsed(1.0);

  light.Update(&directional);

  EXPECT_EQ(directional.direction.x, 0.0f);
  EXPECT_EQ(directional.direction.y, -1.0f);
  EXPECT_EQ(directional.direction.z, 0.0f);
}

TEST_F(Controllers, LightTiltsByOneUnitPerSecondThenNormalises) {
  Graphics::DirectionalLight directional;
  directional.direction = D3DXVECTOR3(0.0f, -1.0f, 0.0f);
  SetSecondsElapsed(1.0);
  HoldKeys({'L', 'K', 'U'});  // x -1, z +1, y -1

  light.Update(&directional);

  // Adding the keys' (-1, -1, 1) to (0, -1, 0) gives (-1, -2, 1), whose length is the root of 6.
  // Despite its name the constant is about 0.408.
  const float third = 1.0f / std::sqrt(6.0f);  // (-1, -2, 1) normalised
  EXPECT_NEAR(directional.direction.x, -third, 1e-6);
  EXPECT_NEAR(directional.direction.y, -2.0f * third, 1e-6);
  EXPECT_NEAR(directional.direction.z, third, 1e-6);
}

TEST_F(Controllers, CameraControllerMovesInXAndY) {
  Graphics::Camera view;
  view.position = D3DXVECTOR3(0.0f, 0.0f, -10.0f);
  SetSecondsElapsed(2.0);
  HoldKeys({'D', 'S'});

  camera.Update(&view);

  // The camera has no speed of its own here: one unit per second for 2 seconds gives 2 on each
  // axis, and z stays put.
  EXPECT_EQ(view.position.x, 2.0f);
  EXPECT_EQ(view.position.y, -2.0f);
  EXPECT_EQ(view.position.z, -10.0f);
}

TEST_F(Controllers, TileTogglesOnlyWhileTheMouseButtonIsDown) {
  Engine::Actor& actor = AddActor("fast", 0, 0);
  actor.material.textures = {new FakeTexture("first", log), new FakeTexture("second", log)};
  actor.material.colorTexture = actor.material.textures[0];

  // Without the button the update must leave both the flag and the texture alone; the second
  // update shows that the two change together.
  tile.Update(&actor);
  EXPECT_FALSE(actor.isActive);
  EXPECT_EQ(actor.material.colorTexture, actor.material.textures[0]);

  HoldKeys({VK_LBUTTON});
  tile.Update(&actor);
  EXPECT_TRUE(actor.isActive);
  EXPECT_EQ(actor.material.colorTexture, actor.material.textures[1]);
}

// The three tiles share one controller, so the on/off state has to live in each actor. A toggle
// kept in the controller would be flipped three times per frame.
TEST_F(Controllers, OneFrameWithTheMouseDownFlipsEveryTileAndThePlayer) {
  Engine::Actor& walker = AddActor("player", 100, 100, false, &player);
  std::vector<Engine::Actor*> tiles;
  for (float x : {-5.0f, 0.0f, 5.0f}) {
    Engine::Actor& floor = AddActor("slow", x, 0, false, &tile);
    floor.material.textures = {new FakeTexture("first", log), new FakeTexture("second", log)};
    floor.material.colorTexture = floor.material.textures[0];
    tiles.push_back(&floor);
  }
  HoldKeys({VK_LBUTTON});
  bool levelEnded = false;

  UpdateWorld(levelEnded);
  EXPECT_TRUE(walker.isActive);
  for (Engine::Actor* floor : tiles) {
    EXPECT_TRUE(floor->isActive);
    EXPECT_EQ(floor->material.colorTexture, floor->material.textures[1]);
  }

  // The button is still held, and holding counts as a new press each frame, so the second update
  // undoes the first.
  UpdateWorld(levelEnded);
  EXPECT_FALSE(walker.isActive);
  for (Engine::Actor* floor : tiles) {
    EXPECT_FALSE(floor->isActive);
    EXPECT_EQ(floor->material.colorTexture, floor->material.textures[0]);
  }
}

TEST_F(Controllers, TheWorldUpdateMovesThePlayerButNeverTheCameraDirectly) {
  Engine::Actor& walker = AddActor("player", 0, 0, false, &player);
  walker.speed = 2.5f;
  sceneCamera->controller = &camera;
  SetSecondsElapsed(1.0);
  HoldKeys({'D'});
  bool levelEnded = false;

  UpdateWorld(levelEnded);

  EXPECT_EQ(walker.position.x, 2.5f);
  // The camera ends at the walker's x. Had its controller run as well, D would have added one more
  // unit for the second that passed.
  EXPECT_EQ(sceneCamera->position.x, 2.5f);
  EXPECT_EQ(sceneCamera->position.y, 2.5f);
  EXPECT_EQ(sceneCamera->position.z, -10.0f);
}

}  // namespace
