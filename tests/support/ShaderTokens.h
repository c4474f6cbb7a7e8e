// Direct3D 9 shader bytecode written token by token, for tests and fuzz seeds that
// need programs the content tools do not make (damaged ones included).
//   ShaderTokens::Code::Pixel(3, 0)
//       .Dcl(kTexcoordUsage, 0, Dst(kInput, 0))
//       .Op(Bytecode::kMov, {Dst(kColorOut, 0), Src(kInput, 0)})
//       .Bytes();
#pragma once

#include "Platform/Direct3D9/Bytecode.h"

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace ShaderTokens {

// Register types, by their assembly names.
enum : uint32_t {
  kTemp = 0,
  kInput = 1,
  kConst = 2,
  kAddress = 3,
  kTexture = 3,
  kRasterizerOut = 4,
  kAttributeOut = 5,
  kOutput = 6,
  kConstInt = 7,
  kColorOut = 8,
  kDepthOut = 9,
  kSampler = 10,
  kConstBool = 14,
  kLoopCounter = 15,
  kMisc = 17,
  kPredicate = 19,
};

// Declaration usages.
enum : uint32_t {
  kPositionUsage = 0,
  kNormalUsage = 3,
  kPointSizeUsage = 4,
  kTexcoordUsage = 5,
  kColorUsage = 10,
};

inline uint32_t RegisterBits(uint32_t type, uint32_t number) {
  return 0x80000000u | ((type & 7u) << 28) | ((type >> 3) << 11) | (number & 0x7FFu);
}

inline uint32_t ComponentIndex(char letter) {
  switch (letter) {
    case 'y':
    case 'g':
      return 1;
    case 'z':
    case 'b':
      return 2;
    case 'w':
    case 'a':
      return 3;
    default:
      return 0;
  }
}

// A destination: "xy" writes x and y; `modifiers` are bits 20-23 (1: _sat), `shift` -8..7.
inline uint32_t Dst(uint32_t type, uint32_t number, const char* mask = "xyzw",
                    uint32_t modifiers = 0, int shift = 0) {
  uint32_t bits = 0;
  for (const char* c = mask; *c; ++c) bits |= 1u << ComponentIndex(*c);
  return RegisterBits(type, number) | (bits << 16) | (modifiers << 20) |
         ((uint32_t(shift) & 0xFu) << 24);
}

constexpr uint32_t kSaturate = 1;

// A source: swizzle "yzxw", or one letter to replicate; `modifier` a SourceModifier.
inline uint32_t Src(uint32_t type, uint32_t number, const char* swizzle = "xyzw",
                    uint32_t modifier = 0, bool relative = false) {
  uint32_t bits = 0;
  const size_t length = std::strlen(swizzle);
  for (size_t c = 0; c < 4; ++c)
    bits |= ComponentIndex(swizzle[c < length ? c : length - 1]) << (2 * c);
  return RegisterBits(type, number) | (bits << 16) | (modifier << 24) | (relative ? 1u << 13 : 0u);
}

class Code {
 public:
  static Code Vertex(int major, int minor) { return Code(0xFFFE0000u, major, minor); }
  static Code Pixel(int major, int minor) { return Code(0xFFFF0000u, major, minor); }

  // An instruction with its operand tokens; the length field counts them.
  Code& Op(uint16_t opcode, const std::vector<uint32_t>& operands, uint32_t controls = 0) {
    tokens.push_back(opcode | (controls << 16) | (uint32_t(operands.size()) << 24));
    tokens.insert(tokens.end(), operands.begin(), operands.end());
    return *this;
  }
  Code& Dcl(uint32_t usage, uint32_t index, uint32_t destination) {
    return Op(Direct3D9::Bytecode::kDcl, {0x80000000u | usage | (index << 16), destination});
  }
  Code& DclSampler(uint32_t number, uint32_t samplerType = Direct3D9::Bytecode::kSampler2d) {
    return Op(Direct3D9::Bytecode::kDcl,
              {0x80000000u | (samplerType << 27), Dst(kSampler, number)});
  }
  Code& Def(uint32_t number, float x, float y, float z, float w) {
    const float values[4] = {x, y, z, w};
    std::vector<uint32_t> operands{Dst(kConst, number)};
    for (float value : values) {
      uint32_t bits;
      std::memcpy(&bits, &value, 4);
      operands.push_back(bits);
    }
    return Op(Direct3D9::Bytecode::kDef, operands);
  }
  Code& Defi(uint32_t number, int x, int y, int z, int w) {
    return Op(Direct3D9::Bytecode::kDefi,
              {Dst(kConstInt, number), uint32_t(x), uint32_t(y), uint32_t(z), uint32_t(w)});
  }
  Code& Defb(uint32_t number, bool value) {
    return Op(Direct3D9::Bytecode::kDefb, {Dst(kConstBool, number), value ? 1u : 0u});
  }
  // A comment block of `words` tokens (the constant table lives in one).
  Code& Comment(const std::vector<uint32_t>& words) {
    tokens.push_back(0xFFFEu | (uint32_t(words.size()) << 16));
    tokens.insert(tokens.end(), words.begin(), words.end());
    return *this;
  }
  // The tokens with the end token.
  std::vector<uint32_t> Tokens() const {
    std::vector<uint32_t> all = tokens;
    all.push_back(0x0000FFFFu);
    return all;
  }
  std::vector<uint8_t> Bytes() const {
    const std::vector<uint32_t> all = Tokens();
    std::vector<uint8_t> bytes(all.size() * 4);
    std::memcpy(bytes.data(), all.data(), bytes.size());
    return bytes;
  }

  std::vector<uint32_t> tokens;  // without the end token

 private:
  Code(uint32_t kind, int major, int minor)
      : tokens{kind | (uint32_t(major) << 8) | uint32_t(minor)} {}
};

// The programs most tests draw with: a vs_3_0 that passes the position and
// TEXCOORD0 through, and a ps_3_0 that writes c0.
inline Code PassThroughVertexProgram() {
  using namespace Direct3D9::Bytecode;
  return Code::Vertex(3, 0)
      .Dcl(kPositionUsage, 0, Dst(kInput, 0))
      .Dcl(kTexcoordUsage, 0, Dst(kInput, 1))
      .Dcl(kPositionUsage, 0, Dst(kOutput, 0))
      .Dcl(kTexcoordUsage, 0, Dst(kOutput, 1))
      .Op(kMov, {Dst(kOutput, 0), Src(kInput, 0)})
      .Op(kMov, {Dst(kOutput, 1), Src(kInput, 1)});
}

}  // namespace ShaderTokens
