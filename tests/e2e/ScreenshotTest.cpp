// F12 screenshots: the frame the player sees, as a PNG file in the pictures folder
// named by user-dirs.dirs, its path on standard output; a folder that cannot be
// written is one line on standard error, and the game goes on.
#include "GameRun.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace {

namespace fs = std::filesystem;

// A home whose user-dirs.dirs names $HOME/FOLDER as the pictures folder.
void NamePicturesFolder(const GameDirectory& game, const std::string& folder) {
  fs::create_directories(game.File("config"));
  std::ofstream(game.File("config/user-dirs.dirs"))
      << "# the pictures folder as xdg-user-dirs-update writes it\n"
      << "XDG_PICTURES_DIR=\"$HOME/" << folder << "\"\n";
}

GameRun PressF12AtFrameTen(const GameDirectory& game) {
  return game.Run({{"HOME", game.Path()},
                   {"XDG_CONFIG_HOME", game.File("config")},
                   {"QUILLON_SCRIPT", "10:key F12"},
                   {"QUILLON_CAPTURE", "10:" + game.File("frame10.png")},
                   {"QUILLON_MAX_FRAMES", "12"}});
}

TEST(Screenshot, F12SavesTheFrameThePlayerSeesInThePicturesFolder) {
  GameDirectory game("");
  NamePicturesFolder(game, "My Shots");
  fs::create_directories(game.File("My Shots"));
  const GameRun run = PressF12AtFrameTen(game);
  ASSERT_EQ(run.exitCode, 0) << run.standardError;
  EXPECT_EQ(run.standardError, "");

  ASSERT_FALSE(run.standardOutput.empty());
  ASSERT_EQ(run.standardOutput.back(), '\n');
  const std::string path = run.standardOutput.substr(0, run.standardOutput.size() - 1);
  EXPECT_EQ(path.rfind(game.File("My Shots/quillon-"), 0), 0u) << path;
  Picture screenshot, frame;
  ASSERT_TRUE(screenshot.Load(path)) << path;
  ASSERT_TRUE(frame.Load(game.File("frame10.png")));
  EXPECT_EQ(screenshot.width, frame.width);
  EXPECT_TRUE(screenshot.rgba == frame.rgba);
}

TEST(Screenshot, AFolderThatCannotBeWrittenIsOneLineAndTheGameGoesOn) {
  GameDirectory game("");
  NamePicturesFolder(game, "missing");
  const GameRun run = PressF12AtFrameTen(game);
  EXPECT_EQ(run.exitCode, 0);
  EXPECT_EQ(run.standardOutput, "");
  const std::string start = "screenshot: could not write " + game.File("missing/quillon-");
  EXPECT_EQ(run.standardError.rfind(start, 0), 0u) << run.standardError;
  EXPECT_NE(run.standardError.find(".png: No such file or directory\n"), std::string::npos);
  EXPECT_EQ(std::count(run.standardError.begin(), run.standardError.end(), '\n'), 1);
  EXPECT_TRUE(fs::exists(game.File("frame10.png")));  // the game went on to its end
}

}  // namespace
