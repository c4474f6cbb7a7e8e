// Direct3D 9 shader bytecode's token facts, defined once for everyone who reads or
// writes the format: the game's end check, the stand-in's checker and translator,
// the constant-table reader and the shader assembler. Plain C++ with no platform in
// it, so that every build (the Windows one too) and the tools can use it.
//
// A program is a version token, instructions and comments, and the end token. An
// instruction token holds its opcode in bits 0-15 and, from shader model 2 on, the
// number of tokens that follow it in bits 24-27; a comment token is 0xFFFE with its
// length in tokens in bits 16-30. Parameter tokens have bit 31 set.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>

namespace ShaderBytecode {

constexpr uint32_t kEndToken = 0x0000FFFF;
constexpr uint32_t kCommentOpcode = 0xFFFE;
constexpr uint32_t kDefOpcode = 81;  // its four literal tokens carry no length in model 1
constexpr uint32_t kParameterBit = 0x80000000u;
// The upper half of a version token; the lower half is the model's major and minor.
constexpr uint32_t kVertexVersion = 0xFFFE, kPixelVersion = 0xFFFF;

// How an instruction's operands lie after its token.
enum class OperandLayout : uint8_t {
  Plain,           // [destination] sources
  Declaration,     // declaration token, destination
  Definition,      // destination, four literal tokens
  BoolDefinition,  // destination, one literal token
};

// One opcode of the format: its mnemonic, operands, and who handles it here.
struct OpcodeRow {
  const char* mnemonic;
  OperandLayout layout;
  uint8_t destinations;  // 0 or 1
  uint8_t sources;       // in shader model 3 (SourceCount)
  bool read;             // the stand-in's checker and translator take it
  bool assembled;        // the shader assembler writes it by its mnemonic
};

// The row of an opcode number; nullptr for a number the format does not name.
const OpcodeRow* FindOpcode(uint16_t opcode);

// The opcode the assembler writes for a mnemonic; false for none.
bool FindMnemonic(const std::string& mnemonic, uint16_t& opcode);

// The sources an opcode reads in a model: shader model 2's sincos also reads the two
// constants of its series.
uint8_t SourceCount(uint16_t opcode, uint8_t major);

// A parameter token's register type: bits 28-30 hold its low three bits, 11-12 the rest.
enum class RegisterType : uint8_t {
  Temp = 0,
  Input = 1,
  Const = 2,
  AddressOrTexture = 3,  // a0 in vertex programs, t# in pixel programs
  RasterizerOut = 4,     // oPos, oFog, oPts
  AttributeOut = 5,      // oD#
  Output = 6,            // oT# (2.x) or o# (vs_3_0)
  ConstInt = 7,
  ColorOut = 8,
  DepthOut = 9,
  Sampler = 10,
  Const2 = 11,
  Const3 = 12,
  Const4 = 13,
  ConstBool = 14,
  Loop = 15,
  TempFloat16 = 16,
  Misc = 17,  // vPos (0), vFace (1)
  Label = 18,
  Predicate = 19,
};
constexpr int kRegisterTypeCount = 20;

// The bits of a parameter token that say its register type, and the type they say (a
// number past the last type for a token the format does not name).
constexpr uint32_t kRegisterTypeMask = 7u << 28 | 3u << 11;
constexpr uint32_t RegisterTypeBits(RegisterType type) {
  return (uint32_t(type) & 7) << 28 | (uint32_t(type) & 0x18) << 8;
}
constexpr uint32_t RegisterTypeOf(uint32_t token) {
  return (token >> 28 & 7) | (token >> 11 & 3) << 3;
}

// The register files of shader model 3, each stage: float4 constants, integer (int4)
// and boolean constants, sampler stages; earlier models have fewer (RegisterLimit).
constexpr uint32_t kVertexFloatRegisters = 256, kPixelFloatRegisters = 224;
constexpr uint32_t kFlowRegisters = 16, kSamplerStages = 16;

// How many registers of a type a model's vertex or pixel programs have; 0 for none.
uint32_t RegisterLimit(bool isPixel, uint8_t major, uint8_t minor, RegisterType type);

// A declaration's usage (D3DDECLUSAGE), in the format's numeric order.
enum Usage : uint32_t {
  kPositionUsage = 0,
  kBlendWeightUsage,
  kBlendIndicesUsage,
  kNormalUsage,
  kPointSizeUsage,
  kTexcoordUsage,
  kTangentUsage,
  kBinormalUsage,
  kTessFactorUsage,
  kPositionTUsage,
  kColorUsage,
  kFogUsage,
  kDepthUsage,
  kSampleUsage,
  kUsageCount,
};

// The assembly's name of a usage ("texcoord"); nullptr for a number past the last.
const char* UsageName(uint32_t usage);

// The usage an assembly name gives; false for no usage's name.
bool FindUsage(const std::string& name, uint32_t& usage);

// Tokens are little-endian whatever the host.
uint32_t TokenAt(const uint8_t* bytes, size_t index);

bool IsVersionToken(uint32_t token);

// The length in tokens of the comment whose first token is `token`.
inline size_t CommentLength(uint32_t token) { return token >> 16 & 0x7FFF; }

// Called with the index of each comment's first token after the comment token, and
// its length in tokens (within the bytes walked).
using CommentVisitor = std::function<void(size_t firstToken, size_t length)>;

// Walks the program in `size` bytes at `contents` from its version token to its end
// token, as the device and D3DX read it: comments by their length, instructions by
// their length field (programs of shader model 1, which have none, token by token,
// with def's four values skipped). The number of tokens up to and including the end
// token; 0 when the end token does not lie within the bytes, or the first token is no
// version token. Nothing past `size` bytes is read.
size_t ProgramTokenCount(const void* contents, size_t size, const CommentVisitor& onComment = {});

}  // namespace ShaderBytecode
