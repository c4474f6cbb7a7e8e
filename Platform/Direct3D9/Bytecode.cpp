/*
 * Turns a compiled shader's tokens into a Program, refusing what breaks the rules checked here.
 * Parse empties the Program, reads the kind and model from the version token and hands the tokens
 * to a Checker. The Checker takes one instruction at a time: it decodes the operands, checks them
 * against the model's limits, the declarations met so far and the open blocks, then appends the
 * result. Order matters, since a register's dcl must come before its use. Reasons travel as
 * strings, and an empty one means success; after a failure the Program can still hold the
 * instructions accepted before it.
 */
#include "Platform/Direct3D9/Bytecode.h"

#include "ShaderBytecode/ShaderBytecode.h"

#include <cstring>

namespace Direct3D9::Bytecode {
namespace {

using ShaderBytecode::kEndToken;
using ShaderBytecode::kParameterBit;

// Nesting as Direct3D 9 allows it: 4 loops (their counts are at most 255 each)
// and 24 conditionals deep.
constexpr size_t kMaxLoopNesting = 4, kMaxIfNesting = 24;

using ShaderBytecode::OpcodeRow;
using ShaderBytecode::OperandLayout;
using ShaderBytecode::Stages;

// False for the register types past the last one the format names.
bool RegisterOf(uint32_t token, Register& reg) {
  const uint32_t type = ShaderBytecode::RegisterTypeOf(token);
  // The register is filled in even when the type is out of range, so callers must drop it on
  // false: the type later serves as an index into declaredMask.
  reg = Register{RegisterType(type), ShaderBytecode::kRegisterNumberField.Read(token)};
  return type < uint32_t(kRegisterTypeCount);
}

// The limits of the program's model (ShaderBytecode::RegisterLimit).
uint32_t RegisterLimit(const Program& program, RegisterType type) {
  return ShaderBytecode::RegisterLimit(program.isPixel, program.major, program.minor, type);
}

// Declarations and flow control met so far, for the checks of later instructions.
struct CheckState {
  // Zero means not declared. The second index is the register number, so the limit of a type that
  // Declare accepts must not exceed 32.
  uint8_t declaredMask[kRegisterTypeCount][32] = {};  // components declared, per register
  // Innermost block last. An ifc is stored as kIf, and an else takes the place of its if.
  std::vector<uint16_t> blocks;                       // open rep, loop, if, else
};

bool IsDeclared(const CheckState& state, const Register& reg) {
  // One declared component is enough; which components an instruction uses is not compared. The
  // bound on the number comes first because it guards the table lookup.
  return reg.number < 32 && state.declaredMask[int(reg.type)][reg.number] != 0;
}

// Registers a dcl must have named before an instruction reads or writes them.
bool NeedsDeclaration(const Program& program, RegisterType type) {
  switch (type) {
    case RegisterType::Input:
    case RegisterType::Sampler:
    case RegisterType::Misc:
      return true;
    case RegisterType::AddressOrTexture:
      // In a pixel program this type is a texture coordinate and needs a dcl; in a vertex program
      // it is the address register, which mova writes.
      return program.isPixel;
    case RegisterType::Output:
      return !program.isPixel && program.major >= 3;
    default:
      return false;
  }
}

bool HasOpenLoop(const CheckState& state, bool loopOnly) {
  // Searches the whole stack rather than its top, so a break or aL inside an if still finds the
  // loop around it. With loopOnly a rep does not count, because it has no aL.
  for (uint16_t block : state.blocks)
    if (block == kLoop || (!loopOnly && block == kRep)) return true;
  return false;
}

// Checks one program and fills in the caller's Program. It keeps pointers to the tokens and a
// reference to the Program, so both must outlive it. State builds up across instructions, so one
// object serves one Run.
class Checker {
 public:
  Checker(const uint32_t* tokens, size_t count, Program& program)
      : tokens_(tokens), count_(count), program_(program) {}

  std::string Run() {
    std::string reason;
    // Returning false stops the walk, which then ends as Stopped with the reason already set here.
    const auto visit = [&](const ShaderBytecode::Step& step) {
      if (step.IsComment()) return true;
      reason = step.token & kParameterBit ? "a parameter token where an instruction should be"
                                          : Instruction(step);
      return reason.empty();
    };
    // The walk takes a size in bytes, while count_ is in tokens.
    const ShaderBytecode::Walk walk = ShaderBytecode::WalkProgram(tokens_, count_ * 4, visit);
    switch (walk.end) {
      case ShaderBytecode::WalkEnd::EndToken:
        break;
      case ShaderBytecode::WalkEnd::Stopped:
        return reason;
      case ShaderBytecode::WalkEnd::CommentPastEnd:
        return "a comment runs past the program's end";
      case ShaderBytecode::WalkEnd::InstructionPastEnd:
        return "an instruction runs past the program's end";
      default:
        return "no end token inside the program's bytes";
    }
    // Can be judged once the end token is reached, as a block may be closed by the last
    // instruction before it.
    if (!state_.blocks.empty()) return "a loop or conditional is not closed";
    // Set on success alone; a refused program keeps the value Parse gave it.
    program_.tokenCount = walk.tokenCount;
    return "";
  }

 private:
  std::string Instruction(const ShaderBytecode::Step& step) {
    const uint32_t token = step.token;
    const uint16_t opcode = uint16_t(ShaderBytecode::kOpcodeField.Read(token));
    const OpcodeRow* row = ShaderBytecode::FindOpcode(opcode);
    if (row == nullptr) return "unknown instruction " + std::to_string(opcode);
    if (!row->read) return std::string("unsupported instruction ") + row->mnemonic;
    if (token & ShaderBytecode::kPredicatedBit)
      return std::string("predicated instruction ") + row->mnemonic;
    if (token & ShaderBytecode::kCoIssueBit) return "co-issue belongs to pixel shader 1.x";
    Bytecode::Instruction instruction;
    instruction.opcode = opcode;
    instruction.controls = uint8_t(ShaderBytecode::kControlsField.Read(token));
    instruction.hasDestination = row->destinations == 1;
    // Skips the instruction token itself. From here Take hands out this instruction's operand
    // tokens, and the three fields must be reset together for each instruction.
    operands_ = tokens_ + step.at + 1;
    length_ = step.length;
    used_ = 0;
    std::string reason = Operands(*row, instruction);
    // Take catches a length that is too short; this catches one that is too long. A mov of length
    // 3 uses a destination and one source, 2 tokens, and is refused.
    if (reason.empty() && used_ != length_)
      reason = "an instruction's length does not match its operands";
    // Meaning works on decoded operands, and may record a declaration or change the open blocks,
    // so it must follow a complete decode.
    if (reason.empty()) reason = Meaning(instruction);
    if (!reason.empty()) return std::string(row->mnemonic) + ": " + reason;
    program_.instructions.push_back(instruction);
    return "";
  }

  bool Take(uint32_t& token) {
    // Stops at the instruction's own length, so a short instruction cannot take its neighbour's
    // tokens as operands.
    if (used_ >= length_) return false;
    token = operands_[used_++];
    return true;
  }

  std::string Operands(const OpcodeRow& row, Bytecode::Instruction& instruction) {
    constexpr const char* kShort = "its length leaves out an operand";
    constexpr const char* kUnknownType = "an unknown register type";
    uint32_t token;
    // Tokens come in a fixed order: a dcl's usage token, the destination, then literals or
    // sources. Each Take depends on the ones before it.
    if (row.layout == OperandLayout::Declaration) {
      if (!Take(token)) return kShort;
      // All three fields are read whatever register is declared; the register itself is known only
      // from the next token.
      instruction.usage = ShaderBytecode::kUsageField.Read(token);
      instruction.usageIndex = ShaderBytecode::kUsageIndexField.Read(token);
      instruction.samplerType = ShaderBytecode::kSamplerTypeField.Read(token);
    }
    if (instruction.hasDestination) {
      if (!Take(token)) return kShort;
      if (!(token & kParameterBit)) return "an operand token lacks its parameter bit";
      if (token & ShaderBytecode::kRelativeBit) return "relative addressing of a destination";
      Destination& d = instruction.destination;
      if (!RegisterOf(token, d.reg)) return kUnknownType;
      d.writeMask = uint8_t(ShaderBytecode::kWriteMaskField.Read(token));
      const uint32_t modifiers = ShaderBytecode::kResultModifiersField.Read(token);
      d.saturate = modifiers & ShaderBytecode::kSaturate;
      d.partialPrecision = modifiers & ShaderBytecode::kPartialPrecision;
      d.centroid = modifiers & ShaderBytecode::kCentroid;
      // Sign-extends a four-bit field: 0xF moves up to 0xF0, which is -16 as int8_t, and comes
      // back down as -1, while 1 becomes 16 and then 1 again.
      d.shift = int8_t(int8_t(ShaderBytecode::kShiftField.Read(token) << 4) >> 4);
    }
    // Literals are raw 32-bit values, so the parameter bit is not tested: 1.0f is 0x3F800000, with
    // the top bit clear. A def or defi carries four of them, a defb one.
    if (row.layout == OperandLayout::Definition || row.layout == OperandLayout::BoolDefinition) {
      const int count = row.layout == OperandLayout::Definition ? 4 : 1;
      for (int i = 0; i < count; ++i)
        if (!Take(instruction.literal[i])) return kShort;
      return "";
    }
    // The count depends on the major version as well as the opcode, so Parse must have set it
    // before the Checker runs.
    instruction.sourceCount = ShaderBytecode::SourceCount(row.opcode, program_.major);
    for (int i = 0; i < instruction.sourceCount; ++i) {
      if (!Take(token)) return kShort;
      if (!(token & kParameterBit)) return "an operand token lacks its parameter bit";
      Source& s = instruction.sources[i];
      if (!RegisterOf(token, s.reg)) return kUnknownType;
      const uint32_t swizzle = ShaderBytecode::kSwizzleField.Read(token);
      // Two bits per component, x lowest: 0xE4 gives 0, 1, 2, 3, which is the identity xyzw.
      for (int c = 0; c < 4; ++c) s.swizzle[c] = uint8_t(swizzle >> 2 * c & 3);
      s.modifier = uint8_t(ShaderBytecode::kSourceModifierField.Read(token));
      if (s.modifier > kNot) return "an unknown source modifier";
      s.relative = token & ShaderBytecode::kRelativeBit;
      // The address register has a token of its own right after the source it belongs to, and it
      // counts towards the instruction's length.
      if (s.relative) {
        if (!Take(token)) return kShort;
        if (!(token & kParameterBit)) return "an operand token lacks its parameter bit";
        if (!RegisterOf(token, s.relativeRegister)) return kUnknownType;
        s.relativeComponent = uint8_t(ShaderBytecode::kAddressComponentField.Read(token));
      }
    }
    return "";
  }

  std::string CheckRegister(const Register& reg) const {
    // The limit is exclusive: with a limit of 16, register 15 passes and 16 is refused.
    if (reg.number >= RegisterLimit(program_, reg.type))
      return ShaderBytecode::RegisterName(program_.isPixel, program_.major, reg.type, reg.number) +
             " is beyond the model's registers";
    return "";
  }

  // `opensLoop`: the source is the aL that loop itself starts.
  std::string CheckSource(const Source& source, bool opensLoop) const {
    // The number is checked first, so that the later tests speak of a register the model has.
    std::string reason = CheckRegister(source.reg);
    if (!reason.empty()) return reason;
    if (NeedsDeclaration(program_, source.reg.type) && !IsDeclared(state_, source.reg))
      return "reads a register no dcl declared";
    if (source.reg.type == RegisterType::Loop && !opensLoop && !HasOpenLoop(state_, true))
      return "reads aL outside a loop";
    if (!source.relative) return "";
    if (source.reg.type != RegisterType::Const)
      return "relative addressing of a register other than a float constant";
    const RegisterType by = source.relativeRegister.type;
    // The same register type is a texture coordinate in a pixel program, so there only aL can
    // index the constants; a vertex program may use a0 as well.
    if (source.relativeRegister.number != 0 ||
        !((by == RegisterType::AddressOrTexture && !program_.isPixel) || by == RegisterType::Loop))
      return "a relative address that is neither a0 nor aL";
    if (by == RegisterType::Loop && !HasOpenLoop(state_, true)) return "reads aL outside a loop";
    return CheckRegister(source.relativeRegister);
  }

  std::string CheckDestination(const Bytecode::Instruction& instruction) const {
    const Destination& d = instruction.destination;
    std::string reason = CheckRegister(d.reg);
    if (!reason.empty()) return reason;
    if (d.writeMask == 0) return "an empty write mask";
    const RegisterType type = d.reg.type;
    bool writable;
    // mova may write nothing but a vertex program's address register, and other instructions
    // reaching this test may not write that register at all.
    if (instruction.opcode == kMova)
      writable = type == RegisterType::AddressOrTexture && !program_.isPixel;
    else if (program_.isPixel)
      writable = type == RegisterType::Temp || type == RegisterType::ColorOut ||
                 type == RegisterType::DepthOut;
    else
      writable = type == RegisterType::Temp || type == RegisterType::RasterizerOut ||
                 type == RegisterType::AttributeOut || type == RegisterType::Output;
    if (!writable) return "writes a register it may not write";
    // Among the writable types only Output can need a dcl, and only in a vertex program of model
    // 3.
    if (NeedsDeclaration(program_, type) && !IsDeclared(state_, d.reg))
      return "writes a register no dcl declared";
    return "";
  }

  std::string Declare(const Bytecode::Instruction& instruction) {
    const Destination& d = instruction.destination;
    std::string reason = CheckRegister(d.reg);
    if (!reason.empty()) return reason;
    const RegisterType type = d.reg.type;
    // Misc and AddressOrTexture can be declared in pixel programs only, Output only where
    // NeedsDeclaration asks for it.
    const bool declarable = type == RegisterType::Input || type == RegisterType::Sampler ||
                            (type == RegisterType::Misc && program_.isPixel) ||
                            (type == RegisterType::AddressOrTexture && program_.isPixel) ||
                            (type == RegisterType::Output && NeedsDeclaration(program_, type));
    if (!declarable) return "declares a register that takes no declaration";
    const uint8_t mask = DeclaredMask(instruction);
    uint8_t& declared = state_.declaredMask[int(type)][d.reg.number];
    // One register may be declared in parts: .xy is 0x3 and .zw is 0xC, which do not overlap. A
    // .yz after .xy is 0x6 against 0x3, shares y and is refused, leaving the table unchanged.
    if (declared & mask) return "declares a register's components twice";
    declared |= mask;
    return "";
  }

  // What the operands must be for the instruction to mean something.
  std::string Meaning(const Bytecode::Instruction& instruction) {
    const uint16_t op = instruction.opcode;
    if (op == kDcl) return Declare(instruction);
    // Returns before the destination check, which would refuse a constant register as a target.
    if (op == kDef || op == kDefi || op == kDefb) {
      const RegisterType expected = op == kDef    ? RegisterType::Const
                                    : op == kDefi ? RegisterType::ConstInt
                                                  : RegisterType::ConstBool;
      if (instruction.destination.reg.type != expected) return "defines the wrong register type";
      return CheckRegister(instruction.destination.reg);
    }
    // The row exists, because Instruction has already looked up the same opcode and refused
    // unknown ones.
    const Stages stages = ShaderBytecode::FindOpcode(op)->stages;
    if (stages == Stages::PixelOnly && !program_.isPixel) return "a pixel program's instruction";
    if (stages == Stages::VertexOnly && program_.isPixel) return "a vertex program's instruction";
    for (int i = 0; i < instruction.sourceCount; ++i) {
      // The first source of loop is the aL it is about to start, so no loop needs to be open for
      // it yet.
      std::string reason = CheckSource(instruction.sources[i], op == kLoop && i == 0);
      if (!reason.empty()) return reason;
    }
    // texkill has its register in the destination slot but reads it. It is therefore checked as a
    // read and leaves before CheckDestination, which would refuse an input register.
    if (op == kTexKill) {
      const Register& reg = instruction.destination.reg;
      std::string reason = CheckRegister(reg);
      if (!reason.empty()) return reason;
      const bool readable =
          reg.type == RegisterType::Temp ||
          (reg.type == RegisterType::AddressOrTexture && IsDeclared(state_, reg)) ||
          (reg.type == RegisterType::Input && IsDeclared(state_, reg));
      return readable ? "" : "tests a register it may not read";
    }
    if (instruction.hasDestination) {
      std::string reason = CheckDestination(instruction);
      if (!reason.empty()) return reason;
    }
    // Runs last because it opens and closes blocks, which should happen only once the other checks
    // have passed.
    return Operands(instruction);
  }

  // Register types of the sources, and flow control's nesting.
  std::string Operands(const Bytecode::Instruction& instruction) {
    const uint16_t op = instruction.opcode;
    const Source* s = instruction.sources;
    auto type = [&](int i) { return s[i].reg.type; };
    switch (op) {
      case kTex:
      case kTexLdl:
        // IsValue is false for a sampler, so texture reads are settled here and never reach the
        // general loop below.
        if (type(1) != RegisterType::Sampler) return "the second source is not a sampler";
        return IsValue(type(0)) ? "" : "a source register that holds no value";
      case kRep:
        if (type(0) != RegisterType::ConstInt) return "the count is not an integer constant";
        return Open(op);
      case kLoop:
        if (type(0) != RegisterType::Loop || type(1) != RegisterType::ConstInt)
          return "the operands are not aL and an integer constant";
        return Open(op);
      case kIf:
        if (type(0) != RegisterType::ConstBool) return "the condition is not a boolean constant";
        return Open(op);
      case kIfc:
        if (!IsValue(type(0)) || !IsValue(type(1))) return "a source register that holds no value";
        if (!IsComparison(instruction.controls)) return "an unknown comparison";
        return Open(op);
      case kEndRep:
        return Close(kRep);
      case kEndLoop:
        return Close(kLoop);
      case kElse:
        if (state_.blocks.empty() || (state_.blocks.back() != kIf && state_.blocks.back() != kIfc))
          return "else without if";
        // Replacing the if on top of the stack keeps the depth unchanged and makes a second else
        // fail the test above.
        state_.blocks.back() = kElse;
        return "";
      case kEndIf:
        if (state_.blocks.empty() ||
            !(state_.blocks.back() == kIf || state_.blocks.back() == kIfc ||
              state_.blocks.back() == kElse))
          return "endif without if";
        state_.blocks.pop_back();
        return "";
      case kBreak:
      case kBreakc:
        if (!HasOpenLoop(state_, false)) return "break outside a loop";
        if (op == kBreakc && !IsComparison(instruction.controls)) return "an unknown comparison";
        // Leaves the switch rather than the method, so that the sources of breakc still go through
        // the loop below.
        break;
      default:
        break;
    }
    for (int i = 0; i < instruction.sourceCount; ++i)
      if (!IsValue(type(i))) return "a source register that holds no value";
    return "";
  }

  // A register an arithmetic instruction may read.
  bool IsValue(RegisterType type) const {
    switch (type) {
      case RegisterType::Temp:
      case RegisterType::Input:
      case RegisterType::Const:
      case RegisterType::Misc:
      case RegisterType::Loop:
        return true;
      case RegisterType::AddressOrTexture:
        // A vertex program's address register is no arithmetic source; it is read through relative
        // addressing instead.
        return program_.isPixel;
      default:
        return false;
    }
  }

  static bool IsComparison(uint8_t controls) {
    // Relies on the comparison codes from kGreater to kLessEqual being consecutive.
    return controls >= kGreater && controls <= kLessEqual;
  }

  std::string Open(uint16_t op) {
    const bool loop = op == kRep || op == kLoop;
    size_t depth = 0;
    // Counts the open blocks of the same family: rep and loop together, or if and else together.
    // With rep, if, loop open, another loop sees a depth of 2 and another if a depth of 1.
    for (uint16_t block : state_.blocks) depth += (block == kRep || block == kLoop) == loop;
    if (depth >= (loop ? kMaxLoopNesting : kMaxIfNesting)) return "blocks nest too deep";
    state_.blocks.push_back(op == kIfc ? uint16_t(kIf) : op);
    return "";
  }

  std::string Close(uint16_t op) {
    // Blocks must close innermost first: with a rep and then an if open, endrep finds the if on
    // top and is refused.
    if (state_.blocks.empty() || state_.blocks.back() != op)
      return "closes a block it did not open";
    state_.blocks.pop_back();
    return "";
  }

  const uint32_t* tokens_;
  size_t count_;
  Program& program_;
  CheckState state_;
  const uint32_t* operands_ = nullptr;
  size_t length_ = 0, used_ = 0;
};

}  // namespace

uint8_t DeclaredMask(const Instruction& dcl) {
  // A sampler, or a dcl with an empty mask, counts as all four components. Without this an empty
  // mask would record nothing and IsDeclared would still say no.
  const bool whole =
      dcl.destination.reg.type == RegisterType::Sampler || dcl.destination.writeMask == 0;
  return whole ? 0xF : dcl.destination.writeMask;
}

const char* OpcodeName(uint16_t opcode) {
  const OpcodeRow* row = ShaderBytecode::FindOpcode(opcode);
  // The fallback lets callers put the result straight into a message without testing for null.
  return row ? row->mnemonic : "unknown";
}

bool LooksLikeBytecode(const void* data, size_t bytes) {
  // A version token takes four bytes, so shorter data is refused before anything is read.
  if (data == nullptr || bytes < 4) return false;
  return ShaderBytecode::IsVersionToken(
      ShaderBytecode::TokenAt(static_cast<const uint8_t*>(data), 0));
}

std::string Parse(const void* data, size_t bytes, Program& program) {
  // Clears what an earlier parse left, so even a refusal at the version token leaves no old
  // instructions behind.
  program = Program{};
  if (!LooksLikeBytecode(data, bytes)) return "no version token";
  // Tokens are read in place: the caller's block comes from the allocator, so it
  // is aligned; a copy keeps an unaligned one readable.
  std::vector<uint32_t> copy;
  const uint32_t* tokens = static_cast<const uint32_t*>(data);
  // Bytes after the last whole token are ignored: 10 bytes give 2 tokens.
  const size_t count = bytes / 4;
  if (reinterpret_cast<uintptr_t>(data) % alignof(uint32_t) != 0) {
    copy.resize(count);
    std::memcpy(copy.data(), data, count * 4);
    // The copy is declared outside this block because the tokens must stay alive until Run
    // returns.
    tokens = copy.data();
  }
  const uint32_t version = tokens[0];
  program.isPixel =
      ShaderBytecode::kVersionKindField.Read(version) == ShaderBytecode::kPixelVersion;
  program.major = uint8_t(ShaderBytecode::kMajorField.Read(version));
  program.minor = uint8_t(ShaderBytecode::kMinorField.Read(version));
  const bool known =
      (program.major == 2 && program.minor <= 1) || (program.major == 3 && program.minor == 0);
  if (!known)
    return std::string("shader model ") + std::to_string(program.major) + "." +
           std::to_string(program.minor) + " is not translated (2.0, 2.x and 3.0 are)";
  return Checker(tokens, count, program).Run();
}

}  // namespace Direct3D9::Bytecode
