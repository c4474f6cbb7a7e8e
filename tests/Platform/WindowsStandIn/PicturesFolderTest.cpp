// Where F12 puts its pictures and how it names them: the pictures folder as
// xdg-user-dir finds it, a name from the date and time, and no file overwritten.
#include "Platform/WindowsStandIn/Screenshot.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include <unistd.h>

namespace {

namespace fs = std::filesystem;

// Checks the choice of pictures folder and the naming of screenshots against real files and
// environment variables. The first test rebuilds an empty HOME for every row of a table, so no row
// sees the file or variable of the row before. The second fixes the time zone and then saves one
// image twice with the same time stamp. Both work under the temporary directory, with the process
// id in the name so that parallel runs stay apart.
struct FolderCase {
  const char* what;
  const char* userDirsLine;  // null: no user-dirs.dirs
  const char* environment;   // XDG_PICTURES_DIR, null: unset
  const char* expected;      // under HOME where it starts with "$HOME"
};

TEST(PicturesFolderTest, UserDirsFileThenEnvironmentThenPicturesInHome) {
  const fs::path home = fs::temp_directory_path() / ("pictures-" + std::to_string(getpid()));
  const FolderCase cases[] = {
      {"the file, under HOME", "XDG_PICTURES_DIR=\"$HOME/Bilder\"", nullptr, "$HOME/Bilder"},
      {"the file before the environment", "XDG_PICTURES_DIR=\"$HOME/Shots\"", "/elsewhere",
       "$HOME/Shots"},
      {"the environment without a file", nullptr, "/elsewhere", "/elsewhere"},
      {"nothing", nullptr, nullptr, "$HOME/Pictures"},
      {"a relative path in the file is ignored", "XDG_PICTURES_DIR=\"Shots\"", nullptr,
       "$HOME/Pictures"},
  };
  setenv("HOME", home.c_str(), 1);
  // With this unset, the lookup falls back to .config under HOME, where the rows write their file.
  unsetenv("XDG_CONFIG_HOME");
  for (const FolderCase& c : cases) {
    SCOPED_TRACE(c.what);
    fs::remove_all(home);
    fs::create_directories(home / ".config");
    if (c.userDirsLine) std::ofstream(home / ".config/user-dirs.dirs") << c.userDirsLine << "\n";
    if (c.environment) {
      setenv("XDG_PICTURES_DIR", c.environment, 1);
    } else {
      unsetenv("XDG_PICTURES_DIR");
    }
    std::string expected = c.expected;
    // "$HOME" is five characters, so "$HOME/Bilder" becomes the test's home plus "/Bilder", while
    // "/elsewhere" stays as it is.
    if (expected.rfind("$HOME", 0) == 0) expected = home.string() + expected.substr(5);
    EXPECT_EQ(Screenshot::PicturesFolder(), expected);
  }
  unsetenv("XDG_PICTURES_DIR");
  fs::remove_all(home);
}

TEST(PicturesFolderTest, NamesCarryTheDateAndTimeAndNeverOverwrite) {
  setenv("TZ", "UTC", 1);
  tzset();
  // 86400 seconds are one day and 3661 are 1 h 1 min 1 s, hence 01:01:01 on 2 January; local time
  // gives this only with TZ at UTC.
  EXPECT_EQ(Screenshot::FileName(86400 + 3661), "quillon-1970-01-02_01-01-01.png");

  const fs::path folder = fs::temp_directory_path() / ("shots-" + std::to_string(getpid()));
  fs::create_directories(folder);
  Automation::Image image;
  image.width = 2;
  image.height = 1;
  image.rgba = {255, 0, 0, 255, 0, 0, 255, 255};
  std::string error;
  const std::string first = Screenshot::Save(image, folder, 0, error);
  // The same second gives the same name, which is now taken, so this picture gets "-2" before the
  // extension.
  const std::string second = Screenshot::Save(image, folder, 0, error);
  EXPECT_EQ(first, (folder / "quillon-1970-01-01_00-00-00.png").string());
  EXPECT_EQ(second, (folder / "quillon-1970-01-01_00-00-00-2.png").string());
  EXPECT_EQ(fs::file_size(first), fs::file_size(second));
  fs::remove_all(folder);
}

}  // namespace
