// Shader objects from Direct3D 9 bytecode (translated once to GLSL) or .shd program
// files, compiled once per body and linked once per vertex/pixel pair.
#include "Platform/Direct3D9/Shaders.h"
#include "Platform/Direct3D9/BytecodeToGlsl.h"
#include "Platform/Direct3D9/Device.h"
#include "Platform/Direct3D9/Log.h"
#include "Platform/Harness/TestSeamHooks.h"
#include "Platform/WindowsStandIn/Core.h"

#include <string>
#include <type_traits>

namespace Direct3D9 {

VertexShader::VertexShader(Device& device, const CompiledShader* compiled,
                           std::vector<VertexInputRegister> inputs)
    : DeviceChild(device, "vs"), compiled(compiled), inputs(std::move(inputs)) {}

PixelShader::PixelShader(Device& device, const CompiledShader* compiled)
    : DeviceChild(device, "ps"), compiled(compiled) {}

namespace {

GLuint CompileStage(GLenum stage, const char* body) {
  GLuint shader = glCreateShader(stage);
  glShaderSource(shader, 1, &body, nullptr);
  glCompileShader(shader);
  GLint compiled = GL_FALSE;
  glGetShaderiv(shader, GL_COMPILE_STATUS, &compiled);
  if (compiled) return shader;
  char log[1024] = "";
  glGetShaderInfoLog(shader, sizeof log, nullptr, log);
  Platform::WriteLineToStandardError(std::string("shader program refused by GL: ") + log);
  glDeleteShader(shader);
  return 0;
}

// Each register's own location: an upload may start at any of them.
std::vector<GLint> RegisterLocations(GLuint program, const char* array,
                                     const CompiledShader& shader) {
  std::vector<GLint> locations(shader.registerCount);
  for (uint32_t i = 0; i < shader.registerCount; ++i) {
    const std::string element = std::string(array) + "[" + std::to_string(i) + "]";
    locations[i] = glGetUniformLocation(program, element.c_str());
  }
  return locations;
}

}  // namespace

ShaderCache::~ShaderCache() { Clear(false); }

const CompiledShader* ShaderCache::Compile(const ShaderSource& source) {
  const std::string key = std::to_string(int(source.kind)) + source.text;
  auto found = shaders_.find(key);
  if (found != shaders_.end()) return &found->second;
  const GLenum stage = source.kind == ProgramKind::Vertex ? GL_VERTEX_SHADER : GL_FRAGMENT_SHADER;
  const GLuint name = CompileStage(stage, source.text.c_str());
  if (name == 0) return nullptr;
  CompiledShader& compiled = shaders_[key];
  compiled =
      CompiledShader{name, source.kind, source.registerCount, source.samplerMask, source.text};
  return &compiled;
}

LinkedProgram* ShaderCache::Link(const CompiledShader* vertex, uint32_t colorInputs,
                                 const CompiledShader* pixel, GlStateCache& gl, UINT width,
                                 UINT height) {
  // Draws mostly repeat the pair of the draw before.
  if (vertex == lastVertex_ && colorInputs == lastColorInputs_ && pixel == lastPixel_)
    return lastProgram_;
  lastVertex_ = vertex;
  lastColorInputs_ = colorInputs;
  lastPixel_ = pixel;
  const CompiledShader* variant = vertex;  // the translated text: no D3DCOLOR inputs
  if (colorInputs != 0) {
    const std::string text = WithColorInputs(vertex->text, colorInputs);
    variant = Compile({ProgramKind::Vertex, text, vertex->registerCount, vertex->samplerMask, {}});
  }
  lastProgram_ = variant ? LinkPair(variant, pixel, gl, width, height) : nullptr;
  return lastProgram_;
}

LinkedProgram* ShaderCache::LinkPair(const CompiledShader* vertex, const CompiledShader* pixel,
                                     GlStateCache& gl, UINT width, UINT height) {
  const auto key = std::make_pair(vertex->name, pixel->name);
  auto found = programs_.find(key);
  if (found != programs_.end()) return found->second.name ? &found->second : nullptr;
  LinkedProgram& program = programs_[key];  // a failed link is remembered too
  const GLuint name = glCreateProgram();
  glAttachShader(name, vertex->name);
  glAttachShader(name, pixel->name);
  glLinkProgram(name);
  GLint linked = GL_FALSE;
  glGetProgramiv(name, GL_LINK_STATUS, &linked);
  if (!linked) {
    char log[1024] = "";
    glGetProgramInfoLog(name, sizeof log, nullptr, log);
    Platform::WriteLineToStandardError(std::string("shader pair refused by GL: ") + log);
    glDeleteProgram(name);
    return nullptr;
  }
  program.name = name;
  program.vertexRegisters.locations = RegisterLocations(name, kVertexRegisters, *vertex);
  program.pixelRegisters.locations = RegisterLocations(name, kPixelRegisters, *pixel);
  program.vertexFlow.integers = glGetUniformLocation(name, kVertexIntegers);
  program.vertexFlow.booleans = glGetUniformLocation(name, kVertexBooleans);
  program.pixelFlow.integers = glGetUniformLocation(name, kPixelIntegers);
  program.pixelFlow.booleans = glGetUniformLocation(name, kPixelBooleans);
  program.samplerMask = vertex->samplerMask | pixel->samplerMask;
  // Sampler uniforms read the texture unit of their stage, for the program's life.
  gl.UseProgram(name);
  for (int stage = 0; stage < kTextureUnits; ++stage) {
    if (!(program.samplerMask & (1u << stage))) continue;
    const std::string uniform = "shd_sampler" + std::to_string(stage);
    glUniform1i(glGetUniformLocation(name, uniform.c_str()), stage);
  }
  // The render target's size is the device's for its life: set once. Direct3D's
  // pixel centres lie half a pixel left of and above GL's, so the picture moves
  // right and down by exactly half a pixel (1 / size in GL's -1..1; down is GL's +y
  // in the upside-down picture), as the real API was measured to (tests/Platform/Win32/):
  // a texel boundary on a pixel centre samples both texels half and half.
  const GLint offset = glGetUniformLocation(name, kPixelCentreOffset);
  if (offset >= 0) glUniform2f(offset, 1.0f / float(width), 1.0f / float(height));
  return &program;
}

void ShaderCache::Clear(bool contextAlive) {
  if (contextAlive) {
    for (auto& entry : programs_)
      if (entry.second.name) glDeleteProgram(entry.second.name);
    for (auto& entry : shaders_) glDeleteShader(entry.second.name);
  }
  programs_.clear();
  shaders_.clear();
  lastVertex_ = lastPixel_ = nullptr;
  lastColorInputs_ = 0;
  lastProgram_ = nullptr;
}

std::optional<Refusal> ShaderSourceOf(const DWORD* function, ShaderSource& source,
                                      std::string& detail) {
  size_t bytes = 0;
  if (function == nullptr) return Refusal::NullArgument;
  if (!Platform::BytesReadInto(function, bytes)) return Refusal::ProgramNotRead;
  GlslProgram glsl;
  detail = TranslateBytecode(function, bytes, glsl);
  if (!detail.empty()) return Refusal::ProgramFault;
  source =
      ShaderSource{glsl.isPixel ? ProgramKind::Pixel : ProgramKind::Vertex, std::move(glsl.text),
                   glsl.registerCount, glsl.samplerMask, std::move(glsl.inputs)};
  return std::nullopt;
}

// The program arrives as a pointer only, like Direct3D's token stream: the file's
// contents as the game read them, whose size the layer's ReadFile remembers, so
// the stream's end token must lie inside them.
template <class Shader>
HRESULT Device::CreateShader(FailableCall failable, const DWORD* function, ProgramKind kind,
                             Shader** shader) {
  const char* call = NameOf(failable);
  if (TestSeam::ShouldFail(failable)) return Refuse(call, Refusal::ForcedByTestSeam);
  if (!IsAlive()) return Refuse(call, Refusal::DeviceReleased);
  if (shader == nullptr) return Refuse(call, Refusal::NullArgument);
  ShaderSource source;
  std::string detail;
  if (const auto reason = ShaderSourceOf(function, source, detail))
    return Refuse(call, *reason, detail);
  if (source.kind != kind) return Refuse(call, Refusal::ProgramOfOtherKind);
  const CompiledShader* compiled = shaders_.Compile(source);
  if (compiled == nullptr) return Refuse(call, Refusal::NoGlCompile);
  // The pair is linked at its first draw.
  if constexpr (std::is_same_v<Shader, VertexShader>)
    *shader = new Shader(*this, compiled, std::move(source.inputs));
  else
    *shader = new Shader(*this, compiled);
  CheckGlErrors(call);
  return D3D_OK;
}

HRESULT Device::CreateVertexShader(const DWORD* function, IDirect3DVertexShader9** shader) {
  constexpr const char* call = "CreateVertexShader";
  Log(call, function ? "code" : "null");
  VertexShader* created = nullptr;
  const HRESULT result =
      CreateShader(FailableCall::CreateVertexShader, function, ProgramKind::Vertex, &created);
  if (SUCCEEDED(result)) *shader = created;
  return result;
}

HRESULT Device::CreatePixelShader(const DWORD* function, IDirect3DPixelShader9** shader) {
  constexpr const char* call = "CreatePixelShader";
  Log(call, function ? "code" : "null");
  PixelShader* created = nullptr;
  const HRESULT result =
      CreateShader(FailableCall::CreatePixelShader, function, ProgramKind::Pixel, &created);
  if (SUCCEEDED(result)) *shader = created;
  return result;
}

}  // namespace Direct3D9
