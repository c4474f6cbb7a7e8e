/*
 * Runs each shell test in a fresh temporary directory and returns to the previous one afterwards.
 * Calls to lua_newstate pass through a wrapper, named for the linker's --wrap option, which
 * returns null while luaStateMode.refuse is set; SetUp clears that setting between tests.
 */
#include "ShellFixture.h"

#include <lua.hpp>

#include <filesystem>
#include <fstream>

LuaStateMode luaStateMode;

extern "C" lua_State* __real_lua_newstate(lua_Alloc allocate, void* userData);

extern "C" lua_State* __wrap_lua_newstate(lua_Alloc allocate, void* userData) {
  if (luaStateMode.refuse) return nullptr;
  return __real_lua_newstate(allocate, userData);
}

void ShellTest::SetUp() {
  namespace fs = std::filesystem;
  previousDirectory = fs::current_path().string();
  // A writable array, since mkdtemp replaces the X's in place.
  char pattern[] = "/tmp/quillon-shell-XXXXXX";
  directory = mkdtemp(pattern);
  fs::current_path(directory);
  TestSeam::Reset();
  UserSettings::ResetForTesting();
  luaStateMode = LuaStateMode();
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
