// The translation: every Direct3D register becomes a GLSL vec4 of the same name
// (r0, v0, t0, oPos, o1, oC0 ...), every instruction one assignment through the
// destination's write mask. GL's compiler folds the copies and unused components
// away, so the result costs what a hand-written program costs. Everything is
// highp: on llvmpipe mediump costs more, and Direct3D 9 computes in full precision.
#include "Platform/Direct3D9/BytecodeToGlsl.h"

#include "Platform/Direct3D9/ShaderModel.h"
#include "ShaderBytecode/ShaderBytecode.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <map>
#include <set>
#include <vector>

namespace Direct3D9 {
namespace {

using namespace Bytecode;
using ShaderBytecode::Emitter;
using ShaderBytecode::OpcodeRow;

using ShaderBytecode::kColorUsage;
using ShaderBytecode::kFogUsage;
using ShaderBytecode::kPointSizeUsage;
using ShaderBytecode::kPositionUsage;
using ShaderBytecode::kTexcoordUsage;

// Indexed by component number, 0 for x to 3 for w. Its first n letters also serve as the mask of a
// vector's leading n components.
const char* const kComponents = "xyzw";

// The translated text's mask of D3DCOLOR inputs, none; WithColorInputs gives it others.
const std::string kNoColorInputs = "const uint " + std::string(kColorInputs) + " = 0u;\n";

// Letters come out in x, y, z, w order whatever the mask, so the same text serves as a GLSL write
// mask and as a swizzle: 0b1011 gives "xyw". An empty mask gives an empty string.
std::string MaskLetters(uint8_t mask) {
  std::string letters;
  for (int c = 0; c < 4; ++c)
    if (mask & (1 << c)) letters += kComponents[c];
  return letters;
}

// Nine significant digits are enough to bring back the same 32-bit float. GLSL ES has no implicit
// int to float conversion, so a value printed without a point or exponent gets ".0": 1 becomes
// "1.0", while "1e+10" stays as it is. Infinities and NaNs have no decimal literal and keep their
// bits through uintBitsToFloat.
std::string FloatLiteral(uint32_t bits) {
  float value;
  std::memcpy(&value, &bits, 4);
  if (!std::isfinite(value)) {
    char hex[32];
    std::snprintf(hex, sizeof hex, "uintBitsToFloat(0x%08Xu)", bits);
    return hex;
  }
  char text[32];
  std::snprintf(text, sizeof text, "%.9g", double(value));
  std::string literal = text;
  if (literal.find_first_of(".e") == std::string::npos) literal += ".0";
  return literal;
}

// A usage without a name still gets a distinct one from its number, so its varying can be
// declared: 40 would give "usage40".
std::string UsageName(uint32_t usage) {
  const char* name = ShaderBytecode::UsageName(usage);
  return name ? name : "usage" + std::to_string(usage);
}

// The vec4 that carries a usage and index between the stages.
std::string Varying(uint32_t usage, uint32_t index) {
  // Vertex outputs and pixel inputs both take their names from here. GL matches the two stages'
  // varyings by name, so a change must reach both sides at once.
  return "shd_" + UsageName(usage) + std::to_string(index);
}

// Ordering leaves the mask out, so two semantics of one usage and index count as the same key even
// when their masks differ. The duplicate checks in CollectDeclaration and the merging of pixel
// varyings in Declarations rest on this.
struct Semantic {
  uint32_t usage, index;
  uint8_t mask;
  bool operator<(const Semantic& other) const {
    return usage != other.usage ? usage < other.usage : index < other.index;
  }
};

// Less-or-equal has no case of its own: it is what the default returns, as does a value outside
// the named ones.
const char* ComparisonOperator(uint8_t comparison) {
  switch (comparison) {
    case kGreater:
      return ">";
    case kEqual:
      return "==";
    case kGreaterEqual:
      return ">=";
    case kLess:
      return "<";
    case kNotEqual:
      return "!=";
    default:
      return "<=";
  }
}

// Holds the state of one translation. The collected sets and the body text only grow, so an object
// is good for a single Run, and the Program must outlive it because it is held by reference.
class Translator {
 public:
  explicit Translator(const Program& program) : program_(program) {}

  // Collect has to finish before EmitBody, because reading a constant depends on which registers
  // the program defines. The text is put together last, from what both passes left behind. On
  // failure the reason is returned and glsl is left untouched.
  std::string Run(GlslProgram& glsl) {
    std::string reason = Collect();
    if (!reason.empty()) return reason;
    EmitBody();
    glsl.isPixel = program_.isPixel;
    glsl.registerCount = registerCount_;
    glsl.samplerMask = samplerMask_;
    // The map is ordered by register number, so the inputs are listed in ascending order.
    for (const auto& input : vertexInputs_)
      glsl.inputs.push_back(
          VertexInputRegister{input.first, input.second.usage, input.second.index});
    glsl.text = Declarations() + "void main() {\n" + Prologue() + body_ + Epilogue() + "}\n";
    return "";
  }

 private:
  bool IsPixel() const { return program_.isPixel; }
  bool IsModel3() const { return program_.major >= 3; }

  // ---- First pass: declarations, definitions and what is used ------------------

  std::string Collect() {
    // The first reason found ends the pass and is prefixed with the instruction's name.
    // Definitions are keyed by register number, so a later one for the same register replaces the
    // earlier.
    for (const Instruction& instruction : program_.instructions) {
      std::string reason;
      switch (instruction.opcode) {
        case kDcl:
          reason = CollectDeclaration(instruction);
          break;
        case kDef:
          floatDefinitions_[instruction.destination.reg.number] = instruction;
          break;
        case kDefi:
          intDefinitions_[instruction.destination.reg.number] = instruction;
          break;
        case kDefb:
          boolDefinitions_[instruction.destination.reg.number] = instruction.literal[0] != 0;
          break;
        default:
          reason = CollectUse(instruction);
      }
      if (!reason.empty()) return std::string(OpcodeName(instruction.opcode)) + ": " + reason;
    }
    // Position counts as present once a 3.0 program declares an output with position usage and
    // index 0, or a 2.x program writes rasterizer register 0. Epilogue needs one of them to build
    // gl_Position.
    if (!IsPixel() && !hasPosition_) return "the program writes no position";
    return "";
  }

  // Sorts a declaration by its register's type. Vertex inputs hold one semantic per register,
  // while pixel inputs and vertex outputs hold a list, since several dcls may share one register
  // through different masks.
  std::string CollectDeclaration(const Instruction& instruction) {
    const Register& reg = instruction.destination.reg;
    const uint8_t mask = DeclaredMask(instruction);
    const Semantic semantic{instruction.usage, instruction.usageIndex, mask};
    switch (reg.type) {
      case RegisterType::Sampler:
        // Texture and Declarations know just sampler2D in pixel programs, so other samplers are
        // turned down here with a reason before any text is written.
        if (!IsPixel()) return "vertex textures are not drawn";
        if (instruction.samplerType == kSamplerCube) return "cube textures are not drawn";
        if (instruction.samplerType == kSamplerVolume) return "volume textures are not drawn";
        if (instruction.samplerType != kSampler2d) return "a sampler of unknown type";
        // Bit n stands for sampler n; Declarations turns the bits into uniforms, and Run hands the
        // mask to the caller.
        samplerMask_ |= 1u << reg.number;
        return "";
      case RegisterType::Input:
        if (IsPixel()) {
          // ps_2_0's v# are the colours; ps_3_0 names each input's usage.
          pixelInputs_[reg.number].push_back(IsModel3() ? semantic
                                                        : Semantic{kColorUsage, reg.number, mask});
          return "";
        }
        // The set's insert reports false when the usage and index are already there, whatever the
        // masks.
        if (!inputSemantics_.insert(semantic).second) return "two inputs of one usage and index";
        vertexInputs_[reg.number] = semantic;
        return "";
      case RegisterType::AddressOrTexture:  // ps_2_0's t#
        // Keyed past the v# registers, so t2 is stored under 66 and cannot collide with v2. Its
        // semantic is the texture coordinate of the same number.
        pixelInputs_[kTextureInputBase + reg.number].push_back(
            Semantic{kTexcoordUsage, reg.number, mask});
        return "";
      case RegisterType::Output:  // vs_3_0
        // Two outputs of one semantic would both write the same varying in Epilogue, so the second
        // is refused.
        if (!outputSemantics_.insert(semantic).second) return "two outputs of one usage and index";
        if (semantic.usage == kPositionUsage && semantic.index == 0) {
          // From here on Epilogue builds gl_Position from this o# register instead of the default
          // set by the member's initializer.
          positionRegister_ = Name(RegisterType::Output, reg.number);
          hasPosition_ = true;
        }
        outputs_[reg.number].push_back(semantic);
        return "";
      // These registers are read from GL's built-in variables in ReadRegister, so nothing has to
      // be remembered for them.
      case RegisterType::Misc:
        return "";
      default:
        return "a register that takes no declaration";
    }
  }

  // Marks the registers an instruction touches, so that only those are declared.
  std::string CollectUse(const Instruction& instruction) {
    // A destination raises the count of temporaries and sets its bit in written_, which later
    // decides which outputs are declared and copied. Writing r5 makes temps_ at least 6.
    if (instruction.hasDestination) {
      const Register& reg = instruction.destination.reg;
      if (reg.type == RegisterType::Temp) temps_ = std::max(temps_, reg.number + 1);
      if (reg.type == RegisterType::RasterizerOut && reg.number == 0) hasPosition_ = true;
      written_[int(reg.type)] |= 1u << reg.number;
      // In a vertex program this register type is the address register, which Prologue must
      // declare; in a pixel program it is a texture coordinate.
      if (reg.type == RegisterType::AddressOrTexture && !IsPixel()) usesAddress_ = true;
    }
    // A matrix macro's second source spans its rows' registers.
    const uint32_t rows =
        std::max<uint32_t>(1, ShaderBytecode::FindOpcode(instruction.opcode)->matrixRows);
    for (int i = 0; i < instruction.sourceCount; ++i) {
      const Source& source = instruction.sources[i];
      // A constant the program defines itself is written into the text as a literal, so the
      // uniform array is needed only for undefined ones. This relies on definitions coming before
      // their uses in the stream.
      if (source.reg.type == RegisterType::ConstInt && !intDefinitions_.count(source.reg.number))
        usesIntegers_ = true;
      if (source.reg.type == RegisterType::ConstBool && !boolDefinitions_.count(source.reg.number))
        usesBooleans_ = true;
      // Read has no case for this modifier and would drop it without a word. EmitInstruction
      // applies it for a plain if, so it is accepted there and nowhere else.
      if (source.modifier == kNot && instruction.opcode != kIf)
        return "the not modifier on a value";
      // The row count applies to the second source alone. A macro of three rows whose second
      // source is c4 reads c4, c5 and c6, so last is 6 and registerCount_ must reach 7.
      const uint32_t count = i == 1 ? rows : 1;
      const uint32_t last = source.reg.number + count - 1;
      // The parser's check covers the register named in the token; the rows after it are checked
      // here. Without that, a matrix starting near the end would name temporaries past the model's
      // limit.
      if (source.reg.type == RegisterType::Temp) {
        if (last >= Limit(RegisterType::Temp)) return "a matrix's rows run past the registers";
        temps_ = std::max(temps_, last + 1);
      }
      if (source.reg.type == RegisterType::Const) {
        const uint32_t limit = Limit(RegisterType::Const);
        if (last >= limit) return "a matrix's rows run past the registers";
        // The index is not known until the program runs, so the uniform array is given the model's
        // full size.
        if (source.relative) {
          usesRelative_ = true;
          registerCount_ = limit;
        } else {
          // Registers the program defines do not enlarge the array. Reading c5 and c9, with c9 set
          // by a def, leaves registerCount_ at 6.
          for (uint32_t r = source.reg.number; r <= last; ++r)
            if (!floatDefinitions_.count(r)) registerCount_ = std::max(registerCount_, r + 1);
        }
        if (source.relative && source.relativeRegister.type == RegisterType::AddressOrTexture)
          usesAddress_ = true;
      }
      if (source.reg.type == RegisterType::Misc && source.reg.number == 0) usesPosition_ = true;
    }
    return "";
  }

  uint32_t Limit(RegisterType type) const {
    return ShaderBytecode::RegisterLimit(IsPixel(), program_.major, program_.minor, type);
  }

  // ---- Second pass: the body ------------------------------------------------------

  void EmitBody() {
    // Instructions are emitted in stream order; depth_ carries the nesting from one to the next.
    for (const Instruction& instruction : program_.instructions) EmitInstruction(instruction);
  }

  // The extra level accounts for main's own braces: at depth 0 a line is indented by two spaces,
  // at depth 1 by four.
  void Line(const std::string& text) { body_ += std::string(2 * (depth_ + 1), ' ') + text + "\n"; }

  // A register as a vec4 expression; `offset` moves along consecutive registers
  // (the rows of a matrix macro).
  std::string ReadRegister(const Source& source, uint32_t offset) const {
    const Register& reg = source.reg;
    const std::string number = std::to_string(reg.number + offset);
    switch (reg.type) {
      case RegisterType::Temp:
      case RegisterType::Input:
      case RegisterType::AddressOrTexture:  // t#: a0 holds no value to read
        return Name(reg.type, reg.number + offset);
      case RegisterType::Const: {
        // Goes through shd_constant rather than indexing the array directly, so that an index out
        // of range is caught there. With a0.x and number 5 the text is "shd_constant(a0.x + 5)".
        if (source.relative) {
          const std::string index =
              source.relativeRegister.type == RegisterType::Loop
                  ? std::string("aL")
                  : std::string("a0.") + kComponents[source.relativeComponent];
          return "shd_constant(" + index + " + " + number + ")";
        }
        // A defined constant is a local variable set in Prologue; the others come from the
        // device's uniform array. The test is made for the offset register, so a matrix may mix
        // defined and undefined rows.
        if (floatDefinitions_.count(reg.number + offset))
          return Name(RegisterType::Const, reg.number + offset);
        return std::string(IsPixel() ? kPixelRegisters : kVertexRegisters) + "[" + number + "]";
      }
      // The counter is a GLSL int, so it is converted and spread to fill the vec4 that readers of
      // this function expect.
      case RegisterType::Loop:
        return "vec4(float(aL))";
      case RegisterType::Misc:
        // GL puts the first pixel's centre at 0.5, Direct3D 9 at 0, so half a pixel is taken off:
        // 10.5 reads as 10.0.
        if (reg.number == 0) return "vec4(gl_FragCoord.xy - 0.5, 0.0, 0.0)";
        return "vec4(gl_FrontFacing ? 1.0 : -1.0)";
      default:
        return "vec4(0.0)";  // the checker lets no other register be read
    }
  }

  // The identity swizzle adds nothing to the text; {0, 0, 0, 0} gives ".xxxx". Exactly four
  // letters are written otherwise, so the result stays a vec4.
  static std::string SwizzleSuffix(const uint8_t* swizzle) {
    if (swizzle[0] == 0 && swizzle[1] == 1 && swizzle[2] == 2 && swizzle[3] == 3) return "";
    std::string suffix = ".";
    for (int c = 0; c < 4; ++c) suffix += kComponents[swizzle[c]];
    return suffix;
  }

  std::string Swizzled(const Source& source, uint32_t offset = 0) const {
    return ReadRegister(source, offset) + SwizzleSuffix(source.swizzle);
  }

  // A source as a vec4 expression: its register, swizzle and modifier.
  std::string Read(const Source& source, uint32_t offset = 0) const {
    // Callers append ".x" or a mask to the result, so every modifier wraps its expression in
    // brackets or a call; without them the suffix would bind to the last operand. The expression
    // may be repeated in the text, which is harmless because reading a register has no side
    // effects.
    const std::string e = Swizzled(source, offset);
    switch (source.modifier) {
      case kNegate:
        return "(-" + e + ")";
      case kBias:
        return "(" + e + " - 0.5)";
      case kBiasNegate:
        return "(0.5 - " + e + ")";
      case kSign:
        // Maps 0..1 to -1..1: 0 gives -1, 0.5 gives 0 and 1 gives 1. The next case is the same
        // value negated.
        return "(" + e + " * 2.0 - 1.0)";
      case kSignNegate:
        return "(1.0 - " + e + " * 2.0)";
      case kComplement:
        return "(1.0 - " + e + ")";
      case kTimes2:
        return "(" + e + " * 2.0)";
      case kTimes2Negate:
        return "(" + e + " * -2.0)";
      case kDivideByZ:
        // Only x and y are divided; z and w pass through unchanged, so the divisor is still there
        // for the instruction to read.
        return "vec4(" + e + ".xy / " + e + ".z, " + e + ".zw)";
      case kDivideByW:
        return "vec4(" + e + ".xy / " + e + ".w, " + e + ".zw)";
      case kAbsolute:
        return "abs(" + e + ")";
      case kAbsoluteNegate:
        return "(-abs(" + e + "))";
      default:
        return e;
    }
  }

  // A scalar instruction reads its source's (replicated) first component.
  std::string Scalar(const Source& source) const { return Read(source) + ".x"; }

  // A register's GLSL variable: its name in the program's assembly.
  std::string Name(RegisterType type, uint32_t number) const {
    return ShaderBytecode::RegisterName(IsPixel(), program_.major, type, number);
  }

  // dst.mask = value.mask, with the result modifiers; `scalar` values are floats.
  void Write(const Destination& d, std::string value, bool scalar) {
    if (d.shift != 0) {
      // A shift of 2 multiplies by 4.0 and a shift of -1 by 0.5. The factor goes through
      // FloatLiteral to be sure of a decimal point.
      const float scale = std::ldexp(1.0f, d.shift);
      uint32_t bits;
      std::memcpy(&bits, &scale, 4);
      value = "(" + value + ") * " + FloatLiteral(bits);
    }
    // Clamping follows the scaling, so 0.4 shifted by 2 becomes 1.6 and then 1.0; the other order
    // would let 1.6 through.
    if (d.saturate) value = "clamp(" + value + ", 0.0, 1.0)";
    const std::string mask = MaskLetters(d.writeMask);
    const std::string name = Name(d.reg.type, d.reg.number);
    if (d.reg.type == RegisterType::AddressOrTexture) {  // mova rounds to the nearest integer
      // a0 is an ivec4, so the value must be converted. The inner vec4 accepts a float as well as
      // a vector, which lets scalar and vector results share this path. 2.6 gives 3, and -1.5
      // gives -1 because halves round up.
      const std::string rounded = "ivec4(floor(vec4(" + value + ") + 0.5))";
      Line(name + "." + mask + " = " + rounded + "." + mask + ";");
      return;
    }
    // A float has no components to select, so it is repeated to the width of the mask: "r0.xz =
    // vec2(...)". A single component takes the float as it is.
    if (scalar) {
      const std::string vector =
          mask.size() == 1 ? value : "vec" + std::to_string(mask.size()) + "(" + value + ")";
      Line(name + (mask.size() == 4 ? "" : "." + mask) + " = " + vector + ";");
      return;
    }
    // The mask on the right picks the same components as the one on the left, so each lands in its
    // own place: "r0.xz = (value).xz", not the value's first two.
    if (mask.size() == 4)
      Line(name + " = " + value + ";");
    else
      Line(name + "." + mask + " = (" + value + ")." + mask + ";");
  }

  // Shared by the comparing if and the comparing break. Both operands are single floats, so the
  // comparison gives the bool that GLSL's if requires.
  std::string Condition(const Instruction& instruction) const {
    return Scalar(instruction.sources[0]) + " " + ComparisonOperator(instruction.controls) + " " +
           Scalar(instruction.sources[1]);
  }

  // A matrix macro: the row's pattern for each of its rows, 0.0 past them.
  std::string Matrix(const Instruction& instruction, const OpcodeRow& row) const {
    // A three-row macro gives "vec4(row 0, row 1, row 2, 0.0)". Filling up to four lets Write
    // apply its mask as for other vectors.
    std::string result = "vec4(";
    for (uint32_t r = 0; r < 4; ++r)
      result += (r > 0 ? ", " : "") +
                (r < row.matrixRows ? Expand(row.glsl, instruction, r) : std::string("0.0"));
    return result + ")";
  }

  std::string Texture(const Instruction& instruction) const {
    // The coordinate is read once as text, with swizzle and modifier applied, and its parts are
    // then picked out by suffix.
    const std::string coordinate = Read(instruction.sources[0]);
    const Source& sampler = instruction.sources[1];
    const std::string name = "shd_sampler" + std::to_string(sampler.reg.number);
    std::string result;
    // The opcode is tested before the controls, since an explicit level of detail is its own
    // instruction. That level, like the bias, travels in w.
    if (instruction.opcode == kTexLdl)
      result = "textureLod(" + name + ", " + coordinate + ".xy, " + coordinate + ".w)";
    else if (instruction.controls == kTexLdProject)
      result = "textureProj(" + name + ", " + coordinate + ".xyw)";
    else if (instruction.controls == kTexLdBias)
      result = "texture(" + name + ", " + coordinate + ".xy, " + coordinate + ".w)";
    else
      result = "texture(" + name + ", " + coordinate + ".xy)";
    // ps_3_0 lets the sampler's swizzle rearrange the result.
    return "(" + result + ")" + SwizzleSuffix(sampler.swizzle);
  }

  // The row's pattern with $a, $b and $c replaced by the sources read; `row` moves $b
  // along a matrix's registers.
  std::string Expand(const char* pattern, const Instruction& instruction, uint32_t row = 0) const {
    // Text put in for a placeholder is not scanned again. With r0 and a negated r1 as sources, "$a
    // + $b" becomes "r0 + (-r1)".
    std::string text;
    for (const char* c = pattern; *c != '\0'; ++c) {
      // Looking one character ahead stays within the string: after a final '$' comes the
      // terminating zero, which lies below 'a', so the '$' is copied as it is.
      if (c[0] != '$' || c[1] < 'a' || c[1] > 'c') {
        text += *c;
        continue;
      }
      const int source = *++c - 'a';
      text += Read(instruction.sources[source], source == 1 ? row : 0);
    }
    return text;
  }

  // The opcode's table row decides the form of the output, and for vector, scalar and matrix forms
  // it also holds the GLSL pattern. The row is used without a null check, so every opcode that
  // gets here must have one in the table.
  void EmitInstruction(const Instruction& instruction) {
    const OpcodeRow& row = *ShaderBytecode::FindOpcode(instruction.opcode);
    const Destination& d = instruction.destination;
    switch (row.emitter) {
      case Emitter::None:
        return;
      case Emitter::Vector:
        return Write(d, Expand(row.glsl, instruction), false);
      case Emitter::Scalar:
        return Write(d, Expand(row.glsl, instruction), true);
      case Emitter::Matrix:
        return Write(d, Matrix(instruction, row), false);
      case Emitter::Texture:
        return Write(d, Texture(instruction), false);
      case Emitter::Discard:
        return Discard(d);
      case Emitter::Loop:
        return OpenLoop(instruction);
      case Emitter::If:
        return OpenIf((instruction.sources[0].modifier == kNot ? "!" : "") +
                      BooleanRegister(instruction.sources[0]));
      case Emitter::IfCompare:
        return OpenIf(Condition(instruction));
      case Emitter::Else:
        // The brace belongs to the level of the if it closes, so the depth drops for this line and
        // rises again for the branch. Loops and ifs must be balanced in the stream, or the depth
        // would drift.
        --depth_;
        Line("} else {");
        ++depth_;
        return;
      case Emitter::EndBlock:
        --depth_;
        return Line("}");
      case Emitter::Break:
        return Line("break;");
      case Emitter::BreakCompare:
        return Line("if (" + Condition(instruction) + ") break;");
    }
  }

  // The matching "}" comes from EndBlock or, for a first branch, from Else.
  void OpenIf(const std::string& condition) {
    Line("if (" + condition + ") {");
    ++depth_;
  }

  // texkill: the pixel goes when a masked component of the register is below 0.
  void Discard(const Destination& d) {
    // A fresh Source has the identity swizzle and no modifier, so Read returns the bare register
    // name.
    Source tested;
    tested.reg = d.reg;
    const std::string mask = MaskLetters(d.writeMask);
    const std::string zero =
        mask.size() == 1 ? "0.0" : "vec" + std::to_string(mask.size()) + "(0.0)";
    // GLSL's lessThan takes vectors only, so a mask of one component needs a plain comparison:
    // "r0.x < 0.0" against "any(lessThan(r0.xyz, vec3(0.0)))".
    Line(mask.size() == 1
             ? "if (" + Read(tested) + "." + mask + " < 0.0) discard;"
             : "if (any(lessThan(" + Read(tested) + "." + mask + ", " + zero + "))) discard;");
  }

  // A boolean constant: the program's own defb, else the device's register.
  std::string BooleanRegister(const Source& source) const {
    // Device booleans are held as ints, so they are compared with 0 to make a bool. The brackets
    // let EmitInstruction put "!" in front of the whole comparison.
    auto found = boolDefinitions_.find(source.reg.number);
    if (found != boolDefinitions_.end()) return found->second ? "true" : "false";
    return "(" + std::string(IsPixel() ? kPixelBooleans : kVertexBooleans) + "[" +
           std::to_string(source.reg.number) + "] != 0)";
  }

  // One component of an integer constant: the program's own defi, else the device's
  // register, clamped to the range Direct3D 9 gives it.
  std::string IntegerComponent(const Source& source, int component, int low, int high) const {
    // The source's swizzle picks which of the four integers stands for the asked component. A
    // program's own value is clamped now and becomes a literal, so 300 in the range 0..255 is
    // written as "255"; a device value is clamped when the shader runs.
    auto found = intDefinitions_.find(source.reg.number);
    if (found != intDefinitions_.end())
      return std::to_string(std::clamp<int32_t>(
          int32_t(found->second.literal[source.swizzle[component]]), low, high));
    return "clamp(" + std::string(IsPixel() ? kPixelIntegers : kVertexIntegers) + "[" +
           std::to_string(source.reg.number) + "]." + kComponents[source.swizzle[component]] +
           ", " + std::to_string(low) + ", " + std::to_string(high) + ")";
  }

  // rep i#, and loop aL, i#: i#.x iterations (0..255), aL starting at i#.y (0..255) and
  // stepping by i#.z (-128..127).
  void OpenLoop(const Instruction& instruction) {
    // loop names aL first and the integer register second; rep has just the integer register.
    const Source& count = instruction.sources[instruction.opcode == kLoop ? 1 : 0];
    // Naming the counter after the depth keeps nested loops from hiding one another's. Loops at
    // the same depth reuse the name in separate scopes.
    const std::string counter = "shd_iteration" + std::to_string(depth_);
    std::string head = "for (int " + counter + " = 0";
    // aL is declared in the for header, so a nested loop gets its own and the outer one returns
    // when it ends. With i0 = (4, 2, 3) the header is "for (int shd_iteration0 = 0, aL = 2;
    // shd_iteration0 < 4; ++shd_iteration0, aL += 3) {", and aL runs through 2, 5, 8, 11.
    if (instruction.opcode == kLoop) head += ", aL = " + IntegerComponent(count, 1, 0, 255);
    head += "; " + counter + " < " + IntegerComponent(count, 0, 0, 255) + "; ++" + counter;
    if (instruction.opcode == kLoop) head += ", aL += " + IntegerComponent(count, 2, -128, 127);
    Line(head + ") {");
    ++depth_;
  }

  // ---- Around the body --------------------------------------------------------------

  std::string Declarations() const {
    // GLSL wants the version directive before anything else, so this stays at the start of the
    // text.
    std::string text = "#version 300 es\nprecision highp float;\nprecision highp int;\n";
    const char* registers = IsPixel() ? kPixelRegisters : kVertexRegisters;
    // GLSL does not allow an array of size zero, so a program that reads no device constants gets
    // no declaration.
    if (registerCount_ > 0)
      text +=
          "uniform vec4 " + std::string(registers) + "[" + std::to_string(registerCount_) + "];\n";
    for (int stage = 0; stage < 16; ++stage)
      if (samplerMask_ & (1u << stage))
        text += "uniform highp sampler2D shd_sampler" + std::to_string(stage) + ";\n";
    // A vertex input's location is its register number, the same number Run reports in
    // glsl.inputs.
    if (!IsPixel()) {
      text += "uniform vec2 " + std::string(kPixelCentreOffset) + ";\n";
      for (const auto& input : vertexInputs_)
        text += "layout(location = " + std::to_string(input.first) + ") in vec4 shd_input" +
                std::to_string(input.first) + ";\n";
      // This exact line is what WithColorInputs searches for. A program without inputs has no use
      // for the mask, so the line is left out.
      if (!vertexInputs_.empty()) text += kNoColorInputs;
      for (const Semantic& semantic : VertexVaryings())
        text += "out vec4 " + Varying(semantic.usage, semantic.index) + ";\n";
    } else {
      // Two input registers may read the same semantic. Going through a map keyed by usage and
      // index declares that varying once, as a second declaration would not compile.
      std::map<Semantic, bool> varyings;
      for (const auto& input : pixelInputs_)
        for (const Semantic& semantic : input.second) varyings[semantic] = true;
      for (const auto& varying : varyings)
        text += "in vec4 " + Varying(varying.first.usage, varying.first.index) + ";\n";
      // Just the colour outputs the program writes are declared, at the location of their number.
      for (uint32_t n = 0; n < 4; ++n)
        if (written_[int(RegisterType::ColorOut)] & (1u << n))
          text += "layout(location = " + std::to_string(n) + ") out vec4 oC" + std::to_string(n) +
                  ";\n";
    }
    const std::string flowCount = "[" + std::to_string(kFlowRegisterCount) + "];\n";
    if (usesIntegers_)
      text +=
          "uniform ivec4 " + std::string(IsPixel() ? kPixelIntegers : kVertexIntegers) + flowCount;
    if (usesBooleans_)
      text +=
          "uniform int " + std::string(IsPixel() ? kPixelBooleans : kVertexBooleans) + flowCount;
    // Comes after the uniform array, because the function's body reads it and GLSL needs the
    // declaration first.
    if (usesRelative_) text += RelativeRead(registers);
    return text;
  }

  // A def's four floats.
  static std::string DefinedValue(const Instruction& def) {
    const uint32_t* l = def.literal;
    return "vec4(" + FloatLiteral(l[0]) + ", " + FloatLiteral(l[1]) + ", " + FloatLiteral(l[2]) +
           ", " + FloatLiteral(l[3]) + ")";
  }

  // Relative reads go through one function that keeps them inside the registers. A vertex
  // program's read of a register it defines reads the definition; a pixel program's reads
  // the device's register, as the real API was measured to (tests/Platform/Win32/WineGameTest.cpp).
  std::string RelativeRead(const char* registers) const {
    // The function stands outside main and cannot see the local c# variables there, so the
    // definitions are repeated in it as literals. Those tests come before the array read, so a
    // defined register wins over the device's.
    std::string text = "vec4 shd_constant(int i) {\n";
    if (!IsPixel())
      for (const auto& definition : floatDefinitions_)
        text += "  if (i == " + std::to_string(definition.first) + ") return " +
                DefinedValue(definition.second) + ";\n";
    // Converting to uint turns a negative index into a very large one, so a single comparison
    // covers both ends: -1 becomes 4294967295 and reads as zero.
    return text + "  return uint(i) < " + std::to_string(registerCount_) + "u ? " + registers +
           "[i] : vec4(0.0);\n}\n";
  }

  // The varyings a vertex program writes: vs_3_0's declared outputs, or the
  // fixed output registers of 2.x that it writes.
  std::vector<Semantic> VertexVaryings() const {
    // Declarations and Epilogue both use this list for 2.x, so what is declared and what is
    // assigned agree. Position 0 and point size are left out because they go to gl_Position and
    // gl_PointSize.
    std::vector<Semantic> varyings;
    if (IsModel3()) {
      for (const auto& output : outputs_)
        for (const Semantic& semantic : output.second)
          if (semantic.usage != kPointSizeUsage &&
              !(semantic.usage == kPositionUsage && semantic.index == 0))
            varyings.push_back(semantic);
      return varyings;
    }
    for (uint32_t n = 0; n < 2; ++n)
      if (written_[int(RegisterType::AttributeOut)] & (1u << n))
        varyings.push_back(Semantic{kColorUsage, n, 0xF});
    for (uint32_t n = 0; n < 8; ++n)
      if (written_[int(RegisterType::Output)] & (1u << n))
        varyings.push_back(Semantic{kTexcoordUsage, n, 0xF});
    // Bit 1 is rasterizer register 1, the fog value; registers 0 and 2 are position and point
    // size.
    if (written_[int(RegisterType::RasterizerOut)] & 2u)
      varyings.push_back(Semantic{kFogUsage, 0, 0xF});
    return varyings;
  }

  // Everything here becomes a local of main, declared before the body uses it.
  std::string Prologue() const {
    std::string text;
    for (const auto& definition : floatDefinitions_)
      text += "  vec4 " + Name(RegisterType::Const, definition.first) + " = " +
              DefinedValue(definition.second) + ";\n";
    // GLSL leaves an unset local undefined, so the temporaries start at zero. Every number up to
    // the highest in use is declared, gaps included.
    for (uint32_t n = 0; n < temps_; ++n)
      text += "  vec4 " + Name(RegisterType::Temp, n) + " = vec4(0.0);\n";
    if (usesAddress_) text += "  ivec4 a0 = ivec4(0);\n";
    if (IsPixel()) return text + PixelInputs();
    // A D3DCOLOR's bytes lie blue, green, red, alpha; the declaration says which inputs
    // are D3DCOLORs, so the device compiles a variant with their bits, where GL folds
    // each select away.
    for (const auto& input : vertexInputs_) {
      const std::string n = std::to_string(input.first);
      // Bit n of the mask stands for input n, so input 2 is tested with 4u. The bytes lie blue
      // first, hence .bgra puts red back in x.
      text += "  vec4 " + Name(RegisterType::Input, input.first) + " = (" + kColorInputs + " & " +
              std::to_string(1u << input.first) + "u) != 0u ? shd_input" + n + ".bgra : shd_input" +
              n + ";\n";
    }
    // The starting value gives defined results for components the program leaves unwritten.
    for (const std::string& name : VertexOutputRegisters())
      text += "  vec4 " + name + " = vec4(0.0, 0.0, 0.0, 1.0);\n";
    return text;
  }

  // Each input register gathers its components from the varyings its dcls name:
  // a varying carries its components from x on, wherever the register has them.
  std::string PixelInputs() const {
    std::string text;
    for (const auto& input : pixelInputs_) {
      // Turns the map's key back into a register: 66 is t2, while 2 is v2.
      const bool texture = input.first >= kTextureInputBase;
      const std::string name =
          texture ? Name(RegisterType::AddressOrTexture, input.first - kTextureInputBase)
                  : Name(RegisterType::Input, input.first);
      text += "  vec4 " + name + " = vec4(0.0, 0.0, 0.0, 1.0);\n";
      for (const Semantic& semantic : input.second) {
        const std::string mask = MaskLetters(semantic.mask);
        // A dcl with mask zw gives "v0.zw = varying.xy". Epilogue packs 3.0 outputs the same way
        // in reverse, so the two stages must keep to one rule.
        text += "  " + name + "." + mask + " = " + Varying(semantic.usage, semantic.index) + "." +
                std::string(kComponents, mask.size()) + ";\n";
      }
    }
    // gl_FragDepth is assigned from this variable at the end. It is a full vec4 so that the body
    // can write it through Write like any other register.
    if (written_[int(RegisterType::DepthOut)])
      text += "  vec4 " + Name(RegisterType::DepthOut, 0) + " = vec4(0.0);\n";
    return text;
  }

  // Names the output registers that need a local variable. Unlike VertexVaryings it includes
  // position and point size, since the body writes those too.
  std::vector<std::string> VertexOutputRegisters() const {
    std::vector<std::string> names;
    if (IsModel3()) {
      for (const auto& output : outputs_) names.push_back(Name(RegisterType::Output, output.first));
      return names;
    }
    const uint32_t rasterizer = written_[int(RegisterType::RasterizerOut)];
    for (uint32_t n = 0; n < 3; ++n)
      if (rasterizer & (1u << n)) names.push_back(Name(RegisterType::RasterizerOut, n));
    for (uint32_t n = 0; n < 2; ++n)
      if (written_[int(RegisterType::AttributeOut)] & (1u << n))
        names.push_back(Name(RegisterType::AttributeOut, n));
    for (uint32_t n = 0; n < 8; ++n)
      if (written_[int(RegisterType::Output)] & (1u << n))
        names.push_back(Name(RegisterType::Output, n));
    return names;
  }

  std::string Epilogue() const {
    // A pixel program's colour outputs are written directly by the body, which leaves just the
    // depth to copy.
    if (IsPixel())
      return written_[int(RegisterType::DepthOut)]
                 ? "  gl_FragDepth = " + Name(RegisterType::DepthOut, 0) + ".x;\n"
                 : "";
    std::string text;
    if (IsModel3()) {
      for (const auto& output : outputs_)
        for (const Semantic& semantic : output.second) {
          const std::string reg = Name(RegisterType::Output, output.first);
          const std::string mask = MaskLetters(semantic.mask);
          // gl_PointSize is one float, so the first component of the declared mask is used.
          if (semantic.usage == kPointSizeUsage)
            text += "  gl_PointSize = " + reg + "." + mask.substr(0, 1) + ";\n";
          else if (!(semantic.usage == kPositionUsage && semantic.index == 0))
            text += "  " + Varying(semantic.usage, semantic.index) + "." +
                    std::string(kComponents, mask.size()) + " = " + reg + "." + mask + ";\n";
        }
    } else {
      // Shader model 2's colour outputs reach the pixel program within 0..1; model 3's
      // outputs and the coordinates are not clamped.
      for (const Semantic& semantic : VertexVaryings()) {
        // Finds the 2.x register behind each varying: colours from the attribute outputs, fog from
        // rasterizer register 1, the rest from the texture coordinate outputs of the same index.
        const std::string reg =
            semantic.usage == kColorUsage
                ? "clamp(" + Name(RegisterType::AttributeOut, semantic.index) + ", 0.0, 1.0)"
            : semantic.usage == kFogUsage ? Name(RegisterType::RasterizerOut, 1)
                                          : Name(RegisterType::Output, semantic.index);
        text += "  " + Varying(semantic.usage, semantic.index) + " = " + reg + ";\n";
      }
      // Bit 2 is rasterizer register 2, the point size.
      if (written_[int(RegisterType::RasterizerOut)] & 4u)
        text += "  gl_PointSize = " + Name(RegisterType::RasterizerOut, 2) + ".x;\n";
    }
    // Direct3D's depth runs 0..w, GL's -w..w; Direct3D's pixel centres lie on integer
    // coordinates, GL's half a pixel further right and down; y is negated, so that
    // GL draws the picture upside down, top row first (BytecodeToGlsl.h).
    const std::string p = positionRegister_;
    // The pixel offset is multiplied by w because GL divides by w afterwards, which leaves the
    // same shift on screen at any distance. For depth, with w = 1, z = 0 becomes -1 and z = 1
    // stays 1.
    text += "  gl_Position = vec4(vec2(" + p + ".x, -" + p + ".y) + " + kPixelCentreOffset + " * " +
            p + ".w, 2.0 * " + p + ".z - " + p + ".w, " + p + ".w);\n";
    return text;
  }

  // ps_2_0's t# sit after the v# among the pixel inputs.
  static constexpr uint32_t kTextureInputBase = 64;

  // A reference, not a copy. It must stay declared ahead of positionRegister_, whose initializer
  // calls Name and so reads it; members are initialized in order of declaration.
  const Program& program_;
  // Whole instructions are kept, keyed by register number, for the sake of their four literals.
  std::map<uint32_t, Instruction> floatDefinitions_, intDefinitions_;
  std::map<uint32_t, bool> boolDefinitions_;
  std::map<uint32_t, Semantic> vertexInputs_;
  std::set<Semantic> inputSemantics_, outputSemantics_;  // each declared once
  // Pixel inputs use the v# number, or kTextureInputBase plus the t# number; outputs use the o#
  // number.
  std::map<uint32_t, std::vector<Semantic>> pixelInputs_, outputs_;
  // One word per register type, with bit n for register n, so a written register's number must be
  // below 32.
  uint32_t written_[kRegisterTypeCount] = {};
  // The first two are counts, one past the highest register in use, and 0 means none; the third
  // has a bit per sampler.
  uint32_t temps_ = 0, registerCount_ = 0, samplerMask_ = 0;
  bool usesRelative_ = false, usesAddress_ = false, usesPosition_ = false, hasPosition_ = false;
  bool usesIntegers_ = false, usesBooleans_ = false;  // the device's i# and b# registers
  std::string positionRegister_ = Name(RegisterType::RasterizerOut, 0);
  std::string body_;
  // Open blocks around the line being written; it sets both the indentation and the names of loop
  // counters.
  int depth_ = 0;
};

}  // namespace

// Returns an empty string on success, else the reason from the parser or the translator, with glsl
// unchanged. The Program lives here for as long as the Translator refers to it.
std::string TranslateBytecode(const void* data, size_t bytes, GlslProgram& glsl) {
  Program program;
  std::string reason = Parse(data, bytes, program);
  if (!reason.empty()) return reason;
  return Translator(program).Run(glsl);
}

// Works on its own copy of the text, so one translation can yield several variants. A mask of 5
// marks inputs 0 and 2 as D3DCOLORs. Start from the translated text each time: once a nonzero mask
// is in place, the line searched for is gone.
std::string WithColorInputs(std::string text, uint32_t mask) {
  const size_t at = text.find(kNoColorInputs);
  // Text without the line, such as a pixel program's, comes back unchanged.
  if (at != std::string::npos)
    text.replace(at, kNoColorInputs.size(),
                 "const uint " + std::string(kColorInputs) + " = " + std::to_string(mask) + "u;\n");
  return text;
}

}  // namespace Direct3D9
