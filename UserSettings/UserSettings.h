// The user settings: the client area's size and whether the game runs full-screen.
//
// They come from the Lua file "settings.ini" in the working directory, read lazily
// inside the first getter call. A pass that fails is repeated at the next getter
// call; the getters never fail and always return the values stored so far.
#pragma once

#include <cstdint>

struct lua_State;

namespace UserSettings {

uint32_t GetWidth();
uint32_t GetHeight();
bool IsFullScreenModeEnabled();

// True when a load pass has succeeded, now or before.
bool InitializeIfNecessary();
bool LoadUserSettingsIntoLuaTable(lua_State* luaState, bool& fileWasLoaded);
bool PopulateUserSettingsFromLuaTable(lua_State* luaState);

// Tests only: back to the defaults and not loaded.
void ResetForTesting();

}  // namespace UserSettings
