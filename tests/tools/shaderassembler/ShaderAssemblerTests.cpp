// The shader assembler: the token encoding of each kind of operand, the constant table's
// layout, and a clear line-numbered error for every fault in a source. That the real D3DX
// reads the game's programs back is checked under Wine (tests/Platform/Win32).
#include "Assembler.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace Content;
using ShaderAssembler::Assemble;
using ShaderAssembler::SourceError;

namespace {

std::vector<uint32_t> Tokens(const Bytes& bytes) {
  std::vector<uint32_t> tokens;
  for (size_t at = 0; at + 4 <= bytes.size(); at += 4) tokens.push_back(ReadU32(bytes, at));
  return tokens;
}

// The tokens after the version token and the constant table's comment block.
std::vector<uint32_t> Code(const std::string& source) {
  const std::vector<uint32_t> tokens = Tokens(Assemble(source));
  return std::vector<uint32_t>(tokens.begin() + 2 + (tokens[1] >> 16), tokens.end());
}

TEST(ShaderAssembler, EncodesEachKindOfOperand) {
  struct Case {
    const char* source;
    std::vector<uint32_t> code;
  };
  const Case cases[] = {
      // dp4 with a write mask, a constant and an input.
      {"vs_3_0\ndp4 o0.x, v0, c8", {0x03000009, 0xE0010000, 0x90E40000, 0xA0E40008, 0xFFFF}},
      // Usage and usage index; a sampler declaration (register type split across bit fields).
      {"ps_3_0\ndcl_texcoord3 v2.xyz\ndcl_2d s1",
       {0x0200001F, 0x80030005, 0x90070002, 0x0200001F, 0x90000000, 0xA00F0801, 0xFFFF}},
      // Negation, a replicate swizzle, saturation and partial precision.
      {"ps_3_0\nmad_sat_pp r1.xy, -r0.x, c1.zw, r2_abs",
       {0x04000004, 0x80330001, 0x81000000, 0xA0FE0001, 0x8BE40002, 0xFFFF}},
      // def keeps the bits of its floats; texldp is texld with control 1; the colour output.
      {"ps_3_0\ndef c4, 1, -0.5, 0, 2\ntexldp r0, v0, s0\nmov oC0, r0",
       {0x05000051, 0xA00F0004, 0x3F800000, 0xBF000000, 0x00000000, 0x40000000, 0x03010042,
        0x800F0000, 0x90E40000, 0xA0E40800, 0x02000001, 0x800F0800, 0x80E40000, 0xFFFF}},
      // A relative address: the source token marks it and the address token follows.
      {"vs_3_0\nmov r0, c[a0.x + 3]", {0x03000001, 0x800F0000, 0xA0E42003, 0xB0000000, 0xFFFF}},
      // A comparison in bits 16-23, and predication: the predicate follows the destination.
      {"ps_3_0\nsetp_gt p0, r0, c0\n(!p0.x) mov r1, r0",
       {0x0301005E, 0xB00F1000, 0x80E40000, 0xA0E40000, 0x13000001, 0x800F0001, 0xBD001000,
        0x80E40000, 0xFFFF}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.source);
    EXPECT_EQ(Code(c.source), c.code);
  }
}

// The version token, then the comment block: its length in the upper half, "CTAB", the table.
TEST(ShaderAssembler, WritesTheConstantTableTheCompilerEmbeds) {
  const Bytes bytes = Assemble(
      "vs_3_0\n.constant g_world float4x4 c8\n.constant g_tint float3 c2\n"
      ".default g_tint 1 0.5 0.25\n.sampler g_map s3\nmov r0, c0\n");
  ASSERT_EQ(ReadU32(bytes, 0), 0xFFFE0300u);
  const uint32_t comment = ReadU32(bytes, 4);
  EXPECT_EQ(comment & 0xFFFF, 0xFFFEu);
  const size_t tableEnd = 8 + (comment >> 16) * 4;
  EXPECT_EQ(ReadU32(bytes, 8), 0x42415443u);  // "CTAB"
  const size_t table = 12;
  auto at = [&](size_t offset) { return table + offset; };
  auto text = [&](uint32_t offset) {
    return std::string(reinterpret_cast<const char*>(&bytes[at(offset)]));
  };
  EXPECT_EQ(ReadU32(bytes, at(0)), 28u);  // header size
  EXPECT_EQ(text(ReadU32(bytes, at(4))), "quillon shader assembler");
  EXPECT_EQ(ReadU32(bytes, at(8)), 0xFFFE0300u);      // version
  ASSERT_EQ(ReadU32(bytes, at(12)), 3u);              // constants
  EXPECT_EQ(text(ReadU32(bytes, at(24))), "vs_3_0");  // target
  const size_t infos = at(ReadU32(bytes, at(16)));
  struct Expected {
    const char* name;
    uint16_t set, index, count, parameterClass, type, rows, columns;
  };
  const Expected expected[] = {
      {"g_world", 2, 8, 4, 3, 3, 4, 4},  // FLOAT4, MATRIX_COLUMNS, FLOAT
      {"g_tint", 2, 2, 1, 1, 3, 1, 3},   // FLOAT4, VECTOR, FLOAT
      {"g_map", 3, 3, 1, 4, 12, 1, 1},   // SAMPLER, OBJECT, SAMPLER2D
  };
  for (size_t i = 0; i < 3; ++i) {
    SCOPED_TRACE(expected[i].name);
    const size_t info = infos + 20 * i;
    EXPECT_EQ(text(ReadU32(bytes, info)), expected[i].name);
    EXPECT_EQ(ReadU16(bytes, info + 4), expected[i].set);
    EXPECT_EQ(ReadU16(bytes, info + 6), expected[i].index);
    EXPECT_EQ(ReadU16(bytes, info + 8), expected[i].count);
    const size_t type = at(ReadU32(bytes, info + 12));
    EXPECT_EQ(ReadU16(bytes, type), expected[i].parameterClass);
    EXPECT_EQ(ReadU16(bytes, type + 2), expected[i].type);
    EXPECT_EQ(ReadU16(bytes, type + 4), expected[i].rows);
    EXPECT_EQ(ReadU16(bytes, type + 6), expected[i].columns);
    EXPECT_EQ(ReadU16(bytes, type + 8), 1);  // elements
    const uint32_t defaultValue = ReadU32(bytes, info + 16);
    EXPECT_EQ(defaultValue != 0, i == 1);
    if (defaultValue != 0) {  // the register's image: the three numbers and a 0
      EXPECT_EQ(ReadF32(bytes, at(defaultValue) + 4), 0.5f);
      EXPECT_EQ(ReadF32(bytes, at(defaultValue) + 12), 0.0f);
      EXPECT_LE(at(defaultValue) + 16, tableEnd);
    }
  }
  EXPECT_EQ(ReadU32(bytes, bytes.size() - 4), 0x0000FFFFu);
}

TEST(ShaderAssembler, ReportsEachFaultAtItsLine) {
  struct Case {
    const char* source;
    int line;
    const char* message;
  };
  const Case cases[] = {
      {"// nothing", 1, "no version line"},
      {"mov r0, r1", 1, "expected a version line"},
      {"vs_3_0\n\nfoo r0, r1", 3, "unknown instruction 'foo'"},
      {"vs_3_0\nmov r0", 2, "'mov' takes 2 operands"},
      {"vs_3_0\nmov r0.yx, r1", 2, "bad write mask"},
      {"vs_3_0\nmov r0, r1.xq", 2, "bad swizzle"},
      {"vs_3_0\nmov r0, q1", 2, "unknown register 'q1'"},
      {"vs_3_0\nmov_foo r0, r1", 2, "unknown modifier '_foo'"},
      {"vs_3_0\ndef_sat c0, 1, 2, 3, 4", 2, "unknown modifier '_sat' on 'def'"},
      {"vs_3_0\nif_gx b0", 2, "unknown modifier '_gx' on 'if'"},
      {"vs_3_0\n(p0)", 2, "a predicate with no instruction after it"},
      {"vs_3_0\ndcl_banana v0", 2, "unknown declaration"},
      {"vs_3_0\ndef c0, 1, 2, x, 4", 2, "'x' is not a number"},
      {"vs_3_0\n.constant a float5 c0", 2, "unknown constant type 'float5'"},
      {"vs_3_0\n.constant a float4x4 c254", 2, "is not a register c0 .. c252"},
      {"vs_3_0\n.constant a float4 c0\n.constant a float4 c1", 3, "'a' is declared twice"},
      {"vs_3_0\n.constant a float4x4 c0\n.constant b float4 c3", 3, "shares registers with 'a'"},
      {"vs_3_0\n.constant a float3 c0\n.default a 1 2", 3, "'a' takes 3 numbers"},
      {"vs_3_0\n.default a 1 2", 2, "which no .constant above declares"},
      {"vs_3_0\n.sampler s s16", 2, "is not a register s0 .. s15"},
      {"vs_3_0\n.shape a", 2, "unknown directive '.shape'"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.source);
    try {
      Assemble(c.source);
      ADD_FAILURE() << "assembled";
    } catch (const SourceError& error) {
      EXPECT_EQ(error.line, c.line);
      EXPECT_NE(std::string(error.what()).find(c.message), std::string::npos) << error.what();
    }
  }
}

}  // namespace
