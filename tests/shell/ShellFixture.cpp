#include "ShellFixture.h"

#include <lua.hpp>

#include <cstdlib>
#include <filesystem>
#include <fstream>

LuaStateMode luaStateMode;

namespace {

size_t memoryInUse = 0;

void* LimitedAllocator(void*, void* block, size_t oldSize, size_t newSize) {
  const size_t oldBytes = block ? oldSize : 0;
  if (newSize == 0) {
    memoryInUse -= oldBytes;
    std::free(block);
    return nullptr;
  }
  if (memoryInUse - oldBytes + newSize > luaStateMode.memoryLimit) return nullptr;
  void* grown = std::realloc(block, newSize);
  if (grown) memoryInUse = memoryInUse - oldBytes + newSize;
  return grown;
}

}  // namespace

extern "C" lua_State* __real_luaL_newstate();

extern "C" lua_State* __wrap_luaL_newstate() {
  if (luaStateMode.refuse) return nullptr;
  if (luaStateMode.memoryLimit == 0) return __real_luaL_newstate();
  memoryInUse = 0;
  return lua_newstate(LimitedAllocator, nullptr);
}

void ShellTest::SetUp() {
  namespace fs = std::filesystem;
  previousDirectory = fs::current_path().string();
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
