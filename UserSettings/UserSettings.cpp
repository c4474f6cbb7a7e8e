#include "UserSettings/UserSettings.h"

#include "Engine/LuaMessages.h"
#include "Engine/LuaSandbox.h"
#include "Platform/Windows.h"

#include <lua.hpp>

#include <cmath>
#include <sstream>
#include <string>

namespace UserSettings {
namespace {

const char* const fileName = "settings.ini";
const char* const caption = "No User Settings";

const uint32_t defaultWidth = 640;
const uint32_t defaultHeight = 480;
// A size of 0 in the file asks for the whole of a common full-HD screen.
const uint32_t zeroWidth = 1920;
const uint32_t zeroHeight = 1080;

uint32_t width = defaultWidth;
uint32_t height = defaultHeight;
bool isFullScreenModeEnabled = false;
bool isLoaded = false;

void ShowMessage(const std::string& text) {
  MessageBoxA(nullptr, text.c_str(), caption, MB_OK | MB_ICONERROR);
}

// Rounds to the nearest integer, ties to even, whatever the Lua build's own
// conversion does. A negative value, or one that does not fit the unsigned
// 32-bit range the window and device read it as, is refused.
bool ToPixelCount(lua_Number value, uint32_t& pixels) {
  if (!(value >= 0)) return false;  // negative or NaN
  const double rounded = std::nearbyint(static_cast<double>(value));
  if (rounded > 4294967295.0) return false;
  pixels = static_cast<uint32_t>(rounded);
  return true;
}

// Reads one size key of the environment table on top of the stack; leaves the
// stack as it found it. False when the value is missing or unusable.
bool ReadSize(lua_State* luaState, const char* key, uint32_t& size, uint32_t sizeForZero) {
  lua_pushstring(luaState, key);
  lua_gettable(luaState, -2);
  bool ok = false;
  uint32_t pixels = 0;
  if (lua_isnumber(luaState, -1) && ToPixelCount(lua_tonumber(luaState, -1), pixels)) {
    size = pixels == 0 ? sizeForZero : pixels;
    ok = true;
  }
  lua_pop(luaState, 1);
  return ok;
}

bool ReadFullScreen(lua_State* luaState) {
  lua_pushstring(luaState, "fullscreen");
  lua_gettable(luaState, -2);
  bool ok = false;
  if (lua_isboolean(luaState, -1)) {
    isFullScreenModeEnabled = lua_toboolean(luaState, -1) != 0;
    ok = true;
  }
  lua_pop(luaState, 1);
  return ok;
}

}  // namespace

uint32_t GetWidth() {
  InitializeIfNecessary();
  return width;
}

uint32_t GetHeight() {
  InitializeIfNecessary();
  return height;
}

bool IsFullScreenModeEnabled() {
  InitializeIfNecessary();
  return isFullScreenModeEnabled;
}

bool InitializeIfNecessary() {
  if (isLoaded) return true;

  bool failed = false;
  // The file runs within the budgets of a sandboxed state, with no library.
  lua_State* luaState = Engine::NewLuaState();
  if (!luaState) {
    ShowMessage("Failed to create a new Lua state");
    return false;
  }

  // The environment table: the file's only globals. It stays at index 1.
  lua_newtable(luaState);
  bool fileWasLoaded = false;
  if (!LoadUserSettingsIntoLuaTable(luaState, fileWasLoaded)) {
    failed = true;
  } else if (fileWasLoaded && !PopulateUserSettingsFromLuaTable(luaState)) {
    failed = true;
  }
  lua_pop(luaState, 1);

  const int itemsLeft = lua_gettop(luaState);
  if (itemsLeft != 0) {
    std::ostringstream message;
    message << "There are still " << itemsLeft
            << " items in the Lua stack when the Lua state is being closed";
    ShowMessage(message.str());
    failed = true;
  }
  Engine::CloseLuaState(luaState);

  isLoaded = !failed;
  return isLoaded;
}

bool LoadUserSettingsIntoLuaTable(lua_State* luaState, bool& fileWasLoaded) {
  const int loadStatus = Engine::LoadLuaFile(luaState, fileName);
  if (loadStatus != LUA_OK) {
    fileWasLoaded = false;
    const std::string error = Engine::TakeErrorMessage(luaState);
    switch (loadStatus) {
      case LUA_ERRFILE:
        // No file at all is not an error: the defaults apply.
        if (GetFileAttributesA(fileName) == INVALID_FILE_ATTRIBUTES) return true;
        ShowMessage("User settings file settings.ini exists but couldn't be opened or read: " +
                    error);
        return false;
      case LUA_ERRSYNTAX:
        ShowMessage("Syntax error in settings.ini: " + error);
        return false;
      default:
        ShowMessage("Error loading user settings file: " + error);
        return false;
    }
  }

  fileWasLoaded = true;
  // The environment table becomes the chunk's _ENV, so the file sees no library.
  lua_pushvalue(luaState, -2);
  if (!lua_setupvalue(luaState, -2, 1)) {
    ShowMessage(
        "Internal error setting the Lua environment for settings.ini... This should never "
        "happen");
    lua_pop(luaState, 2);
    return false;
  }

  const int callStatus = Engine::RunLuaChunk(luaState, 0);
  if (callStatus == LUA_OK) return true;

  const std::string error = Engine::TakeErrorMessage(luaState);
  if (callStatus == LUA_ERRRUN) {
    ShowMessage("Error in settings.ini: " + error);
  } else {
    ShowMessage("Error processing user settings file: " + error);
  }
  return false;
}

bool PopulateUserSettingsFromLuaTable(lua_State* luaState) {
  // All three keys are read even after one has failed.
  const bool widthRead = ReadSize(luaState, "width", width, zeroWidth);
  const bool heightRead = ReadSize(luaState, "height", height, zeroHeight);
  const bool fullScreenRead = ReadFullScreen(luaState);
  return widthRead && heightRead && fullScreenRead;
}

void ResetForTesting() {
  width = defaultWidth;
  height = defaultHeight;
  isFullScreenModeEnabled = false;
  isLoaded = false;
}

}  // namespace UserSettings
