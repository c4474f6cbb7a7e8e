/*
 * Runs each test in its own new folder under /tmp, so relative file names land there, then
 * restores the previous directory and deletes the folder.
 */
#include "tests/support/ShellFixture.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>

void ShellTest::SetUp() {
  namespace fs = std::filesystem;
  previousDirectory = fs::current_path().string();
  // mkdtemp replaces the X characters in place, so the pattern has to be a writable array.
  char pattern[] = "/tmp/quillon-shell-XXXXXX";
  directory = mkdtemp(pattern);
  fs::current_path(directory);
  TestSeam::Reset();
  UserSettings::ResetForTesting();
  TestSupport::luaFaults = TestSupport::LuaFaults();
}

void ShellTest::TearDown() {
  namespace fs = std::filesystem;
  fs::current_path(previousDirectory);
  fs::remove_all(directory);
  EXPECT_EQ(TestSeam::GlErrors(), std::vector<std::string>{});  // none left behind
}

void ShellTest::WriteSettings(const std::string& text) { WriteFile("settings.ini", text); }

void ShellTest::WriteFile(const std::string& name, const std::string& bytes) {
  std::ofstream file(name, std::ios::binary | std::ios::trunc);
  file << bytes;
}
