#include "Engine/Scene.h"
#include "Engine/Time.h"
#include "Game/Application.h"
#include "Game/MainWindow.h"
#include "Game/SceneObjects.h"
#include "Graphics/Device.h"
#include "Graphics/RenderList.h"
#include "Platform/Internal.h"
#include "tests/support/ShellFixture.h"

namespace {

HINSTANCE const instance = reinterpret_cast<HINSTANCE>(0x400000);
const UINT someMessage = 0x0400;  // a message the window procedure leaves to the default

// A shown main window with a device, and a scene of the player standing on one
// tile at the origin: the end tile or a plain one.
class FrameLoop : public ShellTest {
 protected:
  void SetUp() override {
    // The device runs the GL driver's threads: a death test's child forked from them
    // can hang at exit on a lock one of them held (the leak checker's, seen), so the
    // child starts afresh instead.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    ShellTest::SetUp();
    ASSERT_NE(RegisterMainWindowClass(instance), 0);
    mainWindow = CreateMainWindow(instance, SW_SHOWNORMAL);
    ASSERT_NE(mainWindow, nullptr);
    ASSERT_TRUE(Graphics::Initialize(mainWindow));
  }

  void TearDown() override {
    ReleaseFrontToBack(actorList);
    Graphics::ShutDown();
    if (mainWindow) DestroyWindow(mainWindow);
    mainWindow = nullptr;
    UnregisterClassA("Ottel's Main Window Class", instance);
    ShellTest::TearDown();
  }

  void StandOn(const char* tileTag) {
    const D3DXVECTOR3 origin(0, 0, 0);
    const D3DXVECTOR3 up(0, 1, 0);
    for (const char* tag : {"player", tileTag}) {
      SharedPointer<Engine::Actor> actor(new Engine::Actor(tag, origin, up, 0, "", "", 2.5f));
      actorList.push_back(actor);
    }
  }

  int RunAndCountFrames() {
    const int before = Automation::FramesPresented();
    RunFrameLoop();
    return Automation::FramesPresented() - before;
  }
};

TEST_F(FrameLoop, HandlesOneMessagePerFrameAndEndsWithTheQuitCode) {
  StandOn("normal");
  TestSeam::PostWindowMessage(mainWindow, someMessage, 7, 0);
  TestSeam::PostWindowMessage(mainWindow, someMessage, 8, 0);
  PostQuitMessage(5);
  EXPECT_EQ(RunAndCountFrames(), 3);
  EXPECT_EQ(exitCode, 5);
}

TEST_F(FrameLoop, EndsAfterTheFrameThatReachesTheEndTileWithTheLastMessagesCode) {
  StandOn("endLevel");
  EXPECT_EQ(RunAndCountFrames(), 1);
  EXPECT_EQ(exitCode, 0);

  TestSeam::PostWindowMessage(mainWindow, someMessage, 65, 0);
  TestSeam::PostWindowMessage(mainWindow, someMessage, 66, 0);
  EXPECT_EQ(RunAndCountFrames(), 1);
  EXPECT_EQ(exitCode, 65);
}

TEST_F(FrameLoop, AQuitAndTheEndTileInOneFrameEndTheLoopOnceWithTheQuitCode) {
  StandOn("endLevel");
  PostQuitMessage(1);
  EXPECT_EQ(RunAndCountFrames(), 1);
  EXPECT_EQ(exitCode, 1);
  EXPECT_NE(mainWindow, nullptr);
}

TEST_F(FrameLoop, ClosingTheWindowEndsWithCodeZeroAndShutdownFindsNoWindow) {
  StandOn("normal");
  TestSeam::PostWindowMessage(mainWindow, WM_CLOSE, 0, 0);
  RunFrameLoop();  // the close, then the quit its destruction posted
  EXPECT_EQ(exitCode, 0);
  EXPECT_EQ(mainWindow, nullptr);
}

// Shutdown needs the program-wide scene objects; each death test runs in a
// child process, so deleting them there leaves this process's intact.
TEST_F(FrameLoop, ShutdownReleasesTheSceneAndTheDeviceAndReturnsTheExitCode) {
  exitCode = 1;
  EXPECT_EXIT(
      {
        const int code = ShutDownApplication(instance);
        const bool released = actorList.empty() && Graphics::renderList.empty() &&
                              Graphics::device == nullptr && mainWindow == nullptr &&
                              TestSeam::MessageBoxes().empty();
        std::exit(released ? code : 99);
      },
      ::testing::ExitedWithCode(1), "");
}

TEST_F(FrameLoop, AWindowThatCannotBeUndoneKeepsTheDevice) {
  exitCode = 0;
  EXPECT_EXIT(
      {
        TestSeam::FailCall(FailableCall::UnregisterClassA, ERROR_CLASS_HAS_WINDOWS);
        const int code = ShutDownApplication(instance);
        const bool kept = Graphics::device != nullptr && mainWindow == nullptr &&
                          TestSeam::MessageBoxes().size() == 1;
        std::exit(kept ? code + 40 : 99);
      },
      ::testing::ExitedWithCode(40), "");
}

TEST(StartUp, WithoutGraphicsTheProcessEndsWithCodeZeroBeforeTheLevel) {
  EXPECT_EXIT(
      {
        TestSeam::Reset();
        TestSeam::FailCall(FailableCall::Direct3DCreate9);
        WinMain(instance, nullptr, nullptr, SW_SHOWNORMAL);
        std::exit(99);  // not reached: start-up ends the process
      },
      ::testing::ExitedWithCode(0),
      "No D3D9 Interface: DirectX failed to create a Direct3D9 interface");
}

TEST(StartUp, WithoutAWindowClassGraphicsGetsNoWindowAndTheProcessEndsWithZero) {
  EXPECT_EXIT(
      {
        TestSeam::Reset();
        TestSeam::FailCall(FailableCall::RegisterClassExA, ERROR_ACCESS_DENIED);
        WinMain(instance, nullptr, nullptr, SW_SHOWNORMAL);
        std::exit(99);
      },
      ::testing::ExitedWithCode(0), "No Main Window Class(.|\n)*No D3D9 Device");
}

}  // namespace
