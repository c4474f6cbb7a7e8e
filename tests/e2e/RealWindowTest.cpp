// The game in a real window on an X server (Xvfb), driven through real X input:
// its title and client size, Escape with its confirmation box, and the window
// manager's close request.
#include "GameRun.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <thread>

#include <unistd.h>

namespace {

const char* const windowTitle = "Ottel's Quillon Game";

std::string RunCommand(const std::string& command) {
  std::string output;
  if (FILE* pipe = popen(command.c_str(), "r")) {
    char buffer[512];
    while (fgets(buffer, sizeof(buffer), pipe)) output += buffer;
    pclose(pipe);
  }
  return output;
}

// An X server of our own on a display number it chooses itself.
class XServer {
 public:
  XServer() {
    int pipeEnds[2];
    if (pipe(pipeEnds) != 0) return;
    server = ChildProcess::Start({"/usr/bin/Xvfb", "-displayfd", std::to_string(pipeEnds[1]),
                                  "-screen", "0", "1024x768x24", "-nolisten", "tcp"},
                                 {}, "/tmp", "/dev/null");
    close(pipeEnds[1]);
    char number[16] = {};
    const ssize_t length = read(pipeEnds[0], number, sizeof(number) - 1);
    close(pipeEnds[0]);
    if (length > 0) display = ":" + std::string(number, strcspn(number, "\n"));
  }
  // Ended so that it removes its lock file and socket for the next server.
  ~XServer() { server.Stop(); }

  std::string Run(const std::string& command) const {
    return RunCommand("DISPLAY=" + display + " " + command + " 2>/dev/null");
  }

  // The id of the top-level window with this exact title, waiting up to `seconds`.
  std::string FindWindow(const std::string& title, int seconds) const {
    for (int tries = 0; tries < seconds * 10; ++tries) {
      const std::string tree = Run("xwininfo -root -children");
      const std::string quoted = "\"" + title + "\"";
      const size_t at = tree.find(quoted);
      if (at != std::string::npos) {
        const size_t lineStart = tree.rfind('\n', at) + 1;
        const size_t idStart = tree.find_first_not_of(' ', lineStart);
        return tree.substr(idStart, tree.find(' ', idStart) - idStart);
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    return "";
  }

  // Waits up to `seconds` for the window to be mapped and viewable: only then can it
  // take the keyboard focus.
  bool WaitUntilViewable(const std::string& window, int seconds) const {
    for (int tries = 0; tries < seconds * 10; ++tries) {
      if (Run("xwininfo -id " + window).find("IsViewable") != std::string::npos) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    return false;
  }

  // Gives the window the focus and presses the key there, as a person would.
  void PressKeyIn(const std::string& window, const std::string& key) const {
    WaitUntilViewable(window, 10);
    Run("xdotool windowfocus --sync " + window + " key " + key);
  }

  std::string display;

 private:
  ChildProcess server;
};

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
                                 << ReadWholeFile(directory.File("stderr.txt"));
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
  EXPECT_NE(ReadWholeFile(directory.File("stderr.txt"))
                .find("message box [question] Exit Program?: Are you sure you want to quit?"),
            std::string::npos);
}

TEST_F(RealWindow, TheCloseButtonEndsTheGameAtOnceWithCodeZero) {
  server.Run(std::string(SEND_CLOSE_REQUEST) + " " + window);
  EXPECT_EQ(game.Wait(60), 0);
  EXPECT_EQ(ReadWholeFile(directory.File("stderr.txt")), "");
}

}  // namespace
