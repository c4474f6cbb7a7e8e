#include "Engine/LuaSandbox.h"

#include <lua.hpp>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <new>

namespace Engine {
namespace {

// Kept for each state, as its allocator's user data.
struct StateRecord {
  size_t inUse = 0;
  size_t limit = luaMemoryBudget;
  int instructionsRun = 0;
  std::clock_t runStart = 0;
  std::vector<std::string> positionNames;
};

// The budgets are looked at every this many instructions (reading the processor
// time is a system call).
const int budgetInterval = 1000;

StateRecord& RecordOf(lua_State* luaState) {
  void* record = nullptr;
  lua_getallocf(luaState, &record);
  return *static_cast<StateRecord*>(record);
}

// The C allocator, refusing to grow past the state's limit; Lua then collects
// garbage, tries again and fails with its memory error.
void* Allocate(void* record, void* block, size_t oldSize, size_t newSize) {
  StateRecord& state = *static_cast<StateRecord*>(record);
  const size_t oldBytes = block ? oldSize : 0;  // for a new block, Lua passes a type here
  if (newSize == 0) {
    state.inUse -= oldBytes;
    std::free(block);
    return nullptr;
  }
  if (newSize > oldBytes && newSize - oldBytes > state.limit - state.inUse) return nullptr;
  void* moved = std::realloc(block, newSize);
  if (moved) state.inUse = state.inUse - oldBytes + newSize;
  return moved;
}

// As the auxiliary library's handler: say what was not caught; Lua then aborts.
int Panic(lua_State* luaState) {
  std::fprintf(stderr, "PANIC: unprotected error in call to Lua API (%s)\n",
               lua_tostring(luaState, -1));
  return 0;
}

// Called every budgetInterval instructions. Once a budget is spent: a run-time
// error at the instruction reached, with its position as Lua's own run-time
// errors have it.
void CheckBudgets(lua_State* luaState, lua_Debug* where) {
  StateRecord& record = RecordOf(luaState);
  record.instructionsRun += budgetInterval;
  const bool outOfInstructions = record.instructionsRun >= luaInstructionBudget;
  // Processor time, not wall time: a busy machine must not make a file fail.
  const bool outOfTime =
      (std::clock() - record.runStart) * 1000 / CLOCKS_PER_SEC > luaTimeBudgetMilliseconds;
  if (!outOfInstructions && !outOfTime) return;

  lua_getinfo(luaState, "Sl", where);
  if (outOfInstructions) {
    lua_pushfstring(luaState, "%s:%d: instruction budget exceeded (%d instructions)",
                    where->short_src, where->currentline, luaInstructionBudget);
  } else {
    lua_pushfstring(luaState, "%s:%d: time budget exceeded (%d ms)", where->short_src,
                    where->currentline, luaTimeBudgetMilliseconds);
  }
  lua_error(luaState);
}

// The name Lua writes before a position in code compiled from `source`,
// shortened as Lua shortens it: asked of Lua, by loading an empty chunk
// under that name.
std::string PositionName(lua_State* luaState, const std::string& source) {
  std::string name = "?";
  if (luaL_loadbufferx(luaState, "", 0, source.c_str(), "t") == LUA_OK) {
    lua_Debug function;
    lua_getinfo(luaState, ">S", &function);  // pops the function
    name = function.short_src;
  } else {
    lua_pop(luaState, 1);
  }
  return name;
}

void AddPositionName(lua_State* luaState, const std::string& name) {
  std::vector<std::string>& names = RecordOf(luaState).positionNames;
  if (std::find(names.begin(), names.end(), name) == names.end()) names.push_back(name);
}

// Skips what luaL_loadfile skips before a chunk (a UTF-8 byte-order mark, a
// first line starting with '#') and tells whether a precompiled chunk follows.
bool StartsPrecompiled(FILE* file) {
  int c = std::getc(file);
  if (c == 0xEF) {
    if (std::getc(file) != 0xBB || std::getc(file) != 0xBF) return false;
    c = std::getc(file);
  }
  if (c == '#') {
    while (c != EOF && c != '\n') c = std::getc(file);
    c = std::getc(file);
  }
  return c == LUA_SIGNATURE[0];
}

// Reads the rest of a precompiled chunk whose first byte was read, checks it
// and only then gives it to Lua.
int LoadPrecompiled(lua_State* luaState, FILE* file, const char* path) {
  std::string bytes(1, LUA_SIGNATURE[0]);
  char block[4096];
  size_t count = 0;
  while ((count = std::fread(block, 1, sizeof block, file)) > 0) {
    bytes.append(block, count);
    // Lua could not hold a chunk larger than the state's whole budget.
    if (bytes.size() > luaMemoryBudget) {
      lua_pushliteral(luaState, "not enough memory");
      return LUA_ERRMEM;
    }
  }
  if (std::ferror(file)) {
    lua_pushfstring(luaState, "cannot read %s: %s", path, std::strerror(errno));
    return LUA_ERRFILE;
  }

  std::string problem;
  std::vector<ChunkSource> sources;
  if (!CheckPrecompiledChunk(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size(),
                             problem, &sources)) {
    lua_pushfstring(luaState, "%s: damaged precompiled chunk (%s)", path, problem.c_str());
    return LUA_ERRSYNTAX;
  }
  for (const ChunkSource& source : sources)
    AddPositionName(luaState, source.present ? PositionName(luaState, source.name) : "?");
  const std::string chunkName = std::string("@") + path;
  return luaL_loadbufferx(luaState, bytes.data(), bytes.size(), chunkName.c_str(), "b");
}

}  // namespace

lua_State* NewLuaState() {
  StateRecord* record = new (std::nothrow) StateRecord;
  if (!record) return nullptr;
  lua_State* luaState = lua_newstate(Allocate, record);
  if (!luaState) {
    delete record;
    return nullptr;
  }
  lua_atpanic(luaState, Panic);
  lua_sethook(luaState, CheckBudgets, LUA_MASKCOUNT, budgetInterval);
  return luaState;
}

void CloseLuaState(lua_State* luaState) {
  StateRecord* record = &RecordOf(luaState);
  lua_close(luaState);
  delete record;
}

int LoadLuaFile(lua_State* luaState, const char* path) {
  RecordOf(luaState).positionNames.clear();
  FILE* file = std::fopen(path, "rb");
  if (file && StartsPrecompiled(file)) {
    const int status = LoadPrecompiled(luaState, file, path);
    std::fclose(file);
    return status;
  }
  if (file) std::fclose(file);
  // Text, or a file that cannot be opened or read: Lua's own loader says so in
  // its words. It refuses a binary chunk, should the file have changed since.
  AddPositionName(luaState, PositionName(luaState, std::string("@") + path));
  return luaL_loadfilex(luaState, path, "t");
}

int RunLuaChunk(lua_State* luaState, int resultCount) {
  RecordOf(luaState).runStart = std::clock();
  const int status = lua_pcall(luaState, 0, resultCount, 0);
  RecordOf(luaState).limit = luaMemoryBudget + luaCallerReserve;
  return status;
}

const std::vector<std::string>& ChunkPositionNames(lua_State* luaState) {
  return RecordOf(luaState).positionNames;
}

}  // namespace Engine
