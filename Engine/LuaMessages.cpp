#include "Engine/LuaMessages.h"

#include <lua.hpp>

#include <cctype>

namespace Engine {

std::string WithSystemPosition(const std::string& message, const std::string& chunkName) {
  const std::string prefix = chunkName + ":";
  if (chunkName.empty() || message.compare(0, prefix.size(), prefix) != 0) return message;

  size_t position = prefix.size();
  const size_t lineStart = position;
  while (position < message.size() && std::isdigit(static_cast<unsigned char>(message[position])))
    ++position;
  const size_t lineEnd = position;
  if (lineEnd == lineStart || message.compare(lineEnd, 2, ": ") != 0) return message;

  return chunkName + "(" + message.substr(lineStart, lineEnd - lineStart) +
         "): error: " + message.substr(lineEnd + 2);
}

std::string TakeErrorMessage(lua_State* luaState, const std::string& chunkName) {
  const char* text = lua_tostring(luaState, -1);
  std::string message =
      text ? text : std::string("(error object is a ") + luaL_typename(luaState, -1) + " value)";
  lua_pop(luaState, 1);
  return WithSystemPosition(message, chunkName);
}

}  // namespace Engine
