// Direct3D 9 shader bytecode through the layer's checker and translator, in
// memory, without a device: nothing may read past the input, and every program
// the translator takes must be GLSL ES 3.00 that glslang's front end accepts, or
// the device would be left with a program GL cannot compile.
#include "Platform/Direct3D9/BytecodeToGlsl.h"

#include <glslang/Public/ResourceLimits.h>
#include <glslang/Public/ShaderLang.h>

#include <cstdio>
#include <cstdlib>

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  glslang::InitializeProcess();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  Direct3D9::GlslProgram glsl;
  if (!Direct3D9::TranslateBytecode(data, size, glsl).empty()) return 0;
  glslang::TShader shader(glsl.isPixel ? EShLangFragment : EShLangVertex);
  const char* text = glsl.text.c_str();
  shader.setStrings(&text, 1);
  if (!shader.parse(GetDefaultResources(), 300, EEsProfile, false, false, EShMsgDefault)) {
    std::fprintf(stderr, "translated GLSL refused by glslang:\n%s\n%s\n", shader.getInfoLog(),
                 text);
    std::abort();
  }
  return 0;
}
