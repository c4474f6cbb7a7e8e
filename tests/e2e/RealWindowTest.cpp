// The game in a real window on an X server (Xvfb), driven through real X input:
// its title and client size, Escape with its confirmation box, and the window
// manager's close request.
#include "tests/support/GameRun.h"
#include "tests/support/XServer.h"

#include <gtest/gtest.h>

namespace {

const char* const windowTitle = "Ottel's Quillon Game";

class RealWindow : public ::testing::Test {
 protected:
  void SetUp() override {
    if (server.display.empty()) GTEST_SKIP() << "no X server could be started";
    game = ChildProcess::Start(
        {std::string(GAME_DIR) + "/quillon"},
        {{"DISPLAY", server.display}, {"SDL_AUDIODRIVER", "dummy"}, {"SDL_VIDEODRIVER", "x11"}},
        directory.Path(), directory.File("stderr.txt"));
    window = server.FindWindow(windowTitle, 60);
    ASSERT_FALSE(window.empty()) << "the game's window never appeared; the game said: "
                                 << ReadStandardError(directory.File("stderr.txt")) << server.Log();
  }
  void TearDown() override { game.Kill(); }

  XServer server;
  GameDirectory directory{""};
  ChildProcess game;
  std::string window;
};

TEST_F(RealWindow, HasItsTitleAndAClientAreaOfTheConfiguredSize) {
  const std::string info = server.Run("xwininfo -id " + window);
  EXPECT_NE(info.find(std::string("\"") + windowTitle + "\""), std::string::npos) << info;
  EXPECT_NE(info.find("Width: 640\n"), std::string::npos) << info;
  EXPECT_NE(info.find("Height: 480\n"), std::string::npos) << info;
  server.Run(std::string(SEND_CLOSE_REQUEST) + " " + window);
  EXPECT_EQ(game.Wait(60), 0);
}

TEST_F(RealWindow, EscapeAsksAndYesEndsTheGameWithCodeOne) {
  // On a loaded machine a key can come before the window takes the focus: a key
  // that found no taker is pressed again.
  std::string box;
  for (int tries = 0; tries < 3 && box.empty(); ++tries) {
    server.PressKeyIn(window, "Escape");
    box = server.FindWindow("Exit Program?", 10);
  }
  ASSERT_FALSE(box.empty()) << "no confirmation box";
  // Yes is the box's default button, as on Windows.
  int exitCode = -1;
  for (int tries = 0; tries < 3 && exitCode == -1; ++tries) {
    server.PressKeyIn(box, "Return");
    exitCode = game.Wait(20);
  }
  EXPECT_EQ(exitCode, 1);
  EXPECT_NE(ReadStandardError(directory.File("stderr.txt"))
                .find("message box [question] Exit Program?: Are you sure you want to quit?"),
            std::string::npos);
}

// When the X session ends, the game ends too, saying why, instead of waiting on
// the dead connection; the bound is a safety net, not a measure of time.
TEST_F(RealWindow, TheDisplayGoingAwayEndsTheGameWithALineAndCodeThree) {
  server.Stop();
  EXPECT_EQ(game.Wait(30), 3) << ReadStandardError(directory.File("stderr.txt"));
  EXPECT_NE(ReadStandardError(directory.File("stderr.txt"))
                .find("platform: the connection to the display was lost; the game ends\n"),
            std::string::npos)
      << ReadStandardError(directory.File("stderr.txt"));
}

TEST_F(RealWindow, TheCloseButtonEndsTheGameAtOnceWithCodeZero) {
  server.Run(std::string(SEND_CLOSE_REQUEST) + " " + window);
  EXPECT_EQ(game.Wait(60), 0);
  EXPECT_EQ(ReadStandardError(directory.File("stderr.txt")), "");
}

}  // namespace
