// Lua states for the game's data files (settings and materials): each file is
// untrusted input, so it runs with bounded memory and a bounded number of
// instructions, and a precompiled chunk is checked before Lua is given it.
//
// Lua 5.2 runs bytecode without checking it: an operand out of range reads or
// writes memory that belongs to nothing. The check below walks the whole
// chunk, every function, and refuses anything the virtual machine would take
// on trust (see CheckPrecompiledChunk).
#pragma once

#include <cstddef>
#include <string>
#include <vector>

struct lua_State;

namespace Engine {

// The memory a chunk may hold at once while it loads and runs. Far above any
// real settings or material file (the game's own need a few kilobytes), small
// enough that filling it costs only milliseconds.
constexpr size_t luaMemoryBudget = 2u << 20;
// Kept back for the caller's own reading of the results once the chunk has
// run, so that reading a chunk that used its whole budget cannot fail outside
// a protected call.
constexpr size_t luaCallerReserve = 256u << 10;
// The Lua instructions a chunk may execute: a few milliseconds' worth.
constexpr int luaInstructionBudget = 1000000;
// A few instructions take time in proportion to the memory they touch (an
// order comparison of two long strings), so the chunk's processor time is
// bounded too, looked at every thousand instructions. Real files run in
// microseconds.
constexpr int luaTimeBudgetMilliseconds = 100;

// A state with no library opened, the budgets above and the auxiliary library's
// panic behaviour. Null when no state can be made. Release it with CloseLuaState.
lua_State* NewLuaState();
void CloseLuaState(lua_State* luaState);

// Loads a file as luaL_loadfile does (same statuses and messages, the chunk
// named "@path"), but a precompiled chunk is first read whole and checked; a
// damaged one is refused with LUA_ERRSYNTAX, as Lua refuses a truncated one.
int LoadLuaFile(lua_State* luaState, const char* path);

// lua_pcall of the loaded chunk with no arguments and no message handler.
// Past the instruction or time budget the chunk stops with a run-time error at
// the instruction it reached; past the memory budget with Lua's memory error.
int RunLuaChunk(lua_State* luaState, int resultCount);

// The names Lua puts in front of a position ("name:line:") for the chunk
// loaded last into this state: the file path for a text chunk, the names a
// precompiled chunk was compiled with.
const std::vector<std::string>& ChunkPositionNames(lua_State* luaState);

// Checks a precompiled chunk against this build's Lua and everything its
// virtual machine assumes of bytecode. On success fills `sources` with the
// source name of every function (empty for a function without one); on
// failure says why in `problem`. Takes any bytes: the entry point for fuzzing.
struct ChunkSource {
  bool present;
  std::string name;
};
bool CheckPrecompiledChunk(const unsigned char* bytes, size_t size, std::string& problem,
                           std::vector<ChunkSource>* sources = nullptr);

}  // namespace Engine
