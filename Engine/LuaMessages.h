// Where a Lua message leaves Lua, its chunk position is written in the system's
// form "%s(%d): error: %s" instead of Lua's own "%s:%d: %s".
#pragma once

#include <string>
#include <vector>

struct lua_State;

namespace Engine {

// Rewrites a message that starts with "<name>:<line>: ", for one of the names
// Lua gives positions in the chunk (see ChunkPositionNames), into
// "<name>(<line>): error: "; any other message is returned unchanged.
std::string WithSystemPosition(const std::string& message,
                               const std::vector<std::string>& positionNames);

// The error value on top of the stack of a state made by NewLuaState, popped,
// as text (never null: a value that is not a string or number is described by
// its type), with the system's position form.
std::string TakeErrorMessage(lua_State* luaState);

}  // namespace Engine
