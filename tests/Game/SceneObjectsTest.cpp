/*
 * Checks who keeps a scene's objects alive and in what order ReleaseScene destroys them. Actors
 * are held through counted pointers by two lists at once, actorList and Graphics::renderList, so
 * emptying the first leaves them alive until the second lets go. Fake vertex buffers, logging
 * controllers and watched frees append to one log per test, which lets the order across different
 * kinds of object be compared as a single list. The release cases swap the program-wide pointers
 * for objects of their own before the call and put the saved ones back afterwards.
 */
#include "Game/SceneObjects.h"

#include "tests/support/AllocationLog.h"
#include "tests/support/Fakes.h"
#include "tests/support/SceneFixture.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

using ::testing::ElementsAre;
using ::testing::IsEmpty;

namespace {

class SceneLifetime : public SceneFixture {
 protected:
  // Adds an actor to both lists the way the level set-up does; its mesh logs
  // "Release(<tag>)" when the actor is destroyed.
  void AddListedActor(const char* tag) {
    // This local is a third holder that goes at the end of the method, leaving a count of 2: one
    // for each list.
    SharedPointer<Engine::Actor> actor(
        new Engine::Actor(tag, D3DXVECTOR3(0, 0, 0), D3DXVECTOR3(0, 1, 0), 0.0f, "m", "n", 1.0f));
    actor->mesh.vertexBuffer = new FakeVertexBuffer(tag, log);
    actorList.push_back(actor);
    Graphics::AddToRenderList(actor);
  }

  // The fake buffers write here when released, so the actors must be gone before this member is.
  CallLog log;
};

TEST_F(SceneLifetime, AddingToTheRenderListAddsOneHolder) {
  AddListedActor("player");
  EXPECT_EQ(*actorList[0].count, 2);
  ASSERT_EQ(Graphics::renderList.size(), 1u);
  EXPECT_EQ(Graphics::renderList[0].object, actorList[0].object);
}

TEST_F(SceneLifetime, ActorsOutliveTheSceneReleaseAndDieWithTheGraphicsHolders) {
  AddListedActor("player");
  AddListedActor("slow");
  AddListedActor("fast");

  // The count drops from 2 to 1 for each actor, so no destructor runs and the log stays empty.
  ReleaseFrontToBack(actorList);  // what ReleaseScene does first
  EXPECT_THAT(log, IsEmpty());
  EXPECT_EQ(*Graphics::renderList[0].count, 1);

  ReleaseGraphicsHolders();
  EXPECT_THAT(log, ElementsAre("Release(player)", "Release(slow)", "Release(fast)"));
  EXPECT_TRUE(Graphics::renderList.empty());
}

// A controller of the game that logs its own deletion.
template <typename Controller>
class LoggedController : public Controller {
 public:
  LoggedController(const char* name, CallLog& log) : name(name), log(log) {}
  // Runs before the base destructor. The override compiles only because the base destructor is
  // virtual, which is also what brings a delete through the base pointer here.
  ~LoggedController() override { log.push_back(std::string("delete ") + name); }

 private:
  const char* name;
  CallLog& log;
};

// ReleaseScene deletes the program-wide objects; each test gives it stand-ins
// and puts the real ones back afterwards.
class SceneRelease : public SceneLifetime {
 protected:
  void SetUp() override {
    // The skip leaves before any global is touched; substituted is then still false and TearDown
    // has nothing to undo.
    if (!AllocationLog::IsHooked()) {
      GTEST_SKIP() << "frees cannot be seen under this memory checker";
    }
    SceneLifetime::SetUp();
    // Room is taken in advance so that the few entries of a case do not make the log grow while a
    // free is being recorded.
    log.reserve(32);
    realCamera = sceneCamera;
    realLight = sceneLight;
    realPlayer = playerController;
    realCameraController = myCameraController;
    realLightController = myLightController;
    realStatic = staticObjectController;
    sceneCamera = new Graphics::Camera();
    sceneLight = new Graphics::DirectionalLight();
    // Camera and light are followed by address instead of by a logging subclass, hence "free" and
    // not "delete" in the expected lists.
    AllocationLog::Watch(sceneCamera, "camera", log);
    AllocationLog::Watch(sceneLight, "light", log);
    substituted = true;
  }

  void TearDown() override {
    if (!substituted) {
      return;
    }
    // The watch writes into this fixture's log, so it has to end before the fixture is destroyed.
    AllocationLog::StopWatching();
    sceneCamera = realCamera;
    sceneLight = realLight;
    playerController = realPlayer;
    myCameraController = realCameraController;
    myLightController = realLightController;
    staticObjectController = realStatic;
    SceneLifetime::TearDown();
  }

 private:
  Graphics::Camera* realCamera = nullptr;
  Graphics::DirectionalLight* realLight = nullptr;
  PlayerController* realPlayer = nullptr;
  MyCameraController* realCameraController = nullptr;
  MyLightController* realLightController = nullptr;
  StaticObjectController* realStatic = nullptr;
  bool substituted = false;
};

TEST_F(SceneRelease, EmptiesActorListThenDeletesCameraLightAndControllersInOrder) {
  AddListedActor("player");
  playerController = new LoggedController<PlayerController>("playerController", log);
  myCameraController = new LoggedController<MyCameraController>("myCameraController", log);
  myLightController = new LoggedController<MyLightController>("myLightController", log);
  staticObjectController =
      new LoggedController<StaticObjectController>("staticObjectController", log);

  // Takes ownership of the four controllers made above. The log has no "Release(player)"
  // afterwards, since the render list still holds that actor.
  ReleaseScene();

  EXPECT_TRUE(actorList.empty());
  EXPECT_EQ(*Graphics::renderList[0].count, 1) << "the actor lives on in renderList";
  EXPECT_THAT(log, ElementsAre("free camera", "free light", "delete myCameraController",
                               "delete playerController", "delete myLightController",
                               "delete staticObjectController"));
}

TEST_F(SceneRelease, SkipsControllersThatWereNeverMade) {
  playerController = nullptr;
  myCameraController = nullptr;
  // The one controller that exists sits between null ones, so a null before it must not stop the
  // release.
  myLightController = new LoggedController<MyLightController>("myLightController", log);
  staticObjectController = nullptr;

  ReleaseScene();

  EXPECT_THAT(log, ElementsAre("free camera", "free light", "delete myLightController"));
}

// Uses no fixture and reads the real globals, so it relies on the release cases having restored
// them and on both lists having been emptied by earlier tests.
TEST(SceneObjects, ExistBeforeTheEntryPointWithZeroFieldsAndOneControllerEach) {
  ASSERT_NE(sceneCamera, nullptr);
  ASSERT_NE(sceneLight, nullptr);
  EXPECT_EQ(sceneCamera->controller, nullptr);
  EXPECT_EQ(sceneCamera->fieldOfView, 0.0f);
  EXPECT_EQ(sceneLight->controller, nullptr);
  EXPECT_EQ(sceneLight->direction.y, 0.0f);
  EXPECT_NE(playerController, nullptr);
  EXPECT_NE(myCameraController, nullptr);
  EXPECT_NE(myLightController, nullptr);
  EXPECT_NE(staticObjectController, nullptr);
  EXPECT_TRUE(actorList.empty());
  EXPECT_TRUE(Graphics::renderList.empty());
}

}  // namespace
