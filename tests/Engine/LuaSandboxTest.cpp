// The sandbox for the game's Lua files: precompiled chunks are checked before
// Lua runs them, and Lua's positions take the system's form.
#include "Engine/LuaMessages.h"
#include "Engine/LuaSandbox.h"
#include "tests/support/PrecompiledChunk.h"

#include <lua5.2/lua.hpp>

#include <gtest/gtest.h>

#include <functional>

namespace {

// Uses every kind of operand and the instructions that come in pairs: a list
// constructor, numeric and generic loops, varargs, a test and jump, a call, a
// nested function with an upvalue.
const char* const sample =
    "local t = {1, 2, 3}\n"
    "local n = 0\n"
    "for i = 1, #t do n = n + t[i] end\n"
    "for k, v in next, t do n = n + v end\n"
    "local function f(...) return ... end\n"
    "local x, y, z\n"
    "if n == 12 then width = f(n) end\n"
    "return function() return n end\n";

// Loads `chunk` from a file as the game does; the status and the message left.
struct LoadResult {
  int status;
  std::string message;
};
// Writes the chunk to a temporary file and loads it in a fresh state without running it, so an
// error in the result comes from loading alone.
LoadResult Load(const std::string& chunk) {
  const std::string path = TestTempPath("chunk.lua");
  // The unnamed stream closes at the end of this statement, so the file is complete before the
  // load; binary mode keeps the bytes unchanged.
  std::ofstream(path, std::ios::binary) << chunk;
  lua_State* luaState = Engine::NewLuaState();
  LoadResult result{Engine::LoadLuaFile(luaState, path.c_str()), ""};
  // Taken before the state closes, since closing frees Lua's strings.
  if (result.status != LUA_OK) result.message = Engine::TakeErrorMessage(luaState);
  Engine::CloseLuaState(luaState);
  return result;
}

// Works on its own copy, and at() throws on an offset past the end. The header case puts 0x51 at
// offset 4, the version byte after Lua's four-byte signature, where Lua 5.2 has 0x52.
std::string WithByte(std::string chunk, size_t at, char value) {
  chunk.at(at) = value;
  return chunk;
}

// Replaces the first match. If there is none, the test fails but the chunk comes back unchanged,
// because replace() would throw when given npos.
std::string WithBytes(std::string chunk, const std::string& from, const std::string& to) {
  const size_t at = chunk.find(from);
  EXPECT_NE(at, std::string::npos);
  return at == std::string::npos ? chunk : chunk.replace(at, from.size(), to);
}

// Compiles each source with and without its debug information, checks the bytes directly, then
// loads and runs them from a file. The check must not refuse what the compiler itself emits, so
// the sources cover many kinds of instruction.
TEST(PrecompiledChunk, ChunksOfThisCompilerPassTheCheckAndRun) {
  const char* const sources[] = {
      sample,
      "local a, b = 1, 'x' local t = {a, b, k = {}, [3] = 4, ...}\n"
      "local o = {n = 1} function o:add(d) self.n = self.n + (d or 1) return self end\n"
      "o:add(2):add() local s = b .. a .. 'y' local m = -a + a % 2 - a ^ 2 / 3\n"
      "local c = a < 2 and a <= 2 or a > 1 and not (a >= 0) or a ~= 3\n"
      "while a < 100 do a = a * 2 if a > 50 then break end end\n"
      "repeat a = a - 1 until a <= 0\n"
      "goto done a = 5 ::done::\n"
      "local function count(n) if n == 0 then return 0 end return count(n - 1) end\n"
      "local fs = {} for i = 1, 3 do fs[i] = function() return i end end\n"
      "return {(function(...) return ... end)(1, ...)}, #t, s, m, c, count(3), fs[2]()\n",
      // 300 constants reach past the operand range that names a constant directly.
      [] {
        // Static because the list keeps only the pointer from c_str(), which must outlive this
        // lambda.
        static std::string text = "local x = 0\n";
        for (int i = 0; i < 300; ++i) text += "x = x + " + std::to_string(i) + ".5\n";
        return text.c_str();
      }(),
  };
  for (const char* source : sources)
    for (bool strip : {false, true}) {
      SCOPED_TRACE(std::string(source).substr(0, 40) + (strip ? " (stripped)" : ""));
      const std::string chunk = Precompile(source, "conf.lua", strip);
      std::string problem;
      EXPECT_TRUE(Engine::CheckPrecompiledChunk(
          reinterpret_cast<const unsigned char*>(chunk.data()), chunk.size(), problem))
          << problem;
      const std::string path = TestTempPath("good.lua");
      std::ofstream(path, std::ios::binary) << chunk;
      lua_State* luaState = Engine::NewLuaState();
      // Ends the test on a failed load, since the stack then holds an error message and not a
      // function to run.
      ASSERT_EQ(Engine::LoadLuaFile(luaState, path.c_str()), LUA_OK);
      // The sample iterates with `next`, absent here: that is Lua's own run-time error.
      const int status = Engine::RunLuaChunk(luaState, 0);
      EXPECT_TRUE(status == LUA_OK || status == LUA_ERRRUN) << lua_tostring(luaState, -1);
      Engine::CloseLuaState(luaState);
    }
}

// One way to spoil the sample: apply returns a damaged copy, and problem is text that the refusal
// has to contain.
struct Damage {
  const char* name;
  std::function<std::string(const std::string&)> apply;
  const char* problem;
};

// Spoils the compiled sample in one place per case and expects the loader to refuse it for the
// matching reason. The instructions to replace are those the compiler makes from the sample,
// registers and constant numbers included, so a change to the sample means working them out again.
TEST(PrecompiledChunk, DamagedChunksAreRefusedBeforeTheyRun) {
  const char* const operand = "an operand lies outside its function";
  const Damage cases[] = {
      {"register",
       [](auto c) { return ReplaceInstruction(c, Abc(opMove, 3, 0, 0), Abc(opMove, 3, 200, 0)); },
       operand},
      {"constant",
       [](auto c) { return ReplaceInstruction(c, ABx(opLoadK, 1, 3), ABx(opLoadK, 1, 99)); },
       operand},
      {"upvalue",
       [](auto c) {
         // An operand of 256 or more names a constant, so 260 is constant 4; only the upvalue
         // index changes, from 0 to 7.
         return ReplaceInstruction(c, Abc(opGetTabUp, 2, 0, 260), Abc(opGetTabUp, 2, 7, 260));
       },
       operand},
      {"nested function",
       [](auto c) { return ReplaceInstruction(c, ABx(opClosure, 6, 1), ABx(opClosure, 6, 9)); },
       operand},
      {"jump forward",
       [](auto c) { return ReplaceInstruction(c, AsBx(opJmp, 0, 1), AsBx(opJmp, 0, 500)); },
       "its control runs out of its code"},
      {"jump backward",
       [](auto c) { return ReplaceInstruction(c, AsBx(opJmp, 0, 1), AsBx(opJmp, 0, -100)); },
       "its control runs out of its code"},
      {"loop out of code",
       [](auto c) {
         return ReplaceInstruction(c, AsBx(opForPrep, 2, 2), AsBx(opForPrep, 2, 90000));
       },
       "its control runs out of its code"},
      {"nil range",
       [](auto c) {
         // This instruction clears registers A to A + B: 3 to 5 for x, y and z in the sample, 3 to
         // 13 once damaged.
         return ReplaceInstruction(c, Abc(opLoadNil, 3, 2, 0), Abc(opLoadNil, 3, 10, 0));
       },
       operand},
      {"call range",
       [](auto c) { return ReplaceInstruction(c, Abc(opCall, 6, 2, 2), Abc(opCall, 6, 5, 2)); },
       operand},
      {"return range",
       [](auto c) { return ReplaceInstruction(c, Abc(opReturn, 6, 2, 0), Abc(opReturn, 6, 9, 0)); },
       operand},
      {"generic call without its loop",
       [](auto c) { return ReplaceInstruction(c, AsBx(opTForLoop, 4, -3), AsBx(opJmp, 0, -3)); },
       "a generic for call is not followed by its loop"},
      {"test without its jump",
       [](auto c) { return ReplaceInstruction(c, AsBx(opJmp, 0, 4), Abc(opMove, 0, 0, 0)); },
       "a test is not followed by a jump"},
      {"constant without its argument",
       [](auto c) { return ReplaceInstruction(c, ABx(opLoadK, 1, 0), ABx(2, 1, 0)); },
       "an instruction lacks the instruction that completes it"},
      {"list without its argument",
       [](auto c) {
         // With C at 0 the batch number is taken from an extra instruction that has to come next,
         // and none does here.
         return ReplaceInstruction(c, Abc(opSetList, 0, 3, 1), Abc(opSetList, 0, 3, 0));
       },
       "an instruction lacks the instruction that completes it"},
      {"list into a number",
       [](auto c) { return ReplaceInstruction(c, Abc(opNewTable, 0, 3, 0), ABx(opLoadK, 0, 0)); },
       "a list is stored into a register that may not hold a table"},
      {"open results left untaken",
       [](auto c) { return ReplaceInstruction(c, Abc(opCall, 6, 2, 2), Abc(opCall, 6, 2, 0)); },
       "open results are not taken by the next instruction"},
      {"open results never made",
       [](auto c) { return ReplaceInstruction(c, Abc(opVarArg, 0, 0, 0), Abc(opVarArg, 0, 2, 0)); },
       "an instruction takes open results that nothing left for it"},
      {"unknown instruction",
       [](auto c) { return ReplaceInstruction(c, Abc(opEq, 0, 1, 261), Abc(50, 0, 1, 261)); },
       "an instruction is unknown"},
      {"captured variable beyond the parent",
       [](auto c) {
         // The bytes are a four-byte count of 1, then one captured variable: a flag for a local of
         // the parent, and its register, 1, which is n. The damage makes that register 0x32, or
         // 50. The length of 6 is needed because a string made from the literal alone would end at
         // the first zero byte.
         return WithBytes(c, std::string("\1\0\0\0\1\1", 6), std::string("\1\0\0\0\1\x32", 6));
       },
       "a nested function captures a variable its parent does not have"},
      {"header", [](auto c) { return WithByte(c, 4, 0x51); }, "its header does not match this Lua"},
      {"truncated", [](auto c) { return c.substr(0, c.size() / 2); }, "truncated"},
      {"bytes after the end", [](auto c) { return c + "x"; }, "bytes follow its end"},
  };
  const std::string chunk = Precompile(sample);
  for (const Damage& damage : cases) {
    SCOPED_TRACE(damage.name);
    const LoadResult result = Load(damage.apply(chunk));
    EXPECT_EQ(result.status, LUA_ERRSYNTAX);
    EXPECT_NE(result.message.find(": damaged precompiled chunk ("), std::string::npos);
    EXPECT_NE(result.message.find(damage.problem), std::string::npos) << result.message;
  }
}

// Tries each length from 0 to one byte short of the whole; the full length is left out because
// that chunk is valid. The first cut to be accepted ends the test and its length is printed.
TEST(PrecompiledChunk, EveryCutIsRefused) {
  const std::string chunk = Precompile(sample);
  for (size_t size = 0; size < chunk.size(); ++size) {
    std::string problem;
    ASSERT_FALSE(Engine::CheckPrecompiledChunk(reinterpret_cast<const unsigned char*>(chunk.data()),
                                               size, problem))
        << size;
  }
}

// An error reads as name(line): error: text. A text chunk is named after its file, and a
// precompiled one keeps the name it was compiled under. A stripped chunk has neither name nor
// lines, so it shows ?(0) and cannot name the local.
TEST(LuaPositions, TakeTheSystemFormForTextAndPrecompiledChunks) {
  const std::string source = "local t\nlocal u = 1\nreturn t.x\n";
  struct Case {
    std::string chunk;
    std::string message;
  } cases[] = {
      {source, "CHUNK(3): error: attempt to index local 't' (a nil value)"},
      {Precompile(source), "conf.lua(3): error: attempt to index local 't' (a nil value)"},
      {Precompile(source, "conf.lua", true), "?(0): error: attempt to index a nil value"},
      {"return (", "CHUNK(1): error: unexpected symbol near <eof>"},
  };
  for (const Case& c : cases) {
    const std::string path = TestTempPath("positions.lua");
    std::ofstream(path, std::ios::binary) << c.chunk;
    lua_State* luaState = Engine::NewLuaState();
    // The last case fails while loading and the others while running; both ways leave a message
    // for TakeErrorMessage.
    int status = Engine::LoadLuaFile(luaState, path.c_str());
    if (status == LUA_OK) status = Engine::RunLuaChunk(luaState, 0);
    std::string expected = c.message;
    // CHUNK marks where the temporary path goes, as that is known only at run time. Searching
    // backwards from position 0 matches a prefix alone, and 5 is the length of the word.
    if (expected.rfind("CHUNK", 0) == 0) expected.replace(0, 5, path);
    EXPECT_EQ(Engine::TakeErrorMessage(luaState), expected);
    Engine::CloseLuaState(luaState);
  }
}

}  // namespace
