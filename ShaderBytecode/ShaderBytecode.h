// Direct3D 9 shader bytecode's facts, defined once for everyone who reads or writes the
// format: the game's end check, the stand-in's checker and translator, the constant-table
// reader and the shader assembler. Plain C++ with no platform in it, so that every build
// (the Windows one too) and the tools can use it.
//
// A program is a version token, instructions and comments, and the end token. An
// instruction token holds its opcode and, from shader model 2 on, the number of tokens
// that follow it; a comment token holds its length in tokens (the fields below).
// Parameter tokens have bit 31 set.
//
// An opcode is one row of SHADER_BYTECODE_OPCODES below: its name and number for the
// Opcode enum, and all that the readers, the translator and the assembler need of it
// for the table in ShaderBytecode.cpp.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>

namespace ShaderBytecode {

// The numbers an instruction and its operands carry, in a namespace of their own so
// that a reader of the format can take them in without the rest. First the opcodes, in
// their numeric order, as the format lists them.
namespace Instructions {
// Every opcode is one row, X(name, number, mnemonic, layout, destinations, sources,
// read, assembled[, emitter, pattern, stages, model-2 sources, matrix rows]), in the
// format's numeric order: the enum below takes its name and number, and
// ShaderBytecode.cpp's table (OpcodeRow, which says what each field means, and where the
// rows' short names P, R, A, N, V, S, M... are spelled out) the rest.
// clang-format off
#define SHADER_BYTECODE_OPCODES(X) \
  X(Nop, 0, "nop", P, 0, 0, R, A)                                                                  \
  X(Mov, 1, "mov", P, 1, 1, R, A, V, "$a")                                                         \
  X(Add, 2, "add", P, 1, 2, R, A, V, "$a + $b")                                                    \
  X(Sub, 3, "sub", P, 1, 2, R, A, V, "$a - $b")                                                    \
  X(Mad, 4, "mad", P, 1, 3, R, A, V, "$a * $b + $c")                                               \
  X(Mul, 5, "mul", P, 1, 2, R, A, V, "$a * $b")                                                    \
  X(Rcp, 6, "rcp", P, 1, 1, R, A, S, "1.0 / $a.x")                                                 \
  X(Rsq, 7, "rsq", P, 1, 1, R, A, S, "inversesqrt(abs($a.x))")                                     \
  X(Dp3, 8, "dp3", P, 1, 2, R, A, S, "dot($a.xyz, $b.xyz)")                                        \
  X(Dp4, 9, "dp4", P, 1, 2, R, A, S, "dot($a, $b)")                                                \
  X(Min, 10, "min", P, 1, 2, R, A, V, "min($a, $b)")                                               \
  X(Max, 11, "max", P, 1, 2, R, A, V, "max($a, $b)")                                               \
  X(Slt, 12, "slt", P, 1, 2, R, A, V, "vec4(lessThan($a, $b))")                                    \
  X(Sge, 13, "sge", P, 1, 2, R, A, V, "vec4(greaterThanEqual($a, $b))")                            \
  X(Exp, 14, "exp", P, 1, 1, R, A, S, "exp2($a.x)")                                                \
  X(Log, 15, "log", P, 1, 1, R, A, S, "log2(abs($a.x))")                                           \
  /* lit and dst as well: the real API refuses them in a pixel program */                          \
  /* (tests/Platform/Win32). */                                                                    \
  X(Lit, 16, "lit", P, 1, 1, R, A, V,                                                              \
    "vec4(1.0, max($a.x, 0.0), ($a.x > 0.0 && $a.y > 0.0) ? "                                      \
    "pow($a.y, clamp($a.w, -127.99609375, 127.99609375)) : 0.0, 1.0)", VertexOnly)                 \
  X(Dst, 17, "dst", P, 1, 2, R, A, V, "vec4(1.0, $a.y * $b.y, $a.z, $b.w)", VertexOnly)            \
  X(Lrp, 18, "lrp", P, 1, 3, R, A, V, "mix($c, $b, $a)")                                           \
  X(Frc, 19, "frc", P, 1, 1, R, A, V, "fract($a)")                                                 \
  X(M4x4, 20, "m4x4", P, 1, 2, R, A, M, "dot($a, $b)", Stages::Both, 0, 4)                         \
  X(M4x3, 21, "m4x3", P, 1, 2, R, A, M, "dot($a, $b)", Stages::Both, 0, 3)                         \
  X(M3x4, 22, "m3x4", P, 1, 2, R, A, M, "dot($a.xyz, $b.xyz)", Stages::Both, 0, 4)                 \
  X(M3x3, 23, "m3x3", P, 1, 2, R, A, M, "dot($a.xyz, $b.xyz)", Stages::Both, 0, 3)                 \
  X(M3x2, 24, "m3x2", P, 1, 2, R, A, M, "dot($a.xyz, $b.xyz)", Stages::Both, 0, 2)                 \
  X(Call, 25, "call", P, 0, 1, N, A)                                                               \
  X(CallNz, 26, "callnz", P, 0, 2, N, A)                                                           \
  X(Loop, 27, "loop", P, 0, 2, R, A, Emitter::Loop)                                                \
  X(Ret, 28, "ret", P, 0, 0, N, A)                                                                 \
  X(EndLoop, 29, "endloop", P, 0, 0, R, A, Emitter::EndBlock)                                      \
  X(Label, 30, "label", P, 0, 1, N, A)                                                             \
  X(Dcl, 31, "dcl", Dcl, 1, 0, R, A)                                                               \
  X(Pow, 32, "pow", P, 1, 2, R, A, S, "pow(abs($a.x), $b.x)")                                      \
  X(Crs, 33, "crs", P, 1, 2, R, A, V, "vec4(cross($a.xyz, $b.xyz), 0.0)")                          \
  X(Sgn, 34, "sgn", P, 1, 3, R, A, V, "sign($a)")                                                  \
  X(Abs, 35, "abs", P, 1, 1, R, A, V, "abs($a)")                                                   \
  X(Nrm, 36, "nrm", P, 1, 1, R, A, V, "$a * inversesqrt(dot($a.xyz, $a.xyz))")                     \
  X(SinCos, 37, "sincos", P, 1, 1, R, A, V, "vec4(cos($a.x), sin($a.x), 0.0, 0.0)",                \
    Stages::Both, 2)                                                                               \
  X(Rep, 38, "rep", P, 0, 1, R, A, Emitter::Loop)                                                  \
  X(EndRep, 39, "endrep", P, 0, 0, R, A, Emitter::EndBlock)                                        \
  X(If, 40, "if", P, 0, 1, R, A, Emitter::If)                                                      \
  X(Ifc, 41, "ifc", P, 0, 2, R, N, Emitter::IfCompare)                                             \
  X(Else, 42, "else", P, 0, 0, R, A, Emitter::Else)                                                \
  X(EndIf, 43, "endif", P, 0, 0, R, A, Emitter::EndBlock)                                          \
  X(Break, 44, "break", P, 0, 0, R, A, Emitter::Break)                                             \
  X(Breakc, 45, "breakc", P, 0, 2, R, N, Emitter::BreakCompare)                                    \
  X(Mova, 46, "mova", P, 1, 1, R, A, V, "$a", VertexOnly)                                          \
  X(Defb, 47, "defb", DefB, 1, 0, R, A)                                                            \
  X(Defi, 48, "defi", Def, 1, 0, R, A)                                                             \
  /* 64 on: the texture and pixel opcodes; shader model 1's own are neither read nor */            \
  /* assembled here (their operands are left out). */                                              \
  X(TexCoord, 64, "texcoord", P, 0, 0, N, N)                                                       \
  X(TexKill, 65, "texkill", P, 1, 0, R, A, Emitter::Discard, "", PixelOnly)                        \
  X(Tex, 66, "texld", P, 1, 2, R, A, Emitter::Texture, "", PixelOnly)                              \
  X(TexBem, 67, "texbem", P, 0, 0, N, N)                                                           \
  X(TexBemL, 68, "texbeml", P, 0, 0, N, N)                                                         \
  X(TexReg2Ar, 69, "texreg2ar", P, 0, 0, N, N)                                                     \
  X(TexReg2Gb, 70, "texreg2gb", P, 0, 0, N, N)                                                     \
  X(TexM3x2Pad, 71, "texm3x2pad", P, 0, 0, N, N)                                                   \
  X(TexM3x2Tex, 72, "texm3x2tex", P, 0, 0, N, N)                                                   \
  X(TexM3x3Pad, 73, "texm3x3pad", P, 0, 0, N, N)                                                   \
  X(TexM3x3Tex, 74, "texm3x3tex", P, 0, 0, N, N)                                                   \
  X(Reserved0, 75, "reserved0", P, 0, 0, N, N)                                                     \
  X(TexM3x3Spec, 76, "texm3x3spec", P, 0, 0, N, N)                                                 \
  X(TexM3x3VSpec, 77, "texm3x3vspec", P, 0, 0, N, N)                                               \
  X(Expp, 78, "expp", P, 1, 1, N, A)                                                               \
  X(Logp, 79, "logp", P, 1, 1, N, A)                                                               \
  X(Cnd, 80, "cnd", P, 1, 3, N, A)                                                                 \
  X(Def, 81, "def", Def, 1, 0, R, A)                                                               \
  X(TexReg2Rgb, 82, "texreg2rgb", P, 0, 0, N, N)                                                   \
  X(TexDp3Tex, 83, "texdp3tex", P, 0, 0, N, N)                                                     \
  X(TexM3x2Depth, 84, "texm3x2depth", P, 0, 0, N, N)                                               \
  X(TexDp3, 85, "texdp3", P, 0, 0, N, N)                                                           \
  X(TexM3x3, 86, "texm3x3", P, 0, 0, N, N)                                                         \
  X(TexDepth, 87, "texdepth", P, 0, 0, N, N)                                                       \
  X(Cmp, 88, "cmp", P, 1, 3, R, A, V, "mix($c, $b, greaterThanEqual($a, vec4(0.0)))")              \
  X(Bem, 89, "bem", P, 1, 2, N, A)                                                                 \
  X(Dp2Add, 90, "dp2add", P, 1, 3, R, A, S, "dot($a.xy, $b.xy) + $c.x")                            \
  X(Dsx, 91, "dsx", P, 1, 1, R, A, V, "dFdx($a)", PixelOnly)                                       \
  /* The picture lies upside down: GL's rows go down the screen too. */                            \
  X(Dsy, 92, "dsy", P, 1, 1, R, A, V, "dFdy($a)", PixelOnly)                                       \
  X(TexLdd, 93, "texldd", P, 1, 4, N, A)                                                           \
  X(Setp, 94, "setp", P, 1, 2, N, A)                                                               \
  X(TexLdl, 95, "texldl", P, 1, 2, R, A, Emitter::Texture)                                         \
  X(Breakp, 96, "breakp", P, 0, 1, N, A)                                                           \
  /* A phase marks ps_1_4's second half, which nothing here reads. */                              \
  X(Phase, 0xFFFD, "phase", P, 0, 0, N, N)

#define SHADER_BYTECODE_ENUMERATOR(name, number, ...) k##name = number,
enum Opcode : uint16_t {
  SHADER_BYTECODE_OPCODES(SHADER_BYTECODE_ENUMERATOR)
  kComment = 0xFFFE, kEnd = 0xFFFF,
};
#undef SHADER_BYTECODE_ENUMERATOR

// Source modifiers (bits 24-27 of a source token).
enum SourceModifier : uint8_t {
  kNone = 0, kNegate, kBias, kBiasNegate, kSign, kSignNegate, kComplement, kTimes2,
  kTimes2Negate, kDivideByZ, kDivideByW, kAbsolute, kAbsoluteNegate, kNot,
};
// clang-format on

// The controls of texld (bits 16-23 of its token), and the comparisons of ifc, breakc
// and setp there.
constexpr uint8_t kTexLdProject = 1, kTexLdBias = 2;
enum Comparison : uint8_t { kGreater = 1, kEqual, kGreaterEqual, kLess, kNotEqual, kLessEqual };

// A dcl's sampler types (bits 27-30 of its declaration token).
constexpr uint32_t kSampler2d = 2, kSamplerCube = 3, kSamplerVolume = 4;
}  // namespace Instructions
using namespace Instructions;

constexpr uint32_t kEndToken = kEnd;  // the whole token: no controls, no length
constexpr uint32_t kParameterBit = 0x80000000u;

// A field of a token: `count` bits from bit `first`.
struct TokenField {
  uint8_t first, count;
  constexpr uint32_t Read(uint32_t token) const { return token >> first & ((1u << count) - 1); }
  constexpr uint32_t Write(uint32_t value) const { return (value & ((1u << count) - 1)) << first; }
};

// A version token's kind, vertex or pixel, and its model's major and minor version.
constexpr TokenField kVersionKindField{16, 16}, kMajorField{8, 8}, kMinorField{0, 8};
constexpr uint32_t kVertexVersion = 0xFFFE, kPixelVersion = 0xFFFF;

// An instruction token's fields and flags.
constexpr TokenField kOpcodeField{0, 16}, kControlsField{16, 8}, kLengthField{24, 4};
constexpr TokenField kCommentLengthField{16, 15};
constexpr uint32_t kPredicatedBit = 1u << 28, kCoIssueBit = 1u << 30;
// A parameter token's register number, and its flag that a relative-address token follows.
constexpr TokenField kRegisterNumberField{0, 11};
constexpr uint32_t kRelativeBit = 1u << 13;
// A destination's write mask (bit 0: x ... bit 3: w), result modifiers and signed shift.
constexpr TokenField kWriteMaskField{16, 4}, kResultModifiersField{20, 4}, kShiftField{24, 4};
enum ResultModifier : uint8_t { kSaturate = 1, kPartialPrecision = 2, kCentroid = 4 };
// A source's swizzle (two bits per component, x first) and its SourceModifier; a
// relative-address token's component.
constexpr TokenField kSwizzleField{16, 8}, kSourceModifierField{24, 4};
constexpr TokenField kAddressComponentField{16, 2};
constexpr uint32_t kIdentitySwizzle = 0xE4;  // x y z w
// A dcl's declaration token: the usage and its index, or the sampler type for s#.
constexpr TokenField kUsageField{0, 5}, kUsageIndexField{16, 4}, kSamplerTypeField{27, 4};

// The assembly's name of a comparison ("ge"); nullptr for a number the format does not name.
const char* ComparisonName(uint8_t comparison);

// The assembly's name of a sampler type ("2d"); nullptr for others.
const char* SamplerTypeName(uint32_t samplerType);

// How an instruction's operands lie after its token.
enum class OperandLayout : uint8_t {
  Plain,           // [destination] sources
  Declaration,     // declaration token, destination
  Definition,      // destination, four literal tokens
  BoolDefinition,  // destination, one literal token
};

// How the translator writes an instruction. Most are one assignment through the
// destination's write mask of the row's pattern, in which $a, $b and $c stand for the
// first, second and third source read as a vec4 (with swizzle and modifier); the rest
// have a shape of their own, which the translator writes with a short function.
enum class Emitter : uint8_t {
  None,    // writes nothing: nop, declarations, definitions
  Vector,  // the pattern is a vec4
  Scalar,  // the pattern is a float, written to every component masked
  // A vec4 of the pattern for each of matrixRows rows, $b moving along the second
  // source's registers (0.0 past them).
  Matrix,
  Texture,       // a sampler read, texld's controls choosing the call
  Discard,       // texkill: the pixel goes when a masked component is below 0
  Loop,          // rep and loop: a counted for loop
  If,            // if on a boolean constant, with not
  IfCompare,     // ifc
  Else,          // else
  EndBlock,      // endif, endrep, endloop
  Break,         // break
  BreakCompare,  // breakc
};

// The programs an opcode belongs to.
enum class Stages : uint8_t { Both, VertexOnly, PixelOnly };

// One opcode of the format: its mnemonic, operands, who handles it here, and how the
// translator writes it.
struct OpcodeRow {
  Opcode opcode;
  const char* mnemonic;
  OperandLayout layout;
  uint8_t destinations;  // 0 or 1
  uint8_t sources;       // in shader model 3 (SourceCount)
  bool read;             // the stand-in's checker and translator take it
  bool assembled;        // the shader assembler writes it by its mnemonic
  Emitter emitter = Emitter::None;
  const char* glsl = "";  // the emitter's pattern
  Stages stages = Stages::Both;
  // Sources that shader model 2 reads beyond model 3's: sincos's two series constants.
  uint8_t extraModel2Sources = 0;
  // The registers a matrix macro's second source spans: its rows.
  uint8_t matrixRows = 0;
};

// The row of an opcode number; nullptr for a number the format does not name.
const OpcodeRow* FindOpcode(uint16_t opcode);

// The row the assembler writes for a mnemonic; nullptr for none.
const OpcodeRow* FindMnemonic(const std::string& mnemonic);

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

// An assembly name of registers: its prefix alone names the register of a fixed number
// (oPos, vFace), else a number follows it (r12).
struct RegisterNameRow {
  const char* prefix;
  RegisterType type;
  int fixedNumber;  // -1: a number follows the prefix
  // The programs whose registers of the type take this name (a vertex program's a0 is a
  // pixel program's t0; model 3's o# are earlier models' oT#); the assembly reads every
  // name in every program.
  enum Programs : uint8_t { All, Vertex, Pixel, Model3, BeforeModel3 } programs;
};

// The names, longest prefixes first, so that a reader of the assembly that takes the
// first whose prefix begins a name reads "oPos" as itself and not as "o".
struct RegisterNameRows {
  const RegisterNameRow *first, *last;
  const RegisterNameRow* begin() const { return first; }
  const RegisterNameRow* end() const { return last; }
};
RegisterNameRows RegisterNames();

// The assembly's name of a register in a program of a stage and model, e.g. "c12",
// "oPos", "vFace", "t0"; also for numbers past a type's names (oRast3), for messages.
std::string RegisterName(bool isPixel, uint8_t major, RegisterType type, uint32_t number);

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

// The constant table a program carries in a comment: the comment's first token is the
// mark, the bytes 'C' 'T' 'A' 'B'; then the table's header (D3DXSHADER_CONSTANTTABLE),
// the constants' infos (D3DXSHADER_CONSTANTINFO), their type infos (D3DXSHADER_TYPEINFO)
// and a struct's members (D3DXSHADER_STRUCTMEMBERINFO), of these sizes in bytes, all
// placed by offsets from the table's first byte after the mark.
constexpr uint32_t kConstantTableMark = 0x42415443;
constexpr size_t kTableHeaderSize = 28, kConstantInfoSize = 20, kTypeInfoSize = 16;
constexpr size_t kMemberInfoSize = 8;

// A constant's register set and class (D3DXREGISTER_SET, D3DXPARAMETER_CLASS).
enum class RegisterSet : uint16_t { Bool = 0, Int4 = 1, Float4 = 2, Sampler = 3 };
enum class ParameterClass : uint16_t {
  Scalar = 0,
  Vector = 1,
  MatrixRows = 2,
  MatrixColumns = 3,
  Object = 4,
  Struct = 5,
};
// The parameter types of float constants and samplers (D3DXPARAMETER_TYPE).
enum ParameterType : uint16_t {
  kFloatType = 3,
  kSampler2dType = 12,
  kSampler3dType = 13,
  kSamplerCubeType = 14,
};

// Tokens are little-endian whatever the host.
uint32_t TokenAt(const uint8_t* bytes, size_t index);

bool IsVersionToken(uint32_t token);

// The length in tokens of the comment whose first token is `token`.
inline size_t CommentLength(uint32_t token) { return kCommentLengthField.Read(token); }

// One instruction or comment that a walk meets: the index of its token, the token, and
// the number of tokens that follow it, which lie within the bytes walked.
struct Step {
  size_t at;
  uint32_t token;
  size_t length;
  bool IsComment() const { return kOpcodeField.Read(token) == kComment; }
};

// How a walk ended.
enum class WalkEnd : uint8_t {
  EndToken,            // at the program's end token
  NoVersionToken,      // the first token is none
  NoEndToken,          // the bytes ran out first
  CommentPastEnd,      // a comment's length reaches past the bytes
  InstructionPastEnd,  // an instruction's length reaches past the bytes
  Stopped,             // the visitor stopped it
};

struct Walk {
  WalkEnd end;
  size_t tokenCount;  // up to and including the end token; 0 unless end is EndToken
};

// Called with each step in the order of the program; false stops the walk there.
using StepVisitor = std::function<bool(const Step&)>;

// Walks the program in `size` bytes at `contents` from its version token to its end
// token, as the device and D3DX read it: comments by their length, instructions by
// their length field (programs of shader model 1, which have none, token by token,
// with def's four values skipped, so that each of their parameter tokens is a step of
// its own). Nothing past `size` bytes is read.
Walk WalkProgram(const void* contents, size_t size, const StepVisitor& visit = {});

// Called with the index of each comment's first token after the comment token, and
// its length in tokens (within the bytes walked).
using CommentVisitor = std::function<void(size_t firstToken, size_t length)>;

// The number of tokens of the program up to and including its end token (WalkProgram);
// 0 when the end token does not lie within the bytes, or the first token is no version
// token.
size_t ProgramTokenCount(const void* contents, size_t size, const CommentVisitor& onComment = {});

}  // namespace ShaderBytecode
