// Faults of the Lua library that no file can cause, so that the tests can see
// the messages the game shows for them. An executable that links the library
// test_lua_faults has the game's calls of lua_newstate and lua_pcallk wrapped at
// link time and routed through these switches.
#pragma once

namespace TestSupport {

struct LuaFaults {
  // lua_newstate makes no state, as when memory is exhausted.
  bool refuseState = false;
  // A chunk that runs without error leaves this many extra items at the bottom
  // of the stack, below everything the caller had pushed.
  int itemsLeftAfterRun = 0;
};

// No fault until a test asks for one; a test that sets one resets it.
extern LuaFaults luaFaults;

}  // namespace TestSupport
