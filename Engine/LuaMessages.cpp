/*
 * Copies the error value off the Lua stack, then matches its start against the position names that
 * loading recorded for the state, and rewrites only a full name, colon and line.
 */
#include "Engine/LuaMessages.h"

#include "Engine/LuaSandbox.h"

#include <lua.hpp>

#include <cctype>

namespace Engine {
namespace {

// The length of "<line>: " at `position` (a line may be negative in a
// precompiled chunk), or 0 when there is none.
size_t LineLength(const std::string& message, size_t position) {
  size_t end = position;
  if (end < message.size() && message[end] == '-') ++end;
  const size_t digits = end;
  while (end < message.size() && std::isdigit(static_cast<unsigned char>(message[end]))) ++end;
  // A lone minus sign has no digits and gives 0.
  if (end == digits || message.compare(end, 2, ": ") != 0) return 0;
  return end - position;
}

}  // namespace

std::string WithSystemPosition(const std::string& message,
                               const std::vector<std::string>& positionNames) {
  for (const std::string& name : positionNames) {
    // The prefix test runs first: it fails on a message shorter than the name, where the second
    // compare would throw.
    if (name.empty() || message.compare(0, name.size(), name) != 0 ||
        message.compare(name.size(), 1, ":") != 0)
      continue;
    const size_t lineStart = name.size() + 1;
    const size_t lineLength = LineLength(message, lineStart);
    if (lineLength == 0) continue;
    // With name "a.lua", "a.lua:12: x" has lineLength 2 and becomes "a.lua(12): error: x".
    return name + "(" + message.substr(lineStart, lineLength) +
           "): error: " + message.substr(lineStart + lineLength + 2);
  }
  return message;
}

std::string TakeErrorMessage(lua_State* luaState) {
  const char* text = lua_tostring(luaState, -1);
  // Copied before the pop, after which Lua may collect the text.
  std::string message =
      text ? text : std::string("(error object is a ") + luaL_typename(luaState, -1) + " value)";
  lua_pop(luaState, 1);
  return WithSystemPosition(message, ChunkPositionNames(luaState));
}

}  // namespace Engine
