/*
 * Turns the text of a vertex or pixel shader into Direct3D 9 bytecode: one pass over the lines,
 * one sorting of each line into directive, version or instruction. Directives collect constants
 * and samplers with their registers and defaults, while instructions are encoded at once into a
 * token list; the two meet when the program is put together as version, constant table in a
 * comment, code and end token. Opcode numbers, names and bit fields come from ShaderBytecode, so
 * the parsing here holds little more than the grammar. The version line must come before the first
 * instruction, because operand counts depend on it; directives may stand on either side of it. Any
 * mistake ends the run with a SourceError that carries the current line number.
 */
#include "Assembler.h"
#include "ShaderBytecode/ShaderBytecode.h"

#include <cctype>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <map>
#include <optional>
#include <sstream>

namespace ShaderAssembler {
namespace {

using namespace ShaderBytecode::Instructions;

// Token layout, from the driver documentation of Direct3D 9 shader code.
using ShaderBytecode::kEndToken;
using ShaderBytecode::kParameterBit;
using ShaderBytecode::kPredicatedBit;
using ShaderBytecode::kRelativeBit;
// Write mask for all four components, used when a destination is written without one: "r0" means
// the same as "r0.xyzw".
constexpr uint32_t kFullMask = ShaderBytecode::kWriteMaskField.Write(0xF);
constexpr uint32_t kIdentitySwizzle =
    ShaderBytecode::kSwizzleField.Write(ShaderBytecode::kIdentitySwizzle);

using ShaderBytecode::RegisterType;

using ShaderBytecode::ParameterClass;
using ShaderBytecode::RegisterSet;

using ShaderBytecode::OpcodeRow;
using ShaderBytecode::OperandLayout;

// Opcode and operand counts of the instruction being encoded. It is kept apart from the table's
// row because a comparison suffix can replace both the opcode and the counts.
struct OpcodeShape {
  uint32_t opcode;
  int destinations;
  int sources;
};

// texld's spellings with its controls: texldp projects, texldb biases; 0 for others.
uint8_t TexLdControls(const std::string& mnemonic) {
  // The spelling is built from the opcode table's own name for kTex, so the table must hold a row
  // for it: the pointer is used without a test.
  const std::string texld = ShaderBytecode::FindOpcode(kTex)->mnemonic;
  return mnemonic == texld + "p" ? kTexLdProject : mnemonic == texld + "b" ? kTexLdBias : 0;
}

// The comparison a modifier names ("_ge"); 0 for none.
uint8_t ComparisonOf(const std::string& name) {
  // Relies on the comparisons being consecutive numbers above zero, which leaves 0 free to mean
  // that the name is no comparison.
  for (uint8_t comparison = kGreater; comparison <= kLessEqual; ++comparison)
    if (name == ShaderBytecode::ComparisonName(comparison)) return comparison;
  return 0;
}

// The sampler type a name gives ("cube"); 0 for none.
uint32_t SamplerTypeOf(const std::string& name) {
  // The results are the kinds used in instruction tokens. The constant table numbers its sampler
  // types separately, so SamplerDirective translates them.
  for (uint32_t type : {kSampler2d, kSamplerCube, kSamplerVolume})
    if (name == ShaderBytecode::SamplerTypeName(type)) return type;
  return 0;
}

using ShaderBytecode::kRegisterTypeMask;
using ShaderBytecode::RegisterTypeBits;

// Strips '\r' as well as blanks, since getline leaves it at the end of each line of a file with
// CRLF endings. Text made of blanks alone becomes empty, which Run takes as a line to skip.
std::string Trim(const std::string& text) {
  const size_t first = text.find_first_not_of(" \t\r");
  if (first == std::string::npos) return "";
  return text.substr(first, text.find_last_not_of(" \t\r") - first + 1);
}

// Pieces come back trimmed. An empty piece between two separators is kept as an empty string, so
// "r0,,r1" yields three operands and the middle one is then refused as a register instead of
// vanishing.
std::vector<std::string> Split(const std::string& text, char separator) {
  std::vector<std::string> parts;
  std::stringstream stream(text);
  for (std::string part; std::getline(stream, part, separator);) parts.push_back(Trim(part));
  return parts;
}

// Splits at any run of white space. Directives are read this way, so their fields and numbers are
// parted by blanks, not commas.
std::vector<std::string> Words(const std::string& text) {
  std::vector<std::string> words;
  std::istringstream stream(text);
  for (std::string word; stream >> word;) words.push_back(word);
  return words;
}

// compare shortens the range to the text's own length, so a text shorter than the prefix simply
// compares unequal.
bool StartsWith(const std::string& text, const std::string& prefix) {
  return text.compare(0, prefix.size(), prefix) == 0;
}

// Decimal, and the whole text has to be used up: "12" gives 12 while "12x" gives nothing.
// RelativeAddress depends on that to tell an offset from a register name.
std::optional<long> ParseInteger(const std::string& text) {
  if (text.empty()) return std::nullopt;
  char* end = nullptr;
  const long value = std::strtol(text.c_str(), &end, 10);
  if (*end != '\0') return std::nullopt;
  return value;
}

// As strict as ParseInteger about leftovers, so "1.5f" is refused. The finite test turns away
// "inf" and "nan", and also numbers too large for a float, such as 1e99, which strtof returns as
// infinity.
std::optional<float> ParseFloat(const std::string& text) {
  if (text.empty()) return std::nullopt;
  char* end = nullptr;
  const float value = std::strtof(text.c_str(), &end);
  if (*end != '\0' || !std::isfinite(value)) return std::nullopt;
  return value;
}

// Copies the bits without converting the value: 1.0f becomes 0x3F800000.
uint32_t FloatBits(float value) {
  uint32_t bits;
  std::memcpy(&bits, &value, 4);
  return bits;
}

// The index serves both as the two-bit code in a swizzle and as the bit number in a write mask.
// Capitals are not accepted, and -1 marks a character that names no component.
int ComponentIndex(char c) {
  switch (c) {
    case 'x':
    case 'r':
      return 0;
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
      return -1;
  }
}

// One entry of the constant table, for a constant or a sampler. registerCount is the number of
// columns for a column-major matrix and the number of rows otherwise, so a vector, a scalar and a
// sampler each take one register.
struct ConstantDeclaration {
  int line;
  std::string name;
  RegisterSet registerSet;
  uint16_t registerIndex;
  uint16_t registerCount;
  ParameterClass parameterClass;
  uint16_t parameterType;
  uint16_t rows;
  uint16_t columns;
  // Empty means no default was given. Otherwise it holds exactly rows * columns values, and
  // DefaultImage rearranges them into registers.
  std::vector<float> defaults;  // row after row, as written
};

// Holds the state of a single assembly. Nothing is reset between runs, so each source needs its
// own object.
class Assembler {
 public:
  // Reads the source from top to bottom once; whatever a line refers to, such as the constant of a
  // .default, must already have been seen.
  Content::Bytes Run(const std::string& source) {
    std::istringstream lines(source);
    int number = 0;
    for (std::string line; std::getline(lines, line);) {
      line_ = ++number;
      // Cuts the line at the first comment mark of either kind. When a mark is absent, find
      // returns npos, the largest size_t, so min picks the other one, and with neither the whole
      // line stays.
      const std::string text = Trim(line.substr(0, std::min(line.find("//"), line.find(';'))));
      if (text.empty()) continue;
      // Directives are tested before the version, which lets constants be declared above the
      // version line. After that line a second one is treated as an instruction and fails as an
      // unknown mnemonic.
      if (text[0] == '.')
        Directive(text);
      else if (version_ == 0)
        Version(text);
      else
        Instruction(text);
    }
    // Errors found from here on belong to the source as a whole, so they are reported at its last
    // line.
    line_ = number;
    if (version_ == 0) Fail("no version line (vs_3_0, ps_3_0, ...)");
    return Program();
  }

 private:
  // Throws, and is marked noreturn so that functions such as Register may end in a call to it
  // without returning a value.
  [[noreturn]] void Fail(const std::string& message) const { throw SourceError(line_, message); }

  // --- the constant table's directives ---

  void Directive(const std::string& text) {
    const std::vector<std::string> words = Words(text);
    if (words[0] == ".constant")
      ConstantDirective(words);
    else if (words[0] == ".sampler")
      SamplerDirective(words);
    else if (words[0] == ".default")
      DefaultDirective(words);
    else
      Fail("unknown directive '" + words[0] + "'");
  }

  void ConstantDirective(const std::vector<std::string>& words) {
    // row_major counts as a keyword just in the five-word form; with four words the third is read
    // as the type.
    const bool rowMajor = words.size() == 5 && words[2] == "row_major";
    if (words.size() != (rowMajor ? 5u : 4u))
      Fail("expected '.constant <name> [row_major] <type> c<register>'");
    const std::string& type = words[rowMajor ? 3 : 2];
    ConstantDeclaration constant{line_,
                                 words[1],
                                 RegisterSet::Float4,
                                 0,
                                 0,
                                 ParameterClass::Scalar,
                                 ShaderBytecode::kFloatType,
                                 1,
                                 1,
                                 {}};
    // A plain "float" keeps these values and the Scalar class set above, which is why its branch
    // below is empty.
    int rows = 1, columns = 1;
    const auto digit = [&](size_t at) { return type[at] >= '1' && type[at] <= '4'; };
    // The size is tested before digit is called, so the indices 5 to 7 stay inside the string.
    if (type == "float") {
    } else if (StartsWith(type, "float") && type.size() == 8 && digit(5) && type[6] == 'x' &&
               digit(7)) {
      constant.parameterClass =
          rowMajor ? ParameterClass::MatrixRows : ParameterClass::MatrixColumns;
      rows = type[5] - '0';
      columns = type[7] - '0';
    } else if (StartsWith(type, "float") && type.size() == 6 && digit(5)) {
      constant.parameterClass = ParameterClass::Vector;
      columns = type[5] - '0';
    } else {
      Fail("unknown constant type '" + type + "' (float, float2 .. float4, float<R>x<C>)");
    }
    if (rowMajor && constant.parameterClass != ParameterClass::MatrixRows)
      Fail("row_major is for matrices");
    constant.rows = uint16_t(rows);
    constant.columns = uint16_t(columns);
    // A column-major matrix stores one column per register, a row-major one stores one row.
    // float4x3 therefore takes 3 registers by default and 4 with row_major.
    constant.registerCount =
        uint16_t(constant.parameterClass == ParameterClass::MatrixColumns ? columns : rows);
    // The last register allowed depends on the size, so that the whole constant fits in c0 to
    // c255: a float4x4 may start at c252 at the latest.
    constant.registerIndex = RegisterOperand(words.back(), 'c', 256 - constant.registerCount);
    Declare(constant);
  }

  void SamplerDirective(const std::vector<std::string>& words) {
    if (words.size() != 3 && words.size() != 4)
      Fail("expected '.sampler <name> s<stage> [2d|cube|volume]'");
    // 2d is the type when the directive names none.
    uint16_t type = ShaderBytecode::kSampler2dType;
    if (words.size() == 4) {
      const uint32_t kind = SamplerTypeOf(words[3]);
      if (kind == 0) Fail("a sampler is 2d, cube or volume");
      type = kind == kSamplerCube     ? ShaderBytecode::kSamplerCubeType
             : kind == kSamplerVolume ? ShaderBytecode::kSampler3dType
                                      : ShaderBytecode::kSampler2dType;
    }
    Declare({line_,
             words[1],
             RegisterSet::Sampler,
             RegisterOperand(words[2], 's', 15),
             1,
             ParameterClass::Object,
             type,
             1,
             1,
             {}});
  }

  // Attaches numbers to a constant that has already been declared, so the .constant line has to
  // come first. The count must match its shape exactly: a float4x3 takes 12 numbers, written row
  // after row whichever way the matrix is stored.
  void DefaultDirective(const std::vector<std::string>& words) {
    if (words.size() < 3) Fail("expected '.default <name> <number> ...'");
    std::vector<float> values;
    for (size_t i = 2; i < words.size(); ++i) {
      const auto value = ParseFloat(words[i]);
      if (!value) Fail("'" + words[i] + "' is not a number");
      values.push_back(*value);
    }
    for (ConstantDeclaration& constant : constants_) {
      if (constant.name != words[1]) continue;
      if (constant.registerSet != RegisterSet::Float4) Fail("a sampler has no default");
      if (!constant.defaults.empty()) Fail("'" + words[1] + "' has a default already");
      if (values.size() != size_t(constant.rows) * constant.columns)
        Fail("'" + words[1] + "' takes " + std::to_string(constant.rows * constant.columns) +
             " numbers");
      constant.defaults = values;
      return;
    }
    Fail("a default for '" + words[1] + "', which no .constant above declares");
  }

  // "c12" with register letter `letter`, up to `last`.
  uint16_t RegisterOperand(const std::string& text, char letter, int last) {
    const auto number = ParseInteger(text.substr(1));
    if (text.empty() || text[0] != letter || !number || *number < 0 || *number > last)
      Fail("'" + text + "' is not a register " + letter + "0 .. " + letter + std::to_string(last));
    return uint16_t(*number);
  }

  // Adds a constant or sampler once its name is seen to be usable and unique and its registers are
  // free. Later steps rely on this and do not check again.
  void Declare(const ConstantDeclaration& constant) {
    if (constant.name.empty() ||
        !(std::isalpha(uint8_t(constant.name[0])) || constant.name[0] == '_'))
      Fail("'" + constant.name + "' is not a name");
    for (const ConstantDeclaration& other : constants_) {
      if (other.name == constant.name) Fail("'" + constant.name + "' is declared twice");
      // Two half-open ranges overlap when each starts before the other ends. With a float4x4 at
      // c0, a float at c3 clashes (3 < 0 + 4), but one at c4 does not (4 < 4 is false). Sets are
      // compared first, so c0 and s0 can coexist.
      const bool overlap = other.registerSet == constant.registerSet &&
                           other.registerIndex < constant.registerIndex + constant.registerCount &&
                           constant.registerIndex < other.registerIndex + other.registerCount;
      if (overlap) Fail("'" + constant.name + "' shares registers with '" + other.name + "'");
    }
    constants_.push_back(constant);
  }

  // --- the token stream ---

  void Version(const std::string& text) {
    int major = 0, minor = 0;
    char kind[3] = {};
    // sscanf alone would accept trailing text or a number such as "03". Rebuilding the line from
    // the parsed parts and comparing it with the original rules those out.
    if (std::sscanf(text.c_str(), "%2[vsp]_%d_%d", kind, &major, &minor) != 3 ||
        (std::strcmp(kind, "vs") != 0 && std::strcmp(kind, "ps") != 0) ||
        text != std::string(kind) + "_" + std::to_string(major) + "_" + std::to_string(minor) ||
        major < 2 || major > 3 || minor != 0)
      Fail("expected a version line vs_2_0, vs_3_0, ps_2_0 or ps_3_0 before any instruction");
    isPixel_ = kind[0] == 'p';
    // The major number is at least 2, so the result is never zero and version_ == 0 can stand for
    // "no version line yet".
    version_ = ShaderBytecode::kVersionKindField.Write(isPixel_ ? ShaderBytecode::kPixelVersion
                                                                : ShaderBytecode::kVertexVersion) |
               ShaderBytecode::kMajorField.Write(uint32_t(major)) |
               ShaderBytecode::kMinorField.Write(uint32_t(minor));
    target_ = text;
  }

  // Encodes one instruction line: an optional predicate, then the mnemonic with its '_' modifiers,
  // then operands separated by commas. Declarations and definitions branch off early, because
  // their names and operands follow other rules.
  void Instruction(const std::string& text) {
    std::string rest = text;
    std::vector<uint32_t> predicate;
    if (rest[0] == '(') {
      const size_t close = rest.find(')');
      if (close == std::string::npos) Fail("a predicate is written (p0) or (!p0.x)");
      // Source returns a single token, so a predicate with a relative address is refused here.
      predicate.push_back(Source(rest.substr(1, close - 1)));
      rest = Trim(rest.substr(close + 1));
      if (rest.empty()) Fail("a predicate with no instruction after it");
    }
    const size_t space = rest.find_first_of(" \t");
    const std::string mnemonic = rest.substr(0, space);
    const std::vector<std::string> operands =
        space == std::string::npos ? std::vector<std::string>{} : Split(rest.substr(space), ',');
    const std::vector<std::string> parts = Split(mnemonic, '_');
    const std::string& base = parts[0];
    // texldp and texldb have no opcode of their own. They are looked up under the plain texld
    // name, and the control value found here goes into the instruction token.
    const uint8_t texLdControls = TexLdControls(base);
    const OpcodeRow* row = ShaderBytecode::FindMnemonic(
        texLdControls ? ShaderBytecode::FindOpcode(kTex)->mnemonic : base);
    if (row == nullptr) Fail("unknown instruction '" + base + "'");
    // The whole mnemonic is handed over, since in a declaration the part after '_' is a usage or
    // sampler type and not a modifier.
    if (row->layout == OperandLayout::Declaration) return Declaration(mnemonic, operands);
    if (row->layout != OperandLayout::Plain) {
      if (parts.size() > 1) Fail("unknown modifier '_" + parts[1] + "' on '" + base + "'");
      return Definition(*row, operands);
    }
    // These opcodes may carry a comparison suffix. The test for control == 0 in the loop lets in
    // one comparison at most, so "if_gt_lt" is an unknown modifier.
    const bool compares = row->opcode == kIf || row->opcode == kBreak || row->opcode == kSetp;
    uint32_t control = texLdControls, resultModifier = 0;
    for (size_t i = 1; i < parts.size(); ++i) {
      const std::string& part = parts[i];
      if (part == "sat") {
        resultModifier |= ShaderBytecode::kSaturate;
      } else if (part == "pp") {
        resultModifier |= ShaderBytecode::kPartialPrecision;
      } else if (part == "centroid") {
        resultModifier |= ShaderBytecode::kCentroid;
      } else if (compares && control == 0 && ComparisonOf(part) != 0) {
        control = ComparisonOf(part);
      } else {
        Fail("unknown modifier '_" + part + "' on '" + base + "'");
      }
    }
    // The number of sources can depend on the shader's major version, which is taken from bits 8
    // to 15 of the version token.
    OpcodeShape shape{row->opcode, row->destinations,
                      ShaderBytecode::SourceCount(row->opcode, uint8_t(version_ >> 8 & 0xFF))};
    // A comparison turns if and break into separate opcodes with two sources: "if_gt r0.x, r1.x"
    // is written as kIfc, while a bare "if" keeps its own row.
    if (control != 0 && row->opcode == kIf) shape = {kIfc, 0, 2};
    if (control != 0 && row->opcode == kBreak) shape = {kBreakc, 0, 2};
    if (row->opcode == kSetp && control == 0)
      Fail("setp takes a comparison: setp_gt, setp_eq, ...");
    if (int(operands.size()) != shape.destinations + shape.sources)
      Fail("'" + base + "' takes " + std::to_string(shape.destinations + shape.sources) +
           " operands");
    if (resultModifier != 0 && shape.destinations == 0)
      Fail("'" + base + "' writes no register to modify");

    // Token order is fixed: destination, then predicate, then sources. The predicate is read first
    // from the text, so it waits in its own vector until the destination is in place; without a
    // destination it comes first.
    std::vector<uint32_t> parameters;
    size_t next = 0;
    if (shape.destinations == 1)
      parameters.push_back(Destination(operands[next++], resultModifier));
    parameters.insert(parameters.end(), predicate.begin(), predicate.end());
    for (; next < operands.size(); ++next) {
      // One operand may yield two tokens, the register and its relative address, and both must
      // stay together.
      const std::vector<uint32_t> source = SourceTokens(operands[next]);
      parameters.insert(parameters.end(), source.begin(), source.end());
    }
    Emit(shape.opcode | ShaderBytecode::kControlsField.Write(control) |
             (predicate.empty() ? 0 : kPredicatedBit),
         parameters);
  }

  // Appends an instruction and fills in its length, the number of tokens that follow it. "add r0,
  // r1, c[a0.x + 3]" has a destination, two sources and an address token, so its length is 4.
  // Callers must leave the length field empty.
  void Emit(uint32_t instruction, const std::vector<uint32_t>& parameters) {
    tokens_.push_back(instruction |
                      ShaderBytecode::kLengthField.Write(uint32_t(parameters.size())));
    tokens_.insert(tokens_.end(), parameters.begin(), parameters.end());
  }

  // dcl_<usage>[index] v|o register, or dcl_<2d|cube|volume> s register.
  void Declaration(const std::string& mnemonic, const std::vector<std::string>& operands) {
    if (operands.size() != 1) Fail("a declaration names one register");
    uint32_t declared = kParameterBit;
    const std::string what = mnemonic.size() > 4 ? mnemonic.substr(4) : "";
    if (mnemonic.size() > 3 && mnemonic[3] != '_') Fail("unknown instruction '" + mnemonic + "'");
    // Sampler types are tried before usages, because "2d" starts with a digit and would otherwise
    // be split into an empty usage and an index.
    if (SamplerTypeOf(what) != 0) {
      declared |= ShaderBytecode::kSamplerTypeField.Write(SamplerTypeOf(what));
    } else if (!what.empty()) {
      // Splits the usage from its index at the first digit: "texcoord3" becomes "texcoord" and 3.
      // Without digits the index is 0.
      size_t digits = what.find_first_of("0123456789");
      const std::string usage = what.substr(0, digits);
      uint32_t usageNumber = 0;
      if (!ShaderBytecode::FindUsage(usage, usageNumber))
        Fail("unknown declaration '" + mnemonic + "'");
      uint32_t index = 0;
      if (digits != std::string::npos) {
        const auto number = ParseInteger(what.substr(digits));
        if (!number || *number < 0 || *number > 15) Fail("a usage index is 0 to 15");
        index = uint32_t(*number);
      }
      declared |= ShaderBytecode::kUsageField.Write(usageNumber) |
                  ShaderBytecode::kUsageIndexField.Write(index);
    }
    // The usage or sampler type token goes before the register being declared.
    Emit(kDcl, {declared, Destination(operands[0], 0)});
  }

  // def c#, four values; defi i#, four integers; defb b#, true or false.
  void Definition(const OpcodeRow& row, const std::vector<std::string>& operands) {
    const bool isBool = row.layout == OperandLayout::BoolDefinition;
    const std::string mnemonic = row.mnemonic;
    if (operands.size() != (isBool ? 2u : 5u))
      Fail("'" + mnemonic + "' takes a register and " + (isBool ? "true or false" : "4 values"));
    // Destination supplies the full write mask when the register is written without one.
    std::vector<uint32_t> parameters = {Destination(operands[0], 0)};
    const RegisterType expected = row.opcode == kDef ? RegisterType::Const
                                  : isBool           ? RegisterType::ConstBool
                                                     : RegisterType::ConstInt;
    // Compares the register type alone, leaving out number and mask, so "def i0" fails whatever
    // its values are.
    if ((parameters[0] & kRegisterTypeMask) != RegisterTypeBits(expected))
      Fail("'" + mnemonic + "' defines a " +
           (isBool               ? "b"
            : row.opcode == kDef ? "c"
                                 : "i") +
           " register");
    for (size_t i = 1; i < operands.size(); ++i) {
      if (isBool) {
        if (operands[i] != "true" && operands[i] != "false")
          Fail(mnemonic + " takes true or false");
        parameters.push_back(operands[i] == "true" ? 1 : 0);
      } else if (row.opcode == kDefi) {
        const auto value = ParseInteger(operands[i]);
        if (!value) Fail("'" + operands[i] + "' is not an integer");
        // Negative numbers keep their two's complement bits: -1 is stored as 0xFFFFFFFF.
        parameters.push_back(uint32_t(int32_t(*value)));
      } else {
        const auto value = ParseFloat(operands[i]);
        if (!value) Fail("'" + operands[i] + "' is not a number");
        parameters.push_back(FloatBits(*value));
      }
    }
    Emit(row.opcode, parameters);
  }

  // The register's type and number; `rest` receives what follows its name.
  uint32_t Register(const std::string& text, std::string& rest, std::vector<uint32_t>& relative) {
    // Tries the table's names in turn. A row whose prefix matches but whose remainder does not fit
    // is passed over, so that another name beginning with the same letters still gets its chance.
    for (const ShaderBytecode::RegisterNameRow& name : ShaderBytecode::RegisterNames()) {
      if (!StartsWith(text, name.prefix)) continue;
      size_t at = std::strlen(name.prefix);
      long number = name.fixedNumber;
      if (name.fixedNumber < 0) {
        size_t end = at;
        while (end < text.size() && std::isdigit(uint8_t(text[end]))) ++end;
        // A numbered register needs digits or an opening bracket after its prefix. "c[a0.x + 3]"
        // has no digits, so it starts from 0 and gets its 3 from the bracket.
        if (end == at && (end >= text.size() || text[end] != '[')) continue;
        number = end == at ? 0 : std::strtol(text.substr(at, end - at).c_str(), nullptr, 10);
        at = end;
      } else if (at < text.size() && std::isalnum(uint8_t(text[at]))) {
        // The name goes on with a letter or digit, so it is a longer word than this row's.
        continue;
      }
      if (at < text.size() && text[at] == '[') {
        const size_t close = text.find(']', at);
        if (close == std::string::npos) Fail("'" + text + "' lacks its ']'");
        // Plain numbers in the brackets are folded into the register number: "c4[a0.x + 3]" refers
        // to register 7 plus a0.x.
        number += RelativeAddress(text.substr(at + 1, close - at - 1), relative);
        at = close + 1;
      }
      if (number < 0 || number > 2047) Fail("register number out of range in '" + text + "'");
      rest = text.substr(at);
      // The relative bit announces that an address token follows. It depends on whether one was
      // found, so "c[5]" encodes just like "c5".
      return RegisterTypeBits(name.type) | uint32_t(number) | (relative.empty() ? 0 : kRelativeBit);
    }
    Fail("unknown register '" + text + "'");
  }

  // "a0.x + 3" or "aL": the address token, and the offset it adds.
  long RelativeAddress(const std::string& text, std::vector<uint32_t>& relative) {
    long offset = 0;
    // Terms may come in any order and numbers add up, but just one of them may be an address
    // register.
    for (const std::string& term : Split(text, '+')) {
      if (const auto number = ParseInteger(term)) {
        offset += *number;
        continue;
      }
      std::string rest;
      std::vector<uint32_t> none;
      const uint32_t address = Register(term, rest, none);
      const bool isAddress =
          (address & kRegisterTypeMask) == RegisterTypeBits(RegisterType::AddressOrTexture) ||
          (address & kRegisterTypeMask) == RegisterTypeBits(RegisterType::Loop);
      // `none` catches an address that is itself indexed, and a filled `relative` catches a second
      // address.
      if (!isAddress || !relative.empty() || !none.empty())
        Fail("a relative address is a0.<component> or aL, plus a number");
      // With nothing after the register the component is x, which suits aL as it is written
      // without one.
      const int component = rest.size() == 2 && rest[0] == '.' ? ComponentIndex(rest[1]) : 0;
      if (component < 0 || (!rest.empty() && rest.size() != 2))
        Fail("a relative address reads one component of a0");
      relative.push_back(
          kParameterBit | (address & ~kRelativeBit) |
          ShaderBytecode::kSwizzleField.Write(uint32_t(component) * 0x55));  // replicated
    }
    return offset;
  }

  // Encodes the register an instruction writes, with its mask and result modifiers such as _sat.
  uint32_t Destination(const std::string& text, uint32_t resultModifier) {
    std::string rest;
    std::vector<uint32_t> relative;
    uint32_t token = kParameterBit | Register(text, rest, relative) |
                     ShaderBytecode::kResultModifiersField.Write(resultModifier);
    if (!relative.empty()) Fail("a destination is not relatively addressed here");
    if (rest.empty()) return token | kFullMask;
    if (rest[0] != '.' || rest.size() < 2 || rest.size() > 5)
      Fail("bad write mask in '" + text + "'");
    uint32_t mask = 0;
    int previous = -1;
    for (size_t i = 1; i < rest.size(); ++i) {
      const int component = ComponentIndex(rest[i]);
      // Components must come in rising order and without repeats: ".xz" gives mask 0b0101, ".zx"
      // is refused. Since previous starts at -1, this test also catches the -1 of an unknown
      // letter.
      if (component <= previous) Fail("bad write mask in '" + text + "'");
      mask |= 1u << component;
      previous = component;
    }
    return token | ShaderBytecode::kWriteMaskField.Write(mask);
  }

  uint32_t Source(const std::string& text) {
    const std::vector<uint32_t> tokens = SourceTokens(text);
    if (tokens.size() != 1) Fail("'" + text + "' cannot be relatively addressed here");
    return tokens[0];
  }

  // The source token, followed by its relative-address token if it has one.
  std::vector<uint32_t> SourceTokens(const std::string& operand) {
    std::string text = operand;
    uint32_t modifier = kNone;
    bool negate = false;
    // The minus is only remembered here, because its encoding depends on the modifier that is
    // found further on.
    if (StartsWith(text, "-")) negate = true, text = Trim(text.substr(1));
    if (StartsWith(text, "!")) modifier = kNot, text = Trim(text.substr(1));
    if (StartsWith(text, "1-")) modifier = kComplement, text = Trim(text.substr(2));
    std::string rest;
    std::vector<uint32_t> relative;
    uint32_t token = kParameterBit | Register(text, rest, relative);
    uint32_t swizzle = kIdentitySwizzle;
    // Takes the swizzle and the modifier in either order, so "r0.xyz_bx2" and "r0_bx2.xyz" give
    // the same token.
    while (!rest.empty()) {
      if (rest[0] == '.') {
        size_t end = rest.find('_');
        if (end == std::string::npos) end = rest.size();
        swizzle = Swizzle(rest.substr(1, end - 1), operand);
        rest = rest.substr(end);
      } else if (rest[0] == '_') {
        size_t end = rest.find_first_of("._", 1);
        if (end == std::string::npos) end = rest.size();
        const std::string name = rest.substr(1, end - 1);
        static const std::map<std::string, uint32_t> kModifiers = {
            {"bias", kBias},    {"bx2", kSign},     {"x2", kTimes2},    {"dz", kDivideByZ},
            {"db", kDivideByZ}, {"dw", kDivideByW}, {"da", kDivideByW}, {"abs", kAbsolute}};
        const auto found = kModifiers.find(name);
        // A source has room for one modifier, so a suffix is refused if "!", "1-" or an earlier
        // suffix has already set it.
        if (found == kModifiers.end() || modifier != 0)
          Fail("bad source modifier in '" + operand + "'");
        modifier = found->second;
        rest = rest.substr(end);
      } else {
        Fail("cannot read '" + operand + "'");
      }
    }
    if (negate) {
      // The negated forms: NEG, BIASNEG, SIGNNEG, X2NEG, ABSNEG.
      static const std::map<uint32_t, uint32_t> kNegated = {{kNone, kNegate},
                                                            {kBias, kBiasNegate},
                                                            {kSign, kSignNegate},
                                                            {kTimes2, kTimes2Negate},
                                                            {kAbsolute, kAbsoluteNegate}};
      // Negation is no separate bit but a different modifier number, and not each modifier has a
      // negated partner: "-1-r0" and "-r0_dz" fail here.
      const auto found = kNegated.find(modifier);
      if (found == kNegated.end()) Fail("'" + operand + "' cannot be negated");
      modifier = found->second;
    }
    std::vector<uint32_t> tokens = {token | swizzle |
                                    ShaderBytecode::kSourceModifierField.Write(modifier)};
    tokens.insert(tokens.end(), relative.begin(), relative.end());
    return tokens;
  }

  // One to four components; fewer than four repeat the last.
  uint32_t Swizzle(const std::string& text, const std::string& operand) {
    if (text.empty() || text.size() > 4) Fail("bad swizzle in '" + operand + "'");
    uint32_t swizzle = 0;
    for (size_t i = 0; i < 4; ++i) {
      // The index stops at the last letter given, which repeats it: ".xy" reads as x, y, y, y and
      // encodes as 0x54, ".w" as 0xFF.
      const int component = ComponentIndex(text[std::min(i, text.size() - 1)]);
      if (component < 0) Fail("bad swizzle in '" + operand + "'");
      swizzle |= uint32_t(component) << (2 * i);
    }
    return ShaderBytecode::kSwizzleField.Write(swizzle);
  }

  // --- the file ---

  // The constant table, laid out as D3DXSHADER_CONSTANTTABLE (7 DWORDs), its
  // D3DXSHADER_CONSTANTINFO array (5 DWORDs each), then per constant its name, its
  // D3DXSHADER_TYPEINFO (4 DWORDs) and its default's register image, then the target and
  // creator strings. Offsets count from the table's first byte, after the "CTAB" mark.
  Content::Bytes ConstantTable() const {
    constexpr uint32_t kHeaderSize = ShaderBytecode::kTableHeaderSize;
    constexpr uint32_t kInfoSize = ShaderBytecode::kConstantInfoSize;
    Content::Bytes trailing;
    uint32_t offset = kHeaderSize + kInfoSize * uint32_t(constants_.size());
    // Appends a block, pads it to whole DWORDs and returns the offset where it starts. With two
    // constants the first block lies at 28 + 2 * 20 = 68; a name of 5 letters and its zero byte
    // fill 8 bytes with padding, so the next block starts at 76.
    auto place = [&](const Content::Bytes& bytes) {
      const uint32_t at = offset;
      trailing.insert(trailing.end(), bytes.begin(), bytes.end());
      while (trailing.size() % 4) trailing.push_back(0);
      offset = kHeaderSize + kInfoSize * uint32_t(constants_.size()) + uint32_t(trailing.size());
      return at;
    };
    auto text = [](const std::string& s) {
      // The extra byte is the terminating zero, which readers of the table need to find the end of
      // the string.
      return Content::Bytes(s.c_str(), s.c_str() + s.size() + 1);
    };

    Content::ByteWriter infos;
    for (const ConstantDeclaration& c : constants_) {
      const uint32_t name = place(text(c.name));
      Content::ByteWriter type;
      type.U16(uint16_t(c.parameterClass));
      type.U16(c.parameterType);
      type.U16(c.rows);
      type.U16(c.columns);
      type.U16(1);  // elements
      type.U16(0);  // structure members
      type.U32(0);  // member information
      const uint32_t typeInfo = place(type.Data());
      // Offset 0 stands for no default; a real one cannot be 0, since the header lies there.
      uint32_t defaultValue = 0;
      if (!c.defaults.empty()) defaultValue = place(DefaultImage(c));
      infos.U32(name);
      infos.U16(uint16_t(c.registerSet));
      infos.U16(c.registerIndex);
      infos.U16(c.registerCount);
      infos.U16(0);
      infos.U32(typeInfo);
      infos.U32(defaultValue);
    }
    const uint32_t target = place(text(target_));
    const uint32_t creator = place(text("quillon shader assembler"));

    // The header is written last, as it needs the offsets of the target and creator strings, which
    // are known once all constants have been placed.
    Content::ByteWriter table;
    table.U32(kHeaderSize);
    table.U32(creator);
    table.U32(version_);
    table.U32(uint32_t(constants_.size()));
    table.U32(kHeaderSize);  // the constant information follows the header
    table.U32(0);            // flags
    table.U32(target);
    Content::Bytes bytes = table.Take();
    bytes.insert(bytes.end(), infos.Data().begin(), infos.Data().end());
    bytes.insert(bytes.end(), trailing.begin(), trailing.end());
    return bytes;
  }

  // The registers the default fills, 4 floats each, as SetDefaults writes them.
  static Content::Bytes DefaultImage(const ConstantDeclaration& c) {
    // Components without a value stay zero: a float3 default fills x, y and z and leaves w at 0.
    std::vector<float> registers(size_t(c.registerCount) * 4, 0.0f);
    for (size_t row = 0; row < c.rows; ++row)
      for (size_t column = 0; column < c.columns; ++column) {
        const float value = c.defaults[row * c.columns + column];
        // Column-major matrices are transposed on the way. In a float4x3, row 1, column 2 is value
        // 1 * 3 + 2 = 5 as written and lands at 2 * 4 + 1 = 9, the y component of the third
        // register.
        if (c.parameterClass == ParameterClass::MatrixColumns)
          registers[column * 4 + row] = value;
        else
          registers[row * 4 + column] = value;
      }
    Content::ByteWriter image;
    for (float value : registers) image.F32(value);
    return image.Take();
  }

  Content::Bytes Program() const {
    const Content::Bytes table = ConstantTable();
    Content::ByteWriter file;
    file.U32(version_);
    // The comment's length is in DWORDs and includes the mark, hence the 1. The division leaves no
    // remainder because each block of the table is padded to 4 bytes.
    file.U32(kComment | ShaderBytecode::kCommentLengthField.Write(uint32_t(1 + table.size() / 4)));
    file.U32(ShaderBytecode::kConstantTableMark);
    Content::Bytes bytes = file.Take();
    bytes.insert(bytes.end(), table.begin(), table.end());
    Content::ByteWriter code;
    for (uint32_t token : tokens_) code.U32(token);
    // The end token carries no length and closes the program after the last instruction.
    code.U32(kEndToken);
    bytes.insert(bytes.end(), code.Data().begin(), code.Data().end());
    return bytes;
  }

  // Number of the source line being read, counted from 1, for the errors raised by Fail.
  int line_ = 0;
  uint32_t version_ = 0;
  bool isPixel_ = false;
  std::string target_;
  // Finished instruction tokens in source order, without the version and end tokens that Program
  // adds.
  std::vector<uint32_t> tokens_;
  // In order of declaration, which is also their order in the constant table.
  std::vector<ConstantDeclaration> constants_;
};

}  // namespace

// A new Assembler for each call keeps one source's constants and tokens out of the next. Errors
// reach the caller as SourceError.
Content::Bytes Assemble(const std::string& source) { return Assembler().Run(source); }

}  // namespace ShaderAssembler
