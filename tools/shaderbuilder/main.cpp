// The shader builder: turns a shader source of data/shaders/ into a .shd program
// file (Platform/Direct3D9/ProgramFile.h).
//
//   shaderbuilder <source.vert|source.frag> <output.shd> <glslangValidator>
//
// A source is GLSL ES 3.00 (its own #version line may be left out) with two
// declarations the builder rewrites, each on one line of its own:
//   uniform <float|vec2|vec3|vec4|mat4|sampler2D> <name> [= <default>];
//       A constant of the program's table. The builder gives registers (or a
//       sampler stage) only to constants the body uses, in declaration order; the
//       default is a number or a constructor of numbers, e.g. vec3(1.0, 1.0, 1.0).
//       A mat4 reads as the matrix whose rows are the D3DX matrix's rows
//       transposed into columns, so `m * v` transforms a column vector as the
//       row vector v x M would be.
//   in <type> <name> : <USAGE>[index];      (vertex programs)
//       A vertex input by declaration usage (POSITION, COLOR, TEXCOORD, NORMAL,
//       TANGENT, BINORMAL, ...). A COLOR input is a vec4 that arrives as red,
//       green, blue, alpha from a D3DCOLOR.
// Vertex programs write gl_Position with Direct3D's depth range (0..w); the builder
// adds the remapping to OpenGL's. The result is checked with glslangValidator, and
// any error is reported as "<source>:<line>:<column>: error: <message>" with a
// failing exit status, so the build stops on a bad shader.
#include "Platform/Direct3D9/ProgramFile.h"

#include <unistd.h>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iostream>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

using namespace Direct3D9;

namespace {

// Thrown by SourceParser and Build at the first fault and caught in main, which prints it. Line
// and column both count from 1.
struct BuildError {
  int line;
  int column;
  std::string message;
};

// The line counts from 1 and lets Build overwrite the declaration in place. An empty defaults list
// means the source gave no default.
struct UniformDeclaration {
  int line;
  std::string type;
  std::string name;
  std::vector<float> defaults;
};

// The usageIndex is 0 when the source leaves the digits out, so COLOR and COLOR0 mean the same
// input.
struct InputDeclaration {
  int line;
  std::string type;
  std::string name;
  uint32_t usage;
  uint32_t usageIndex;
};

// The rows are also the number of registers Build reserves: a mat4 takes four, while a float still
// takes a whole one. A sampler takes a stage from a separate count instead.
struct Shape {
  uint32_t rows;
  uint32_t columns;
  bool isSampler;
};

// A uniform of a type not listed here is refused. RegisterRead relies on these shapes: one row or
// four, and at most four columns.
const std::map<std::string, Shape> kShapes = {
    {"float", {1, 1, false}}, {"vec2", {1, 2, false}}, {"vec3", {1, 3, false}},
    {"vec4", {1, 4, false}},  {"mat4", {4, 4, false}}, {"sampler2D", {1, 1, true}},
};

// The numbers are those of Direct3D's D3DDECLUSAGE. They are stored in the program's input
// records, so they must not be renumbered.
const std::map<std::string, uint32_t> kUsages = {
    {"POSITION", 0},   {"BLENDWEIGHT", 1}, {"BLENDINDICES", 2}, {"NORMAL", 3},
    {"PSIZE", 4},      {"TEXCOORD", 5},    {"TANGENT", 6},      {"BINORMAL", 7},
    {"TESSFACTOR", 8}, {"POSITIONT", 9},   {"COLOR", 10},
};
// Must stay equal to the COLOR entry above, since both the vec4 check and the channel swap compare
// against it.
constexpr uint32_t kColorUsage = 10;

// Source line n ends up at index n - 1, and Build and Validate count on that. A newline at the
// very end adds no extra empty line.
std::vector<std::string> SplitLines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream stream(text);
  for (std::string line; std::getline(stream, line);) lines.push_back(line);
  return lines;
}

// Finds the first occurrence and counts from 1: for "uniform vec3 tint;" the word "vec3" is at
// index 8, so the column is 9. A word that is not there gives column 1.
int ColumnOf(const std::string& line, const std::string& word) {
  const size_t at = line.find(word);
  return at == std::string::npos ? 1 : int(at) + 1;
}

// Numbers of a default: "1.0" or "vec3(1.0, 0.5, 0.5)".
bool ParseDefault(const std::string& text, const Shape& shape, std::vector<float>& values) {
  // Accepts "1", "1.", ".5" and "-2e3" but not a suffix as in "1.0f", because the whole item has
  // to match.
  static const std::regex number(R"([-+]?(\d+\.?\d*|\.\d+)([eE][-+]?\d+)?)");
  std::string inner = text;
  // With a parenthesis, what lies between it and the closing one is the list; without one, the
  // whole text is a list of one number.
  const size_t open = text.find('(');
  if (open != std::string::npos) {
    if (text.back() != ')') return false;
    inner = text.substr(open + 1, text.size() - open - 2);
  }
  std::stringstream stream(inner);
  for (std::string item; std::getline(stream, item, ',');) {
    item = std::regex_replace(item, std::regex(R"(^\s+|\s+$)"), "");
    if (!std::regex_match(item, number)) return false;
    values.push_back(std::strtof(item.c_str(), nullptr));
  }
  // A vec3 needs 3 numbers and a mat4 16. Two numbers for a vec3 return false, and so does an
  // empty text, because no item was read from it.
  const size_t count = size_t(shape.rows) * shape.columns;
  if (values.size() == 1 && count > 1) values.assign(count, values[0]);
  return values.size() == count;
}

// Gathers declarations in source order, which Build depends on: registers and sampler stages are
// handed out in the order of uniforms_.
class SourceParser {
 public:
  explicit SourceParser(ProgramKind kind) : kind_(kind) {}

  // Reads one line; true when it was a declaration the builder rewrites.
  bool ParseLine(int lineNumber, const std::string& line) {
    // Group 1 is the type, 2 the name, 3 the whole "= ..." part and 4 the default alone. Group 4
    // is lazy, so spaces before the semicolon stay out of it.
    static const std::regex uniform(
        R"(^\s*uniform\s+(\w+)\s+(\w+)\s*(=\s*([^;]*?))?\s*;\s*(//.*)?$)");
    // TEXCOORD1 splits into the letters in group 3 and the digits in group 4. A plain GLSL input
    // has no colon, so it does not match and passes through unchanged.
    static const std::regex input(R"(^\s*in\s+(\w+)\s+(\w+)\s*:\s*([A-Z]+)(\d*)\s*;\s*(//.*)?$)");
    std::smatch match;
    if (std::regex_match(line, match, uniform)) {
      AddUniform(lineNumber, line, match);
      return true;
    }
    if (std::regex_match(line, match, input)) {
      AddInput(lineNumber, line, match);
      return true;
    }
    // A line that starts with uniform but failed the pattern, such as an array, would reach the
    // GLSL without a record in the constant table, so it is an error.
    if (std::regex_search(line, std::regex(R"(^\s*uniform\b)")))
      throw BuildError{lineNumber, ColumnOf(line, "uniform"),
                       "expected 'uniform <type> <name> [= <default>];' on one line"};
    return false;
  }

  const std::vector<UniformDeclaration>& Uniforms() const { return uniforms_; }
  const std::vector<InputDeclaration>& Inputs() const { return inputs_; }

 private:
  void AddUniform(int lineNumber, const std::string& line, const std::smatch& match) {
    UniformDeclaration declaration{lineNumber, match[1], match[2], {}};
    const auto shape = kShapes.find(declaration.type);
    if (shape == kShapes.end())
      throw BuildError{lineNumber, ColumnOf(line, declaration.type),
                       "unsupported constant type '" + declaration.type + "'"};
    // Build copies the name into a fixed-size field and needs the last byte for the terminating
    // zero.
    if (declaration.name.size() >= kConstantNameSize)
      throw BuildError{lineNumber, ColumnOf(line, declaration.name), "constant name too long"};
    // Group 3 tells whether there was an equals sign at all, so "= ;" is reported as a bad default
    // instead of passing as none. A sampler cannot have a default.
    if (match[3].matched) {
      if (shape->second.isSampler ||
          !ParseDefault(match[4].str(), shape->second, declaration.defaults))
        throw BuildError{lineNumber, ColumnOf(line, "="),
                         "bad default value for '" + declaration.name + "'"};
    }
    // Two declarations of one name would produce two records and two macros of that name.
    for (const UniformDeclaration& other : uniforms_)
      if (other.name == declaration.name)
        throw BuildError{lineNumber, ColumnOf(line, declaration.name),
                         "constant '" + declaration.name + "' declared twice"};
    uniforms_.push_back(declaration);
  }

  void AddInput(int lineNumber, const std::string& line, const std::smatch& match) {
    if (kind_ != ProgramKind::Vertex)
      throw BuildError{lineNumber, ColumnOf(line, ":"), "usages belong to vertex inputs only"};
    const auto usage = kUsages.find(match[3]);
    if (usage == kUsages.end())
      throw BuildError{lineNumber, ColumnOf(line, match[3]),
                       "unknown usage '" + match[3].str() + "'"};
    const uint32_t index = match[4].length() ? uint32_t(std::stoul(match[4])) : 0;
    // A negative location means that the pair of usage and index has no attribute. Build asks
    // again for the same pair and uses the answer unchecked, so it has to be refused here.
    if (AttributeLocation(usage->second, index) < 0)
      throw BuildError{lineNumber, ColumnOf(line, match[3]), "unsupported usage index"};
    // Build turns the name into a four-component swizzle of the raw color, which would not fit a
    // shorter type.
    if (usage->second == kColorUsage && match[1] != "vec4")
      throw BuildError{lineNumber, ColumnOf(line, match[1]), "a COLOR input must be a vec4"};
    inputs_.push_back({lineNumber, match[1], match[2], usage->second, index});
  }

  ProgramKind kind_;
  std::vector<UniformDeclaration> uniforms_;
  std::vector<InputDeclaration> inputs_;
};

// Every identifier of the lines that are not declarations, outside comments.
std::set<std::string> IdentifiersUsed(const std::vector<std::string>& lines,
                                      const std::set<int>& declarationLines) {
  // Works on text alone, without the preprocessor: a name inside a disabled #if block still counts
  // as used and keeps its register.
  std::set<std::string> used;
  bool inBlockComment = false;
  for (size_t i = 0; i < lines.size(); ++i) {
    const std::string& line = lines[i];
    // Names on declaration lines are not counted, or every constant would be used by its own
    // declaration. These lines are still scanned, so that a block comment opening or closing on
    // them is followed.
    const bool skip = declarationLines.count(int(i) + 1) > 0;
    for (size_t at = 0; at < line.size();) {
      if (inBlockComment) {
        const size_t end = line.find("*/", at);
        if (end == std::string::npos) break;
        inBlockComment = false;
        at = end + 2;
      } else if (line.compare(at, 2, "//") == 0) {
        break;
      } else if (line.compare(at, 2, "/*") == 0) {
        inBlockComment = true;
        at += 2;
      } else if (std::isalpha(static_cast<unsigned char>(line[at])) || line[at] == '_') {
        // Takes the longest run of word characters, so "tint2" does not count as a use of "tint".
        size_t end = at;
        while (end < line.size() &&
               (std::isalnum(static_cast<unsigned char>(line[end])) || line[end] == '_'))
          ++end;
        if (!skip) used.insert(line.substr(at, end - at));
        at = end;
      } else {
        ++at;
      }
    }
  }
  return used;
}

// Gives the GLSL expression that yields a constant with its declared type. A vec3 at register 5
// reads as "shd_vs_registers[5].xyz"; a mat4 at 1 is built from registers 1 to 4 as its columns.
std::string RegisterRead(const std::string& file, uint32_t first, const Shape& shape) {
  auto reg = [&](uint32_t r) { return file + "[" + std::to_string(r) + "]"; };
  if (shape.rows == 4)
    return "mat4(" + reg(first) + ", " + reg(first + 1) + ", " + reg(first + 2) + ", " +
           reg(first + 3) + ")";
  // Indexed by the number of columns. A vec4 needs no swizzle, and the first entry only fills
  // index 0.
  static const char* const kSwizzles[] = {"", ".x", ".xy", ".xyz", ""};
  return reg(first) + kSwizzles[shape.columns];
}

// What SerializeProgram needs from Build. The registerCount covers the float registers and is the
// size of the array declared in the GLSL; samplers are not in it.
struct BuiltProgram {
  std::vector<ConstantRecord> constants;
  std::vector<InputRecord> inputs;
  std::string glsl;
  uint32_t registerCount = 0;
};

// Parses every line first, then replaces declarations in place and wraps the result. Since no line
// is added or removed inside the source, errors from the validator keep their line numbers.
BuiltProgram Build(ProgramKind kind, const std::string& source) {
  std::vector<std::string> lines = SplitLines(source);
  // Blanked instead of erased to keep the numbering. Build writes its own #version, which GLSL
  // wants ahead of everything else.
  if (!lines.empty() && std::regex_match(lines[0], std::regex(R"(\s*#version\s+300\s+es\s*)")))
    lines[0] = "";
  SourceParser parser(kind);
  std::set<int> declarationLines;
  for (size_t i = 0; i < lines.size(); ++i)
    if (parser.ParseLine(int(i) + 1, lines[i])) declarationLines.insert(int(i) + 1);
  // Has to wait until all declaration lines are known, as a constant may be used on lines above or
  // below its declaration.
  const std::set<std::string> used = IdentifiersUsed(lines, declarationLines);

  const bool isVertex = kind == ProgramKind::Vertex;
  const std::string registerFile = isVertex ? "shd_vs_registers" : "shd_ps_registers";
  BuiltProgram program;
  std::string prologue;
  uint32_t nextStage = 0;
  for (const UniformDeclaration& uniform : parser.Uniforms()) {
    std::string& line = lines[uniform.line - 1];
    // An unused constant gets neither a record nor a register, and a comment takes its line so the
    // line count holds.
    if (!used.count(uniform.name)) {
      line = "// " + uniform.name + " is not used: it has no register";
      continue;
    }
    const Shape& shape = kShapes.at(uniform.type);
    // Zeroed first, so the copied name is terminated and default slots that are not filled read as
    // zero.
    ConstantRecord record{};
    std::strncpy(record.name, uniform.name.c_str(), sizeof record.name - 1);
    record.rows = shape.rows;
    record.columns = shape.columns;
    record.registerCount = shape.rows;
    record.defaultCount = uint32_t(uniform.defaults.size());
    std::copy(uniform.defaults.begin(), uniform.defaults.end(), record.defaults);
    // Stages and registers count separately. With a float, a sampler2D, a mat4 and a vec3 all in
    // use, the registers are 0, 1 to 4 and 5, the sampler has stage 0, and registerCount ends at
    // 6.
    if (shape.isSampler) {
      record.registerSet = uint32_t(RegisterSet::Sampler);
      record.firstRegister = nextStage++;
      const std::string sampler = "shd_sampler" + std::to_string(record.firstRegister);
      prologue += "uniform highp sampler2D " + sampler + ";\n";
      line = "#define " + uniform.name + " " + sampler;
    } else {
      record.registerSet = uint32_t(RegisterSet::Float4);
      record.firstRegister = program.registerCount;
      program.registerCount += shape.rows;
      // The parentheses keep the read a single operand wherever the macro is expanded.
      line = "#define " + uniform.name + " (" +
             RegisterRead(registerFile, record.firstRegister, shape) + ")";
    }
    program.constants.push_back(record);
  }
  // The totals belong to no single declaration, so the error points at the start of the source.
  const uint32_t limit = isVertex ? kVertexRegisterCount : kPixelRegisterCount;
  if (program.registerCount > limit || nextStage > kSamplerStageCount)
    throw BuildError{1, 1, "the constants need more registers than the program has"};
  // GLSL does not allow an array of size zero, so a program without float constants declares none.
  if (program.registerCount > 0)
    prologue +=
        "uniform vec4 " + registerFile + "[" + std::to_string(program.registerCount) + "];\n";

  for (const InputDeclaration& input : parser.Inputs()) {
    const int location = AttributeLocation(input.usage, input.usageIndex);
    program.inputs.push_back({input.usage, input.usageIndex, uint32_t(location)});
    std::string& line = lines[input.line - 1];
    const std::string layout = "layout(location = " + std::to_string(location) + ") in ";
    if (input.usage == kColorUsage) {
      // D3DCOLOR bytes lie blue, green, red, alpha in memory.
      const std::string raw = "shd_color" + std::to_string(input.usageIndex);
      // The raw attribute is declared in the prologue because the source line becomes a macro. The
      // shader then reads the input's name and gets the channels in red, green, blue, alpha order.
      prologue += layout + "vec4 " + raw + ";\n";
      line = "#define " + input.name + " (" + raw + ".bgra)";
    } else {
      line = layout + input.type + " " + input.name + ";";
    }
  }

  std::string glsl = "#version 300 es\nprecision highp float;\nprecision highp int;\n" + prologue;
  // Renames the shader's own main so that the one appended below can call it and then adjust the
  // position.
  if (isVertex) glsl += "#define main shd_main\n";
  glsl += "#line 1\n";
  for (const std::string& line : lines) glsl += line + "\n";
  // The #undef frees the name main for the real entry point. The depth step maps z = 0 to -w and z
  // = w to w, the range OpenGL clips against.
  if (isVertex)
    glsl +=
        "#undef main\n"
        "void main() {\n"
        "  shd_main();\n"
        "  gl_Position.z = 2.0 * gl_Position.z - gl_Position.w;  // Direct3D depth 0..w\n"
        "}\n";
  program.glsl = glsl;
  return program;
}

bool ReadText(const std::string& path, std::string& text) {
  std::ifstream file(path, std::ios::binary);
  if (!file) return false;
  std::ostringstream contents;
  contents << file.rdbuf();
  text = contents.str();
  return true;
}

// Runs glslangValidator; on failure prints its errors at the source's positions.
bool Validate(const std::string& validator, ProgramKind kind, const std::string& glsl,
              const std::string& sourcePath) {
  // mkstemp writes the chosen name over the X's, so this must be a writable array. The command and
  // unlink use that name afterwards.
  char path[] = "/tmp/shaderbuilder-XXXXXX";
  const int fd = mkstemp(path);
  if (fd < 0) {
    std::cerr << sourcePath << ":1:1: error: cannot create a temporary file\n";
    return false;
  }
  // A short write counts as a failure: the validator is not run, and status stays -1.
  const bool written = write(fd, glsl.data(), glsl.size()) == ssize_t(glsl.size());
  close(fd);
  std::string output;
  int status = -1;
  if (written) {
    // The temporary name has no extension to tell the stage, so -S gives it. Error output is
    // joined to standard output because popen reads just that.
    const std::string command = "'" + validator + "' -S " +
                                (kind == ProgramKind::Vertex ? "vert" : "frag") + " " + path +
                                " 2>&1";
    if (FILE* pipe = popen(command.c_str(), "r")) {
      char buffer[512];
      while (std::fgets(buffer, sizeof buffer, pipe)) output += buffer;
      status = pclose(pipe);
    }
  }
  unlink(path);
  if (status == 0) return true;
  static const std::regex position(R"(^ERROR: \d+:(\d+): (.*)$)");
  bool reported = false;
  for (const std::string& line : SplitLines(output)) {
    std::smatch match;
    if (std::regex_match(line, match, position) &&
        match[2].str().find("compilation terminated") == std::string::npos) {
      std::cerr << sourcePath << ":" << match[1] << ":1: error: " << match[2] << "\n";
      reported = true;
    }
  }
  // Shows the raw output when no line had the expected form, for instance when the validator could
  // not be started.
  if (!reported) std::cerr << sourcePath << ":1:1: error: glslangValidator failed:\n" << output;
  return false;
}

// Writes beside the target and renames at the end, so a write that fails halfway leaves the
// earlier program file as it was.
bool WriteFile(const std::string& path, const std::vector<uint8_t>& bytes) {
  const std::string temporary = path + ".part";
  {
    std::ofstream file(temporary, std::ios::binary | std::ios::trunc);
    file.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    if (!file) return false;
  }
  return std::rename(temporary.c_str(), path.c_str()) == 0;
}

bool EndsWith(const std::string& text, const std::string& suffix) {
  // The size test comes first because the subtraction after it would wrap around for a text
  // shorter than the suffix.
  return text.size() >= suffix.size() &&
         text.compare(text.size() - suffix.size(), suffix.size(), suffix) == 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 4) {
    std::cerr << "usage: shaderbuilder <source.vert|source.frag> <output.shd> <glslangValidator>\n";
    return 2;
  }
  const std::string sourcePath = argv[1], outputPath = argv[2], validator = argv[3];
  ProgramKind kind;
  // The extension alone decides the kind, which in turn selects the register file, the limits and
  // the validator's stage.
  if (EndsWith(sourcePath, ".vert")) {
    kind = ProgramKind::Vertex;
  } else if (EndsWith(sourcePath, ".frag")) {
    kind = ProgramKind::Pixel;
  } else {
    std::cerr << sourcePath << ":1:1: error: a shader source ends in .vert or .frag\n";
    return 1;
  }
  std::string source;
  if (!ReadText(sourcePath, source)) {
    std::cerr << sourcePath << ":1:1: error: cannot read the shader source\n";
    return 1;
  }
  try {
    const BuiltProgram program = Build(kind, source);
    // Checked before anything is written, so a shader that fails leaves the output path untouched.
    // Validate has already printed the errors.
    if (!Validate(validator, kind, program.glsl, sourcePath)) return 1;
    const auto bytes = SerializeProgram(kind, program.constants, program.inputs, program.glsl,
                                        program.registerCount);
    if (!WriteFile(outputPath, bytes)) {
      std::cerr << outputPath << ": error: cannot write the program file\n";
      return 1;
    }
  } catch (const BuildError& error) {
    std::cerr << sourcePath << ":" << error.line << ":" << error.column
              << ": error: " << error.message << "\n";
    return 1;
  }
  return 0;
}
