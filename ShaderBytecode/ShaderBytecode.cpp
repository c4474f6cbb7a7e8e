#include "ShaderBytecode/ShaderBytecode.h"

namespace ShaderBytecode {
namespace {

const char* const kUsageNames[] = {
    "position", "blendweight", "blendindices", "normal", "psize", "texcoord", "tangent",
    "binormal", "tessfactor",  "positiont",    "color",  "fog",   "depth",    "sample"};
static_assert(sizeof kUsageNames / sizeof kUsageNames[0] == kUsageCount);

const char* const kComparisonNames[] = {"gt", "eq", "ge", "lt", "ne", "le"};
static_assert(sizeof kComparisonNames / sizeof kComparisonNames[0] == kLessEqual);

constexpr OperandLayout P = OperandLayout::Plain, Dcl = OperandLayout::Declaration,
                        Def = OperandLayout::Definition, DefB = OperandLayout::BoolDefinition;
constexpr bool R = true, A = true, N = false;  // read, assembled; neither
constexpr Emitter V = Emitter::Vector, S = Emitter::Scalar, M = Emitter::Matrix;
constexpr Stages VertexOnly = Stages::VertexOnly, PixelOnly = Stages::PixelOnly;

// The opcodes 0..48 in their order (a row's index is its number).
// clang-format off
constexpr OpcodeRow kArithmetic[] = {
    {kNop, "nop", P, 0, 0, R, A},
    {kMov, "mov", P, 1, 1, R, A, V, "$a"},
    {kAdd, "add", P, 1, 2, R, A, V, "$a + $b"},
    {kSub, "sub", P, 1, 2, R, A, V, "$a - $b"},
    {kMad, "mad", P, 1, 3, R, A, V, "$a * $b + $c"},
    {kMul, "mul", P, 1, 2, R, A, V, "$a * $b"},
    {kRcp, "rcp", P, 1, 1, R, A, S, "1.0 / $a.x"},
    {kRsq, "rsq", P, 1, 1, R, A, S, "inversesqrt(abs($a.x))"},
    {kDp3, "dp3", P, 1, 2, R, A, S, "dot($a.xyz, $b.xyz)"},
    {kDp4, "dp4", P, 1, 2, R, A, S, "dot($a, $b)"},
    {kMin, "min", P, 1, 2, R, A, V, "min($a, $b)"},
    {kMax, "max", P, 1, 2, R, A, V, "max($a, $b)"},
    {kSlt, "slt", P, 1, 2, R, A, V, "vec4(lessThan($a, $b))"},
    {kSge, "sge", P, 1, 2, R, A, V, "vec4(greaterThanEqual($a, $b))"},
    {kExp, "exp", P, 1, 1, R, A, S, "exp2($a.x)"},
    {kLog, "log", P, 1, 1, R, A, S, "log2(abs($a.x))"},
    // lit and dst as well: the real API refuses them in a pixel program (tests/windows_e2e).
    {kLit, "lit", P, 1, 1, R, A, V, "vec4(1.0, max($a.x, 0.0), ($a.x > 0.0 && $a.y > 0.0) ? "
                                    "pow($a.y, clamp($a.w, -127.99609375, 127.99609375)) : 0.0, "
                                    "1.0)", VertexOnly},
    {kDst, "dst", P, 1, 2, R, A, V, "vec4(1.0, $a.y * $b.y, $a.z, $b.w)", VertexOnly},
    {kLrp, "lrp", P, 1, 3, R, A, V, "mix($c, $b, $a)"},
    {kFrc, "frc", P, 1, 1, R, A, V, "fract($a)"},
    {kM4x4, "m4x4", P, 1, 2, R, A, M, "dot($a, $b)", Stages::Both, 0, 4},
    {kM4x3, "m4x3", P, 1, 2, R, A, M, "dot($a, $b)", Stages::Both, 0, 3},
    {kM3x4, "m3x4", P, 1, 2, R, A, M, "dot($a.xyz, $b.xyz)", Stages::Both, 0, 4},
    {kM3x3, "m3x3", P, 1, 2, R, A, M, "dot($a.xyz, $b.xyz)", Stages::Both, 0, 3},
    {kM3x2, "m3x2", P, 1, 2, R, A, M, "dot($a.xyz, $b.xyz)", Stages::Both, 0, 2},
    {kCall, "call", P, 0, 1, N, A},
    {kCallNz, "callnz", P, 0, 2, N, A},
    {kLoop, "loop", P, 0, 2, R, A, Emitter::Loop},
    {kRet, "ret", P, 0, 0, N, A},
    {kEndLoop, "endloop", P, 0, 0, R, A, Emitter::EndBlock},
    {kLabel, "label", P, 0, 1, N, A},
    {kDcl, "dcl", Dcl, 1, 0, R, A},
    {kPow, "pow", P, 1, 2, R, A, S, "pow(abs($a.x), $b.x)"},
    {kCrs, "crs", P, 1, 2, R, A, V, "vec4(cross($a.xyz, $b.xyz), 0.0)"},
    {kSgn, "sgn", P, 1, 3, R, A, V, "sign($a)"},
    {kAbs, "abs", P, 1, 1, R, A, V, "abs($a)"},
    {kNrm, "nrm", P, 1, 1, R, A, V, "$a * inversesqrt(dot($a.xyz, $a.xyz))"},
    {kSinCos, "sincos", P, 1, 1, R, A, V, "vec4(cos($a.x), sin($a.x), 0.0, 0.0)", Stages::Both, 2},
    {kRep, "rep", P, 0, 1, R, A, Emitter::Loop},
    {kEndRep, "endrep", P, 0, 0, R, A, Emitter::EndBlock},
    {kIf, "if", P, 0, 1, R, A, Emitter::If},
    {kIfc, "ifc", P, 0, 2, R, N, Emitter::IfCompare},
    {kElse, "else", P, 0, 0, R, A, Emitter::Else},
    {kEndIf, "endif", P, 0, 0, R, A, Emitter::EndBlock},
    {kBreak, "break", P, 0, 0, R, A, Emitter::Break},
    {kBreakc, "breakc", P, 0, 2, R, N, Emitter::BreakCompare},
    {kMova, "mova", P, 1, 1, R, A, V, "$a", VertexOnly},
    {kDefb, "defb", DefB, 1, 0, R, A},
    {kDefi, "defi", Def, 1, 0, R, A},
};
// The texture and pixel opcodes 64..96 (shader model 1's own are neither read nor
// assembled here: their operands are left out).
constexpr OpcodeRow kTexture[] = {
    {kTexCoord, "texcoord", P, 0, 0, N, N},
    {kTexKill, "texkill", P, 1, 0, R, A, Emitter::Discard, "", PixelOnly},
    {kTex, "texld", P, 1, 2, R, A, Emitter::Texture, "", PixelOnly},
    {kTexBem, "texbem", P, 0, 0, N, N},
    {kTexBemL, "texbeml", P, 0, 0, N, N},
    {kTexReg2Ar, "texreg2ar", P, 0, 0, N, N},
    {kTexReg2Gb, "texreg2gb", P, 0, 0, N, N},
    {kTexM3x2Pad, "texm3x2pad", P, 0, 0, N, N},
    {kTexM3x2Tex, "texm3x2tex", P, 0, 0, N, N},
    {kTexM3x3Pad, "texm3x3pad", P, 0, 0, N, N},
    {kTexM3x3Tex, "texm3x3tex", P, 0, 0, N, N},
    {kReserved0, "reserved0", P, 0, 0, N, N},
    {kTexM3x3Spec, "texm3x3spec", P, 0, 0, N, N},
    {kTexM3x3VSpec, "texm3x3vspec", P, 0, 0, N, N},
    {kExpp, "expp", P, 1, 1, N, A},
    {kLogp, "logp", P, 1, 1, N, A},
    {kCnd, "cnd", P, 1, 3, N, A},
    {kDef, "def", Def, 1, 0, R, A},
    {kTexReg2Rgb, "texreg2rgb", P, 0, 0, N, N},
    {kTexDp3Tex, "texdp3tex", P, 0, 0, N, N},
    {kTexM3x2Depth, "texm3x2depth", P, 0, 0, N, N},
    {kTexDp3, "texdp3", P, 0, 0, N, N},
    {kTexM3x3, "texm3x3", P, 0, 0, N, N},
    {kTexDepth, "texdepth", P, 0, 0, N, N},
    {kCmp, "cmp", P, 1, 3, R, A, V, "mix($c, $b, greaterThanEqual($a, vec4(0.0)))"},
    {kBem, "bem", P, 1, 2, N, A},
    {kDp2Add, "dp2add", P, 1, 3, R, A, S, "dot($a.xy, $b.xy) + $c.x"},
    {kDsx, "dsx", P, 1, 1, R, A, V, "dFdx($a)", PixelOnly},
    // The picture lies upside down: GL's rows go down the screen too.
    {kDsy, "dsy", P, 1, 1, R, A, V, "dFdy($a)", PixelOnly},
    {kTexLdd, "texldd", P, 1, 4, N, A},
    {kSetp, "setp", P, 1, 2, N, A},
    {kTexLdl, "texldl", P, 1, 2, R, A, Emitter::Texture},
    {kBreakp, "breakp", P, 0, 1, N, A},
};
// clang-format on
constexpr OpcodeRow kPhaseRow = {kPhase, "phase", P, 0, 0, N, N};
constexpr size_t kArithmeticCount = sizeof kArithmetic / sizeof kArithmetic[0];
constexpr size_t kTextureCount = sizeof kTexture / sizeof kTexture[0];
static_assert(kArithmeticCount == kDefi + 1 && kTextureCount == kBreakp - kTexCoord + 1);

// Each row at its opcode's place, so that FindOpcode can index.
constexpr bool RowsInPlace() {
  for (size_t n = 0; n < kArithmeticCount; ++n)
    if (kArithmetic[n].opcode != n) return false;
  for (size_t n = 0; n < kTextureCount; ++n)
    if (kTexture[n].opcode != kTexCoord + n) return false;
  return true;
}
static_assert(RowsInPlace(), "a row of the opcode table is out of its opcode's place");

using Named = RegisterNameRow::Programs;
const RegisterNameRow kRegisterNames[] = {
    {"oDepth", RegisterType::DepthOut, 0, Named::All},
    {"oPos", RegisterType::RasterizerOut, 0, Named::All},
    {"oFog", RegisterType::RasterizerOut, 1, Named::All},
    {"oPts", RegisterType::RasterizerOut, 2, Named::All},
    {"vPos", RegisterType::Misc, 0, Named::All},
    {"vFace", RegisterType::Misc, 1, Named::All},
    {"oC", RegisterType::ColorOut, -1, Named::All},
    {"oD", RegisterType::AttributeOut, -1, Named::All},
    {"oT", RegisterType::Output, -1, Named::BeforeModel3},
    {"aL", RegisterType::Loop, 0, Named::All},
    {"o", RegisterType::Output, -1, Named::Model3},
    {"v", RegisterType::Input, -1, Named::All},
    {"r", RegisterType::Temp, -1, Named::All},
    {"c", RegisterType::Const, -1, Named::All},
    {"a", RegisterType::AddressOrTexture, -1, Named::Vertex},
    {"t", RegisterType::AddressOrTexture, -1, Named::Pixel},
    {"i", RegisterType::ConstInt, -1, Named::All},
    {"b", RegisterType::ConstBool, -1, Named::All},
    {"s", RegisterType::Sampler, -1, Named::All},
    {"p", RegisterType::Predicate, -1, Named::All},
    {"l", RegisterType::Label, -1, Named::All},
};

bool NamesIn(const RegisterNameRow& row, bool isPixel, uint8_t major) {
  switch (row.programs) {
    case Named::Vertex:
      return !isPixel;
    case Named::Pixel:
      return isPixel;
    case Named::Model3:
      return major >= 3;
    case Named::BeforeModel3:
      return major < 3;
    default:
      return true;
  }
}

}  // namespace

const char* UsageName(uint32_t usage) { return usage < kUsageCount ? kUsageNames[usage] : nullptr; }

const char* ComparisonName(uint8_t comparison) {
  return comparison >= kGreater && comparison <= kLessEqual ? kComparisonNames[comparison - 1]
                                                            : nullptr;
}

const char* SamplerTypeName(uint32_t samplerType) {
  switch (samplerType) {
    case kSampler2d:
      return "2d";
    case kSamplerCube:
      return "cube";
    case kSamplerVolume:
      return "volume";
    default:
      return nullptr;
  }
}

const OpcodeRow* FindOpcode(uint16_t opcode) {
  if (opcode < kArithmeticCount) return &kArithmetic[opcode];
  if (opcode >= kTexCoord && size_t(opcode - kTexCoord) < kTextureCount)
    return &kTexture[opcode - kTexCoord];
  return opcode == kPhase ? &kPhaseRow : nullptr;
}

const OpcodeRow* FindMnemonic(const std::string& mnemonic) {
  for (const OpcodeRow* rows : {kArithmetic, kTexture}) {
    const size_t count = rows == kArithmetic ? kArithmeticCount : kTextureCount;
    for (size_t n = 0; n < count; ++n)
      if (rows[n].assembled && mnemonic == rows[n].mnemonic) return &rows[n];
  }
  return nullptr;
}

uint8_t SourceCount(uint16_t opcode, uint8_t major) {
  const OpcodeRow* row = FindOpcode(opcode);
  if (row == nullptr) return 0;
  return row->sources + (major < 3 ? row->extraModel2Sources : 0);
}

uint32_t RegisterLimit(bool isPixel, uint8_t major, uint8_t minor, RegisterType type) {
  const bool v3 = major >= 3, extended = v3 || minor > 0;
  if (!isPixel) {
    switch (type) {
      case RegisterType::Temp:
        return extended ? 32 : 12;
      case RegisterType::Input:
        return 16;
      case RegisterType::Const:
        return kVertexFloatRegisters;
      case RegisterType::AddressOrTexture:
      case RegisterType::Loop:
        return 1;
      case RegisterType::RasterizerOut:
        return v3 ? 0 : 3;
      case RegisterType::AttributeOut:
        return v3 ? 0 : 2;
      case RegisterType::Output:
        return v3 ? 12 : 8;
      case RegisterType::ConstInt:
      case RegisterType::ConstBool:
        return kFlowRegisters;
      case RegisterType::Sampler:
        return v3 ? 4 : 0;
      default:
        return 0;
    }
  }
  switch (type) {
    case RegisterType::Temp:
      return extended ? 32 : 12;
    case RegisterType::Input:
      return v3 ? 10 : 2;
    case RegisterType::Const:
      return v3 ? kPixelFloatRegisters : 32;
    case RegisterType::AddressOrTexture:
      return v3 ? 0 : 8;
    case RegisterType::ConstInt:
    case RegisterType::ConstBool:
      return extended ? kFlowRegisters : 0;
    case RegisterType::Sampler:
      return kSamplerStages;
    case RegisterType::ColorOut:
      return 4;
    case RegisterType::DepthOut:
      return 1;
    case RegisterType::Loop:
      return v3 ? 1 : 0;
    case RegisterType::Misc:
      return v3 ? 2 : 0;
    default:
      return 0;
  }
}

RegisterNameRows RegisterNames() {
  return {kRegisterNames, kRegisterNames + sizeof kRegisterNames / sizeof kRegisterNames[0]};
}

std::string RegisterName(bool isPixel, uint8_t major, RegisterType type, uint32_t number) {
  // Float constants past c2047 are three more types of 2048 registers each.
  if (type >= RegisterType::Const2 && type <= RegisterType::Const4)
    return RegisterName(isPixel, major, RegisterType::Const,
                        number + 2048 * (uint32_t(type) - uint32_t(RegisterType::Const2) + 1));
  const RegisterNameRow* numbered = nullptr;
  const RegisterNameRow* fixed = nullptr;
  for (const RegisterNameRow& row : RegisterNames()) {
    if (row.type != type || !NamesIn(row, isPixel, major)) continue;
    if (row.fixedNumber < 0) numbered = &row;
    if (row.fixedNumber == int(number)) return row.prefix;
    if (fixed == nullptr && row.fixedNumber >= 0) fixed = &row;
  }
  const std::string digits = std::to_string(number);
  if (numbered) return numbered->prefix + digits;
  switch (type) {
    case RegisterType::RasterizerOut:
      return "oRast" + digits;
    case RegisterType::Misc:
      return "vMisc" + digits;
    case RegisterType::TempFloat16:
      return "h" + digits;
    default:  // aL and oDepth, whose numbers the format leaves unread
      return fixed ? fixed->prefix : "";
  }
}

bool FindUsage(const std::string& name, uint32_t& usage) {
  for (uint32_t u = 0; u < kUsageCount; ++u)
    if (name == kUsageNames[u]) {
      usage = u;
      return true;
    }
  return false;
}

uint32_t TokenAt(const uint8_t* bytes, size_t index) {
  const uint8_t* token = bytes + index * 4;
  return uint32_t(token[0]) | uint32_t(token[1]) << 8 | uint32_t(token[2]) << 16 |
         uint32_t(token[3]) << 24;
}

bool IsVersionToken(uint32_t token) {
  const uint32_t kind = kVersionKindField.Read(token);
  return kind == kVertexVersion || kind == kPixelVersion;
}

Walk WalkProgram(const void* contents, size_t size, const StepVisitor& visit) {
  const size_t count = size / 4;
  if (contents == nullptr || count == 0) return {WalkEnd::NoVersionToken, 0};
  const auto* bytes = static_cast<const uint8_t*>(contents);
  const uint32_t version = TokenAt(bytes, 0);
  if (!IsVersionToken(version)) return {WalkEnd::NoVersionToken, 0};
  const bool hasLengths = kMajorField.Read(version) >= 2;
  for (size_t at = 1; at < count;) {
    const uint32_t token = TokenAt(bytes, at);
    if (token == kEndToken) return {WalkEnd::EndToken, at + 1};
    Step step{at, token, 0};
    if (step.IsComment())
      step.length = CommentLength(token);
    else if (hasLengths)
      step.length = kLengthField.Read(token);
    else if (kOpcodeField.Read(token) == kDef)
      step.length = 5;
    if (step.length > count - at - 1)
      return {step.IsComment() ? WalkEnd::CommentPastEnd : WalkEnd::InstructionPastEnd, 0};
    if (visit && !visit(step)) return {WalkEnd::Stopped, 0};
    at += 1 + step.length;
  }
  return {WalkEnd::NoEndToken, 0};
}

size_t ProgramTokenCount(const void* contents, size_t size, const CommentVisitor& onComment) {
  const auto visitComment = [&](const Step& step) {
    if (step.IsComment() && onComment) onComment(step.at + 1, step.length);
    return true;
  };
  return WalkProgram(contents, size, visitComment).tokenCount;
}

}  // namespace ShaderBytecode
