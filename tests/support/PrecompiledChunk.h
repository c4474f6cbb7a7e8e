// Precompiled Lua chunks for tests, made by this build's compiler (luac5.2),
// and the instruction words to find and damage in them.
#pragma once

#include "tests/support/TempPath.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>

// `source` compiled as a file named `sourceName` (the name the chunk keeps);
// `strip` leaves out the debug information.
inline std::string Precompile(const std::string& source, const std::string& sourceName = "conf.lua",
                              bool strip = false) {
  const std::string folder = TestTempPath("luac");
  const std::string output = TestTempPath("luac.out");
  std::system(("mkdir -p " + folder).c_str());
  std::ofstream(folder + "/" + sourceName, std::ios::binary) << source;
  const std::string command =
      "cd " + folder + " && luac5.2 " + (strip ? "-s " : "") + "-o " + output + " " + sourceName;
  EXPECT_EQ(std::system(command.c_str()), 0) << command;
  std::ifstream file(output, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

// Lua 5.2's instruction words: opcode in 6 bits, then A (8), C (9), B (9); Bx
// is B:C and sBx is Bx less 131071.
enum LuaOpcode : uint32_t {
  opMove = 0,
  opLoadK = 1,
  opLoadNil = 4,
  opGetUpval = 5,
  opGetTabUp = 6,
  opSetTabUp = 8,
  opNewTable = 11,
  opAdd = 13,
  opJmp = 23,
  opEq = 24,
  opCall = 29,
  opReturn = 31,
  opForPrep = 33,
  opTForCall = 34,
  opTForLoop = 35,
  opSetList = 36,
  opClosure = 37,
  opVarArg = 38
};
inline uint32_t Abc(uint32_t op, uint32_t a, uint32_t b, uint32_t c) {
  return op | a << 6 | c << 14 | b << 23;
}
inline uint32_t ABx(uint32_t op, uint32_t a, uint32_t bx) { return op | a << 6 | bx << 14; }
inline uint32_t AsBx(uint32_t op, uint32_t a, int sbx) {
  return ABx(op, a, static_cast<uint32_t>(sbx + 131071));
}

// Replaces the one occurrence of the instruction word `from`, as stored in the
// chunk, by `to`. Fails the test when the word is not there exactly once.
inline std::string ReplaceInstruction(std::string chunk, uint32_t from, uint32_t to) {
  const std::string fromBytes(reinterpret_cast<const char*>(&from), 4);
  const size_t at = chunk.find(fromBytes);
  EXPECT_NE(at, std::string::npos) << "instruction " << std::hex << from << " not found";
  if (at == std::string::npos) return chunk;
  EXPECT_EQ(chunk.find(fromBytes, at + 1), std::string::npos) << "instruction found twice";
  std::memcpy(&chunk[at], &to, 4);
  return chunk;
}
