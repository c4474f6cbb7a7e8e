// Direct3D 9 shader bytecode (shader models 2.0, 2.x and 3.0), read and checked
// into instructions: the token stream as the shader compiler emits it, whose tokens
// and fields ShaderBytecode/ShaderBytecode.h defines. No GL here: the fuzzers read
// programs without a device.
#pragma once

#include "ShaderBytecode/ShaderBytecode.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace Direct3D9::Bytecode {

using ShaderBytecode::kRegisterTypeCount;
using ShaderBytecode::RegisterType;

// The opcodes, source modifiers, texld's controls, comparisons and sampler types.
using namespace ShaderBytecode::Instructions;

struct Register {
  RegisterType type = RegisterType::Temp;
  uint32_t number = 0;
};

struct Destination {
  Register reg;
  uint8_t writeMask = 0;  // bit 0: x ... bit 3: w
  bool saturate = false;
  bool partialPrecision = false;
  bool centroid = false;
  int8_t shift = 0;  // the result is scaled by 2^shift
};

struct Source {
  Register reg;
  uint8_t swizzle[4] = {0, 1, 2, 3};  // the register's component read for x, y, z, w
  uint8_t modifier = kNone;
  bool relative = false;  // the register number is offset by relativeRegister
  Register relativeRegister;
  uint8_t relativeComponent = 0;
};

struct Instruction {
  uint16_t opcode = kNop;
  uint8_t controls = 0;
  bool hasDestination = false;
  Destination destination;
  uint8_t sourceCount = 0;
  Source sources[3];
  // dcl: the usage and its index, or the sampler type for s#.
  uint32_t usage = 0, usageIndex = 0, samplerType = 0;
  // def (floats' bits), defi (integers), defb (one boolean).
  uint32_t literal[4] = {};
};

struct Program {
  bool isPixel = false;
  uint8_t major = 0, minor = 0;  // 2.0, 2.1 (the "2_x" models) or 3.0
  std::vector<Instruction> instructions;
  size_t tokenCount = 0;  // up to and including the end token
};

// The components a dcl declares: its write mask; all four for a sampler or an
// empty mask (as vFace is written).
uint8_t DeclaredMask(const Instruction& dcl);

// The name the assembly gives an opcode (its row's mnemonic); "unknown" for none.
const char* OpcodeName(uint16_t opcode);

// Reads and checks the stream at `data`, of which `bytes` are the caller's: the
// version, every instruction's length and operands, register numbers within the
// model's limits, declarations before use, balanced flow control. Empty when it is
// a program this reader takes, else the reason (nothing is read past `bytes`).
std::string Parse(const void* data, size_t bytes, Program& program);

// The first token of a bytecode program: a vertex or pixel version token.
bool LooksLikeBytecode(const void* data, size_t bytes);

}  // namespace Direct3D9::Bytecode
