/*
 * Puts switchable faults between the game and the Lua library. With the linker's wrap option,
 * calls of the two functions arrive at the __wrap_ versions, which reach the library through the
 * __real_ names.
 */
#include "tests/support/LuaFaults.h"

#include <lua.hpp>

namespace TestSupport {

LuaFaults luaFaults;

}  // namespace TestSupport

extern "C" lua_State* __real_lua_newstate(lua_Alloc allocate, void* userData);
extern "C" int __real_lua_pcallk(lua_State* luaState, int argumentCount, int resultCount,
                                 int handler, int context, lua_CFunction continuation);

extern "C" lua_State* __wrap_lua_newstate(lua_Alloc allocate, void* userData) {
  if (TestSupport::luaFaults.refuseState) return nullptr;
  return __real_lua_newstate(allocate, userData);
}

extern "C" int __wrap_lua_pcallk(lua_State* luaState, int argumentCount, int resultCount,
                                 int handler, int context, lua_CFunction continuation) {
  const int status =
      __real_lua_pcallk(luaState, argumentCount, resultCount, handler, context, continuation);
  if (status == LUA_OK) {
    // Inserting at index 1 shifts the whole stack up, so results stay on top while absolute
    // indices move.
    for (int i = 0; i < TestSupport::luaFaults.itemsLeftAfterRun; ++i) {
      lua_pushnil(luaState);
      lua_insert(luaState, 1);
    }
  }
  return status;
}
