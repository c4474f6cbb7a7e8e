// Where a Lua message leaves Lua, its chunk position is written in the system's
// form "%s(%d): error: %s" instead of Lua's own "%s:%d: %s".
#pragma once

#include <string>

struct lua_State;

namespace Engine {

// Rewrites a message that starts with "<chunkName>:<line>: " into
// "<chunkName>(<line>): error: "; any other message is returned unchanged.
// `chunkName` is the name the loader gave the chunk (the file path).
std::string WithSystemPosition(const std::string& message, const std::string& chunkName);

// The error value on top of the stack as text (never null: a value that is not a
// string or number is described by its type), with the system's position form.
std::string TakeErrorMessage(lua_State* luaState, const std::string& chunkName);

}  // namespace Engine
