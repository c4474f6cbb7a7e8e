// F12 screenshots: the frame the player sees, as a PNG file in the pictures folder
// named by user-dirs.dirs (else ~/Pictures), made when missing, its path on
// standard output; a folder that cannot be made is one line on standard error,
// and the game goes on.
#include "tests/support/GameRun.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include <sys/stat.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

// A home whose user-dirs.dirs names $HOME/FOLDER as the pictures folder.
void NamePicturesFolder(const GameDirectory& game, const std::string& folder) {
  fs::create_directories(game.File("config"));
  std::ofstream(game.File("config/user-dirs.dirs"))
      << "# the pictures folder as xdg-user-dirs-update writes it\n"
      << "XDG_PICTURES_DIR=\"$HOME/" << folder << "\"\n";
}

GameRun PressF12AtFrameTen(const GameDirectory& game, const std::string& home) {
  return game.Run({{"HOME", home},
                   {"XDG_CONFIG_HOME", home + "/config"},
                   {"QUILLON_SCRIPT", "10:key F12"},
                   {"QUILLON_CAPTURE", "10:" + game.File("frame10.png")},
                   {"QUILLON_MAX_FRAMES", "12"}});
}

struct Folders {
  const char* what;
  const char* named;     // in user-dirs.dirs, under $HOME; null: no file
  bool exists;           // made before the game starts
  const char* expected;  // where the picture goes, under $HOME
};

class F12 : public ::testing::TestWithParam<Folders> {};

TEST_P(F12, SavesTheFrameThePlayerSeesInThePicturesFolder) {
  umask(022);  // the game inherits it: the folders it makes are then 0755
  GameDirectory game("");
  // A home of its own: the one with no folders at all must start empty.
  const std::string home = game.File("home");
  fs::create_directories(home);
  if (GetParam().named) {
    fs::create_directories(home + "/config");
    std::ofstream(home + "/config/user-dirs.dirs")
        << "# the pictures folder as xdg-user-dirs-update writes it\n"
        << "XDG_PICTURES_DIR=\"$HOME/" << GetParam().named << "\"\n";
  }
  if (GetParam().exists) fs::create_directories(home + "/" + GetParam().named);
  const GameRun run = PressF12AtFrameTen(game, home);
  ASSERT_EQ(run.exitCode, 0) << run.standardError;
  EXPECT_EQ(run.standardError, "");

  ASSERT_FALSE(run.standardOutput.empty());
  ASSERT_EQ(run.standardOutput.back(), '\n');
  const std::string path = run.standardOutput.substr(0, run.standardOutput.size() - 1);
  const std::string folder = home + "/" + GetParam().expected;
  EXPECT_EQ(path.rfind(folder + "/quillon-", 0), 0u) << path;
  Picture screenshot, frame;
  ASSERT_TRUE(screenshot.Load(path)) << path;
  ASSERT_TRUE(frame.Load(game.File("frame10.png")));
  EXPECT_EQ(screenshot.width, frame.width);
  EXPECT_TRUE(screenshot.rgba == frame.rgba);
  if (!GetParam().exists) {  // made as mkdir -p makes it
    EXPECT_EQ(fs::status(folder).permissions() & fs::perms::all,
              fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                  fs::perms::others_read | fs::perms::others_exec);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Screenshot, F12,
    ::testing::Values(Folders{"named", "My Shots", true, "My Shots"},
                      Folders{"named_but_missing", "Media/My Shots", false, "Media/My Shots"},
                      Folders{"home_with_no_folders", nullptr, false, "Pictures"}),
    [](const ::testing::TestParamInfo<Folders>& info) { return std::string(info.param.what); });

TEST(Screenshot, AFolderThatCannotBeMadeIsOneLineAndTheGameGoesOn) {
  GameDirectory game("");
  NamePicturesFolder(game, "a file/shots");
  std::ofstream(game.File("a file")) << "not a folder\n";
  const GameRun run = PressF12AtFrameTen(game, game.Path());
  EXPECT_EQ(run.exitCode, 0);
  EXPECT_EQ(run.standardOutput, "");
  EXPECT_EQ(run.standardError, "screenshot: could not make the folder " +
                                   game.File("a file/shots") + ": Not a directory\n");
  EXPECT_EQ(std::count(run.standardError.begin(), run.standardError.end(), '\n'), 1);
  EXPECT_TRUE(fs::exists(game.File("frame10.png")));  // the game went on to its end
}

// A full disk: a file system of 16 KiB, smaller than any frame's picture.
TEST(Screenshot, AFullDiskIsOneLineAndTheGameGoesOn) {
  GameDirectory game("");
  NamePicturesFolder(game, "small");
  fs::create_directories(game.File("small"));
  const std::string mount = "mount -t tmpfs -o size=16k quillon-test " + game.File("small");
  if (getuid() != 0 || std::system((mount + " 2>/dev/null").c_str()) != 0) {
    GTEST_SKIP() << "a small file system needs root";
  }
  const GameRun run = PressF12AtFrameTen(game, game.Path());
  std::system(("umount " + game.File("small")).c_str());
  EXPECT_EQ(run.exitCode, 0);
  EXPECT_EQ(run.standardOutput, "");
  EXPECT_EQ(
      run.standardError.rfind("screenshot: could not write " + game.File("small/quillon-"), 0), 0u)
      << run.standardError;
  EXPECT_NE(run.standardError.find(".png: No space left on device\n"), std::string::npos)
      << run.standardError;
  EXPECT_EQ(std::count(run.standardError.begin(), run.standardError.end(), '\n'), 1);
  EXPECT_TRUE(fs::exists(game.File("frame10.png")));
}

}  // namespace
