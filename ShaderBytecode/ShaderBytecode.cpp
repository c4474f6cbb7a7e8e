#include "ShaderBytecode/ShaderBytecode.h"

namespace ShaderBytecode {
namespace {

const char* const kUsageNames[] = {
    "position", "blendweight", "blendindices", "normal", "psize", "texcoord", "tangent",
    "binormal", "tessfactor",  "positiont",    "color",  "fog",   "depth",    "sample"};
static_assert(sizeof kUsageNames / sizeof kUsageNames[0] == kUsageCount);

constexpr OperandLayout P = OperandLayout::Plain;
constexpr bool R = true, A = true, N = false;  // read, assembled; neither

// The opcodes 0..48 in their order (the row's index is its number).
// clang-format off
const OpcodeRow kArithmetic[] = {
    {"nop", P, 0, 0, R, A},     {"mov", P, 1, 1, R, A},    {"add", P, 1, 2, R, A},
    {"sub", P, 1, 2, R, A},     {"mad", P, 1, 3, R, A},    {"mul", P, 1, 2, R, A},
    {"rcp", P, 1, 1, R, A},     {"rsq", P, 1, 1, R, A},    {"dp3", P, 1, 2, R, A},
    {"dp4", P, 1, 2, R, A},     {"min", P, 1, 2, R, A},    {"max", P, 1, 2, R, A},
    {"slt", P, 1, 2, R, A},     {"sge", P, 1, 2, R, A},    {"exp", P, 1, 1, R, A},
    {"log", P, 1, 1, R, A},     {"lit", P, 1, 1, R, A},    {"dst", P, 1, 2, R, A},
    {"lrp", P, 1, 3, R, A},     {"frc", P, 1, 1, R, A},    {"m4x4", P, 1, 2, R, A},
    {"m4x3", P, 1, 2, R, A},    {"m3x4", P, 1, 2, R, A},   {"m3x3", P, 1, 2, R, A},
    {"m3x2", P, 1, 2, R, A},    {"call", P, 0, 1, N, A},   {"callnz", P, 0, 2, N, A},
    {"loop", P, 0, 2, R, A},    {"ret", P, 0, 0, N, A},    {"endloop", P, 0, 0, R, A},
    {"label", P, 0, 1, N, A},   {"dcl", OperandLayout::Declaration, 1, 0, R, N},
    {"pow", P, 1, 2, R, A},     {"crs", P, 1, 2, R, A},    {"sgn", P, 1, 3, R, A},
    {"abs", P, 1, 1, R, A},     {"nrm", P, 1, 1, R, A},    {"sincos", P, 1, 1, R, A},
    {"rep", P, 0, 1, R, A},     {"endrep", P, 0, 0, R, A}, {"if", P, 0, 1, R, A},
    {"ifc", P, 0, 2, R, N},     {"else", P, 0, 0, R, A},   {"endif", P, 0, 0, R, A},
    {"break", P, 0, 0, R, A},   {"breakc", P, 0, 2, R, N}, {"mova", P, 1, 1, R, A},
    {"defb", OperandLayout::BoolDefinition, 1, 0, R, N},
    {"defi", OperandLayout::Definition, 1, 0, R, N},
};
// The texture and pixel opcodes 64..96 (shader model 1's own are neither read nor
// assembled here: their operands are left out).
constexpr uint16_t kFirstTextureOpcode = 64, kSinCos = 37, kPhase = 0xFFFD;
const OpcodeRow kTexture[] = {
    {"texcoord", P, 0, 0, N, N},     {"texkill", P, 1, 0, R, A},     {"texld", P, 1, 2, R, A},
    {"texbem", P, 0, 0, N, N},       {"texbeml", P, 0, 0, N, N},     {"texreg2ar", P, 0, 0, N, N},
    {"texreg2gb", P, 0, 0, N, N},    {"texm3x2pad", P, 0, 0, N, N},  {"texm3x2tex", P, 0, 0, N, N},
    {"texm3x3pad", P, 0, 0, N, N},   {"texm3x3tex", P, 0, 0, N, N},  {"reserved0", P, 0, 0, N, N},
    {"texm3x3spec", P, 0, 0, N, N},  {"texm3x3vspec", P, 0, 0, N, N}, {"expp", P, 1, 1, N, A},
    {"logp", P, 1, 1, N, A},         {"cnd", P, 1, 3, N, A},
    {"def", OperandLayout::Definition, 1, 0, R, N},
    {"texreg2rgb", P, 0, 0, N, N},   {"texdp3tex", P, 0, 0, N, N},   {"texm3x2depth", P, 0, 0, N, N},
    {"texdp3", P, 0, 0, N, N},       {"texm3x3", P, 0, 0, N, N},     {"texdepth", P, 0, 0, N, N},
    {"cmp", P, 1, 3, R, A},          {"bem", P, 1, 2, N, A},         {"dp2add", P, 1, 3, R, A},
    {"dsx", P, 1, 1, R, A},          {"dsy", P, 1, 1, R, A},         {"texldd", P, 1, 4, N, A},
    {"setp", P, 1, 2, N, A},         {"texldl", P, 1, 2, R, A},      {"breakp", P, 0, 1, N, A},
};
// clang-format on
const OpcodeRow kPhaseRow = {"phase", P, 0, 0, N, N};
constexpr size_t kArithmeticCount = sizeof kArithmetic / sizeof kArithmetic[0];
constexpr size_t kTextureCount = sizeof kTexture / sizeof kTexture[0];
static_assert(kArithmeticCount == 49 && kTextureCount == 33);

}  // namespace

const char* UsageName(uint32_t usage) { return usage < kUsageCount ? kUsageNames[usage] : nullptr; }

const OpcodeRow* FindOpcode(uint16_t opcode) {
  if (opcode < kArithmeticCount) return &kArithmetic[opcode];
  if (opcode >= kFirstTextureOpcode && size_t(opcode - kFirstTextureOpcode) < kTextureCount)
    return &kTexture[opcode - kFirstTextureOpcode];
  return opcode == kPhase ? &kPhaseRow : nullptr;
}

bool FindMnemonic(const std::string& mnemonic, uint16_t& opcode) {
  for (uint16_t n = 0; n < kArithmeticCount; ++n)
    if (kArithmetic[n].assembled && mnemonic == kArithmetic[n].mnemonic) {
      opcode = n;
      return true;
    }
  for (uint16_t n = 0; n < kTextureCount; ++n)
    if (kTexture[n].assembled && mnemonic == kTexture[n].mnemonic) {
      opcode = uint16_t(kFirstTextureOpcode + n);
      return true;
    }
  return false;
}

uint8_t SourceCount(uint16_t opcode, uint8_t major) {
  const OpcodeRow* row = FindOpcode(opcode);
  if (row == nullptr) return 0;
  return opcode == kSinCos && major < 3 ? 3 : row->sources;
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
  return token >> 16 == kVertexVersion || token >> 16 == kPixelVersion;
}

size_t ProgramTokenCount(const void* contents, size_t size, const CommentVisitor& onComment) {
  const size_t count = size / 4;
  if (contents == nullptr || count == 0) return 0;
  const auto* bytes = static_cast<const uint8_t*>(contents);
  const uint32_t version = TokenAt(bytes, 0);
  if (!IsVersionToken(version)) return 0;
  const bool hasLengths = (version >> 8 & 0xFF) >= 2;
  for (size_t at = 1; at < count;) {
    const uint32_t token = TokenAt(bytes, at);
    if (token == kEndToken) return at + 1;
    const uint32_t opcode = token & 0xFFFF;
    size_t length = 0;
    if (opcode == kCommentOpcode) {
      length = CommentLength(token);
      if (onComment && length <= count - at - 1) onComment(at + 1, length);
    } else if (hasLengths) {
      length = token >> 24 & 0xF;
    } else if (opcode == kDefOpcode) {
      length = 5;
    }
    at += 1 + length;
  }
  return 0;
}

}  // namespace ShaderBytecode
