// The shader builder: registers only for constants the program uses, defaults
// and usages recorded, and a failed build at the source position of an error.
#include "Platform/Direct3D9/ProgramFile.h"
#include "TestDevice.h"
#include "tests/TempPath.h"

#include <cstdio>
#include <fstream>

namespace {

// Runs the shader builder as a separate process on small GLSL sources and checks what it leaves
// behind. Build writes the source, runs the command and returns its status, its printed text and
// the bytes of the program file. The tests of good shaders pass those bytes to ParseProgram and
// inspect the resulting view; the test of bad ones looks for the file and line in the text and
// expects no program.
struct BuildResult {
  // The raw value from pclose, not an exit code: an exit with 1 usually arrives as 256. Only a
  // comparison with 0 is meaningful.
  int status;
  std::string output;
  std::vector<uint8_t> program;
};

BuildResult Build(const std::string& name, const std::string& source) {
  const std::string sourcePath = TestTempPath(name);
  const std::string programPath = sourcePath + ".shd";
  // The temporary stream closes at the end of this statement, so the source is complete on disk
  // before the builder starts.
  std::ofstream(sourcePath) << source;
  // Removes a program left by an earlier run, which would otherwise be read back as the output of
  // a build that failed.
  std::remove(programPath.c_str());
  // The pipe carries standard output only, so 2>&1 is needed to catch messages written to standard
  // error.
  const std::string command = std::string(SHADER_BUILDER) + " " + sourcePath + " " + programPath +
                              " " + GLSLANG_VALIDATOR + " 2>&1";
  // A status of -1 stands if the command cannot be started, so that case never passes for success.
  BuildResult result{-1, "", {}};
  if (FILE* pipe = popen(command.c_str(), "r")) {
    char buffer[256];
    while (std::fgets(buffer, sizeof buffer, pipe)) result.output += buffer;
    // pclose waits for the builder to end, so the program file is finished before it is read
    // below.
    result.status = pclose(pipe);
  }
  // If no file was written, the stream yields nothing and the program stays empty.
  std::ifstream program(programPath, std::ios::binary);
  result.program.assign(std::istreambuf_iterator<char>(program), std::istreambuf_iterator<char>());
  return result;
}

TEST(ShaderBuilderTest, OnlyUsedConstantsGetRegistersWithTheirDefaults) {
  const BuildResult result = Build(
      "used.frag",
      "uniform vec3 g_unused = vec3(2.0);\n"
      "uniform mat4 g_matrix;\n"
      "uniform vec3 g_tint = vec3(0.5, 0.25, 1.0);\n"
      "uniform sampler2D g_sampler;\n"
      "out vec4 o_color;\n"
      "void main() { o_color = texture(g_sampler, vec2(0.0)) * g_matrix * vec4(g_tint, 1.0); }\n");
  ASSERT_EQ(result.status, 0) << result.output;
  Direct3D9::ProgramView view;
  ASSERT_EQ(Direct3D9::ParseProgram(result.program.data(), result.program.size(), view), nullptr);
  // Four uniforms are declared, but g_unused is never read in main and gets no entry.
  ASSERT_EQ(view.constantCount, 3u);
  EXPECT_STREQ(view.constants[0].name, "g_matrix");
  EXPECT_EQ(view.constants[0].firstRegister, 0u);
  EXPECT_EQ(view.constants[0].registerCount, 4u);
  EXPECT_STREQ(view.constants[1].name, "g_tint");
  // The matrix fills registers 0 to 3, so the tint starts at 4.
  EXPECT_EQ(view.constants[1].firstRegister, 4u);
  // Defaults are counted in floats, not registers: a vec3 has three of them in one register.
  EXPECT_EQ(view.constants[1].defaultCount, 3u);
  EXPECT_EQ(view.constants[1].defaults[1], 0.25f);
  EXPECT_STREQ(view.constants[2].name, "g_sampler");
  EXPECT_EQ(view.constants[2].registerSet, uint32_t(Direct3D9::RegisterSet::Sampler));
  // Four for the matrix and one for the tint; the sampler sits in a register set of its own and is
  // not counted.
  EXPECT_EQ(view.registerCount, 5u);
}

TEST(ShaderBuilderTest, VertexInputsAreRecordedByUsage) {
  const BuildResult result = Build("inputs.vert",
                                   "in vec3 i_position : POSITION;\n"
                                   "in vec4 i_color : COLOR;\n"
                                   "in vec2 i_texcoord : TEXCOORD0;\n"
                                   "out vec4 v_color;\n"
                                   "void main() { gl_Position = vec4(i_position + vec3(i_texcoord, "
                                   "0.0), 1.0); v_color = i_color; }\n");
  ASSERT_EQ(result.status, 0) << result.output;
  Direct3D9::ProgramView view;
  ASSERT_EQ(Direct3D9::ParseProgram(result.program.data(), result.program.size(), view), nullptr);
  // The inputs are expected in the order of their declarations, with the same usage numbers that
  // vertex declarations use.
  ASSERT_EQ(view.inputCount, 3u);
  EXPECT_EQ(view.inputs[0].usage, uint32_t(D3DDECLUSAGE_POSITION));
  EXPECT_EQ(view.inputs[1].usage, uint32_t(D3DDECLUSAGE_COLOR));
  EXPECT_EQ(view.inputs[2].usage, uint32_t(D3DDECLUSAGE_TEXCOORD));
}

TEST(ShaderBuilderTest, BadShadersFailTheBuildAtTheirPosition) {
  struct Case {
    const char* name;
    const char* source;
    const char* position;
  };
  const Case cases[] = {
      {"undeclared.frag", "out vec4 o;\nvoid main() {\n  o = vec4(1.0) + missing;\n}\n",
       "undeclared.frag:3:"},
      {"badtype.frag", "out vec4 o;\nuniform mat3 g_m;\nvoid main() { o = vec4(1.0); }\n",
       "badtype.frag:2:"},
      {"baddefault.frag",
       "uniform vec3 g_c = vec3(1.0, x);\nout vec4 o;\nvoid main() { o = vec4(g_c, 1.0); }\n",
       "baddefault.frag:1:"},
      {"badusage.vert", "in vec3 p : SHININESS;\nvoid main() { gl_Position = vec4(p, 1.0); }\n",
       "badusage.vert:1:"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const BuildResult result = Build(c.name, c.source);
    EXPECT_NE(result.status, 0);
    // A builder that never started would also give a status other than 0, but it could not print
    // this position.
    EXPECT_NE(result.output.find(c.position), std::string::npos) << result.output;
    EXPECT_TRUE(result.program.empty());
  }
}

}  // namespace
