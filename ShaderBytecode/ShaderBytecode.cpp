/*
 * Describes Direct3D shader bytecode through constant tables and walks compiled programs token by
 * token. The tables give opcodes, usages, comparisons and registers their assembly names, and the
 * lookups search them in both directions, from number to name and from name to number. WalkProgram
 * checks the version token, then steps from instruction to instruction and hands each step to a
 * visitor; ProgramTokenCount is built on it to measure a program and report its comments. No state
 * changes after start-up, and the pointers handed out refer to static tables, so they stay valid.
 */
#include "ShaderBytecode/ShaderBytecode.h"

#include <array>

namespace ShaderBytecode {
namespace {

// Indexed by usage number, so the order is fixed by the format; UsageName and FindUsage both rely
// on it.
const char* const kUsageNames[] = {
    "position", "blendweight", "blendindices", "normal", "psize", "texcoord", "tangent",
    "binormal", "tessfactor",  "positiont",    "color",  "fog",   "depth",    "sample"};
static_assert(sizeof kUsageNames / sizeof kUsageNames[0] == kUsageCount);

// Comparison numbers start at 1, so the name of number n is at n - 1: 1 is gt and 6 is le.
const char* const kComparisonNames[] = {"gt", "eq", "ge", "lt", "ne", "le"};
static_assert(sizeof kComparisonNames / sizeof kComparisonNames[0] == kLessEqual);

// Short names that keep the opcode rows readable; they have to be declared before the list is
// expanded below.
constexpr OperandLayout P = OperandLayout::Plain, Dcl = OperandLayout::Declaration,
                        Def = OperandLayout::Definition, DefB = OperandLayout::BoolDefinition;
constexpr bool R = true, A = true, N = false;  // read, assembled; neither
constexpr Emitter V = Emitter::Vector, S = Emitter::Scalar, M = Emitter::Matrix;
constexpr Stages VertexOnly = Stages::VertexOnly, PixelOnly = Stages::PixelOnly;

// Makes a table row from each entry of the opcode list. The number is left out because the
// constant named k plus the entry's name already stands for it.
#define SHADER_BYTECODE_ROW(name, number, ...) {k##name, __VA_ARGS__},
constexpr OpcodeRow kOpcodes[] = {SHADER_BYTECODE_OPCODES(SHADER_BYTECODE_ROW)};
#undef SHADER_BYTECODE_ROW
constexpr size_t kOpcodeCount = sizeof kOpcodes / sizeof kOpcodes[0];

// Rows in rising order of number, so that no number has two.
constexpr bool RowsInOrder() {
  // Each row is compared with the one before it; equal numbers fail as well as falling ones, which
  // is what rules out duplicates.
  for (size_t n = 1; n < kOpcodeCount; ++n)
    if (kOpcodes[n].opcode <= kOpcodes[n - 1].opcode) return false;
  return true;
}
static_assert(RowsInOrder(), "the opcode rows are out of their numbers' order");

// The row of each number below 256, where every instruction's lies, for the readers'
// one lookup per instruction.
constexpr uint16_t kNoRow = UINT16_MAX;
// Built at compile time. Every slot starts as kNoRow, since 0 is a valid row index and could not
// mark an unused number.
constexpr std::array<uint16_t, 256> kRowOfNumber = [] {
  std::array<uint16_t, 256> rows{};
  for (uint16_t& row : rows) row = kNoRow;
  for (size_t n = 0; n < kOpcodeCount; ++n)
    if (kOpcodes[n].opcode < rows.size()) rows[kOpcodes[n].opcode] = uint16_t(n);
  return rows;
}();

using Named = RegisterNameRow::Programs;
// A fixed number of -1 means the register's number is written after the prefix; otherwise the
// prefix is the whole name of that one register. One type can have several rows, told apart by
// program: Output is oT before model 3 and o from it on. Longer prefixes stand before the shorter
// ones they begin with, so a search that takes the first match meets oC before o.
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

// Checked at both ends: 0 is no comparison and would otherwise read before the table.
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

// Returns nullptr for a number without a row. Numbers of 256 and above are not in the index and
// are searched for row by row.
const OpcodeRow* FindOpcode(uint16_t opcode) {
  if (opcode < kRowOfNumber.size())
    return kRowOfNumber[opcode] == kNoRow ? nullptr : &kOpcodes[kRowOfNumber[opcode]];
  for (const OpcodeRow& row : kOpcodes)  // phase
    if (row.opcode == opcode) return &row;
  return nullptr;
}

// Matches the exact spelling, case included, and passes over rows not marked as assembled, so a
// mnemonic can have a row and still not be found.
const OpcodeRow* FindMnemonic(const std::string& mnemonic) {
  for (const OpcodeRow& row : kOpcodes)
    if (row.assembled && mnemonic == row.mnemonic) return &row;
  return nullptr;
}

// Some opcodes take more sources before model 3, and the row holds these apart. An unknown opcode
// gives 0, the same as one without sources.
uint8_t SourceCount(uint16_t opcode, uint8_t major) {
  const OpcodeRow* row = FindOpcode(opcode);
  if (row == nullptr) return 0;
  return row->sources + (major < 3 ? row->extraModel2Sources : 0);
}

// Gives the number of registers of a type, so valid numbers run from 0 to one below it; a type
// without a count here gives 0. Temp in a 2.0 program gives 12, so r11 is the last, while a minor
// version above 0 or model 3 gives 32.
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
    // An exact fixed name wins at once: RasterizerOut 1 is oFog. Number 5 matches no row and falls
    // through to oRast5 below.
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

// Leaves usage untouched when the name is unknown.
bool FindUsage(const std::string& name, uint32_t& usage) {
  for (uint32_t u = 0; u < kUsageCount; ++u)
    if (name == kUsageNames[u]) {
      usage = u;
      return true;
    }
  return false;
}

// Put together byte by byte, lowest first, so the data needs no alignment and the host's byte
// order does not matter: 00 03 FE FF reads as 0xFFFE0300. The index counts tokens, and the caller
// makes sure it is in range.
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
  // Bytes after the last whole token are ignored: 10 bytes hold 2 tokens.
  const size_t count = size / 4;
  if (contents == nullptr || count == 0) return {WalkEnd::NoVersionToken, 0};
  const auto* bytes = static_cast<const uint8_t*>(contents);
  const uint32_t version = TokenAt(bytes, 0);
  if (!IsVersionToken(version)) return {WalkEnd::NoVersionToken, 0};
  // From major version 2 on an instruction token carries its own length. Before that only comments
  // and kDef are stepped over as a whole; the five tokens after kDef are a register and four
  // constants, whose bits could look like any token.
  const bool hasLengths = kMajorField.Read(version) >= 2;
  for (size_t at = 1; at < count;) {
    const uint32_t token = TokenAt(bytes, at);
    // The count includes the version token and the end token. Every other way out returns a count
    // of 0.
    if (token == kEndToken) return {WalkEnd::EndToken, at + 1};
    Step step{at, token, 0};
    if (step.IsComment())
      step.length = CommentLength(token);
    else if (hasLengths)
      step.length = kLengthField.Read(token);
    else if (kOpcodeField.Read(token) == kDef)
      step.length = 5;
    // The length leaves out the token itself. Since at is below count, the subtraction cannot
    // wrap, as a sum with a large length could: with 10 tokens and at 7, two are left and a length
    // of 3 is refused.
    if (step.length > count - at - 1)
      return {step.IsComment() ? WalkEnd::CommentPastEnd : WalkEnd::InstructionPastEnd, 0};
    // Called only once the whole step is known to fit, so the visitor may read all its tokens.
    // Returning false ends the walk; without a visitor the walk only measures.
    if (visit && !visit(step)) return {WalkEnd::Stopped, 0};
    at += 1 + step.length;
  }
  return {WalkEnd::NoEndToken, 0};
}

// Gives 0 unless the end token was reached. Comments are reported as the walk meets them, so some
// may already have been passed on when the result is 0.
size_t ProgramTokenCount(const void* contents, size_t size, const CommentVisitor& onComment) {
  const auto visitComment = [&](const Step& step) {
    // The index passed on is that of the first token of the comment's content, just after its
    // header token.
    if (step.IsComment() && onComment) onComment(step.at + 1, step.length);
    return true;
  };
  return WalkProgram(contents, size, visitComment).tokenCount;
}

}  // namespace ShaderBytecode
