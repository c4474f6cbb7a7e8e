// Shader objects and the cache that compiles each program body once and links
// each vertex/pixel pair once. Internal to Platform/Direct3D9.
#pragma once

#include "Platform/Direct3D9/BytecodeToGlsl.h"
#include "Platform/Direct3D9/ConstantRegisters.h"
#include "Platform/Direct3D9/DeviceChild.h"
#include "Platform/Direct3D9/Gl.h"
#include "Platform/Direct3D9/ShaderModel.h"
#include "Platform/Refusals.h"

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <unordered_map>
#include <utility>

namespace Direct3D9 {

// A GL shader's text with what the device feeds it: the float registers of its
// uniform array, the sampler stages and the vertex inputs it reads.
struct ShaderSource {
  ProgramKind kind = ProgramKind::Vertex;
  std::string text;
  uint32_t registerCount = 0;
  uint32_t samplerMask = 0;
  std::vector<VertexInputRegister> inputs;
};

// A compiled GL shader with what its source says about it.
struct CompiledShader {
  GLuint name = 0;
  ProgramKind kind = ProgramKind::Vertex;
  uint32_t registerCount = 0;
  uint32_t samplerMask = 0;  // sampler stages the program reads
  std::string text;          // whence a vertex program's colour-input variants come
};

class VertexShader final : public DeviceChild<IDirect3DVertexShader9> {
 public:
  VertexShader(Device& device, const CompiledShader* compiled,
               std::vector<VertexInputRegister> inputs);
  const CompiledShader* const compiled;
  // Input register n is attribute location n: programs that differ only in their inputs'
  // usages share one GL shader.
  const std::vector<VertexInputRegister> inputs;
};

class PixelShader final : public DeviceChild<IDirect3DPixelShader9> {
 public:
  PixelShader(Device& device, const CompiledShader* compiled);
  const CompiledShader* const compiled;
};

// A linked vertex/pixel pair.
struct LinkedProgram {
  GLuint name = 0;
  ProgramRegisters vertexRegisters, pixelRegisters;
  ProgramFlowRegisters vertexFlow, pixelFlow;
  uint32_t samplerMask = 0;
};

// Compiles each program body once and links each pair once, for the context's life; a
// vertex program once more per mask of D3DCOLOR inputs its draws give other than none.
class ShaderCache {
 public:
  ~ShaderCache();
  const CompiledShader* Compile(const ShaderSource& source);
  // `colorInputs`: the vertex inputs the declaration gives as D3DCOLOR. `width` x
  // `height`: the render target, whose pixel centres the program keeps.
  LinkedProgram* Link(const CompiledShader* vertex, uint32_t colorInputs,
                      const CompiledShader* pixel, GlStateCache& gl, UINT width, UINT height);
  void Clear(bool contextAlive);

 private:
  LinkedProgram* LinkPair(const CompiledShader* vertex, const CompiledShader* pixel,
                          GlStateCache& gl, UINT width, UINT height);

  std::unordered_map<std::string, CompiledShader> shaders_;
  std::map<std::pair<GLuint, GLuint>, LinkedProgram> programs_;
  const CompiledShader* lastVertex_ = nullptr;
  uint32_t lastColorInputs_ = 0;
  const CompiledShader* lastPixel_ = nullptr;
  LinkedProgram* lastProgram_ = nullptr;
};

// The GL source of a program handed to CreateVertexShader or CreatePixelShader:
// its Direct3D 9 bytecode translated. Nothing when it is bytecode the translator
// takes, else why it is refused; a ProgramFault's sentence, the checker's or the
// translator's, in `detail`.
std::optional<Refusal> ShaderSourceOf(const DWORD* function, ShaderSource& source,
                                      std::string& detail);

}  // namespace Direct3D9
