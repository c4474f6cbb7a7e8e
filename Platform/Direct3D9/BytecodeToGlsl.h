// Direct3D 9 shader bytecode translated once, at shader creation, to GLSL ES 3.00.
// No GL here: the fuzzers translate without a device.
//
// What the GLSL reads and writes, for the device that compiles and links it:
// - float constants: registers 0..registerCount-1 of the device's register file
//   are the uniform array kVertexRegisters or kPixelRegisters; a register the
//   program defines with def reads its literal instead, as Direct3D 9 lets a
//   program's own definitions override the device's values;
// - integer and boolean constants: only their def/defi/defb values (the device
//   keeps no such registers, the game writes none), else 0 and false;
// - sampler stage s: the sampler2D uniform "shd_sampler<s>", bound to texture unit s;
// - vertex inputs: the attribute location of each dcl's usage and index
//   (AttributeLocation); a COLOR input is a D3DCOLOR, whose bytes lie blue, green,
//   red, alpha, and is read swizzled to red, green, blue, alpha;
// - between the stages, one vec4 per usage and index ("shd_texcoord0"): vertex
//   outputs and pixel inputs meet by semantic, not by register;
// - kPixelCentreOffset (vertex programs): added to the position times w, so that
//   pixel centres lie where Direct3D 9 puts them;
// - the picture upside down in GL's terms (y negated), so that GL's first row is
//   Direct3D's top one and GL's rule for edges through pixel centres is Direct3D's
//   top-left rule; vPos is then gl_FragCoord moved back by half a pixel, and dsy dFdy.
#pragma once

#include "Platform/Direct3D9/Bytecode.h"

#include <cstdint>
#include <string>

namespace Direct3D9 {

constexpr const char* kVertexRegisters = "shd_vs_registers";
constexpr const char* kPixelRegisters = "shd_ps_registers";
constexpr const char* kPixelCentreOffset = "shd_pixel_centre_offset";

struct GlslProgram {
  bool isPixel = false;
  std::string text;
  uint32_t registerCount = 0;  // float registers the uniform array holds
  uint32_t samplerMask = 0;    // sampler stages the program reads
};

// Checks and translates the bytecode at `data`, of which `bytes` are the caller's.
// Empty when it did, else why the program is refused.
std::string TranslateBytecode(const void* data, size_t bytes, GlslProgram& glsl);

}  // namespace Direct3D9
