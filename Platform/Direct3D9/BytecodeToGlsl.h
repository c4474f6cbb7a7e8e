// Direct3D 9 shader bytecode translated once, at shader creation, to GLSL ES 3.00.
// No GL here: the fuzzers translate without a device.
//
// What the GLSL reads and writes, for the device that compiles and links it:
// - float constants: registers 0..registerCount-1 of the device's register file
//   are the uniform array kVertexRegisters or kPixelRegisters; a register the
//   program defines with def reads its literal instead, as Direct3D 9 lets a
//   program's own definitions override the device's values;
// - integer and boolean constants (i#, b#, which static flow control reads): the
//   program's own defi/defb values, else the device's 16 registers of each, the
//   uniform arrays kVertexIntegers / kPixelIntegers (ivec4) and kVertexBooleans /
//   kPixelBooleans (int, 0 for false);
// - sampler stage s: the sampler2D uniform "shd_sampler<s>", bound to texture unit s;
// - vertex inputs: input register v<n> is attribute location n (`inputs` says which
//   usage and index each one declares); the bits of the constant kColorInputs name the
//   inputs the declaration gives as D3DCOLOR, whose bytes lie blue, green, red, alpha,
//   read swizzled to red, green, blue, alpha: the text has none, and the device compiles
//   a variant per mask its declarations give (WithColorInputs);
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
#include <vector>

namespace Direct3D9 {

constexpr const char* kVertexRegisters = "shd_vs_registers";
constexpr const char* kPixelRegisters = "shd_ps_registers";
constexpr const char* kPixelCentreOffset = "shd_pixel_centre_offset";
constexpr const char* kVertexIntegers = "shd_vs_integers";
constexpr const char* kPixelIntegers = "shd_ps_integers";
constexpr const char* kVertexBooleans = "shd_vs_booleans";
constexpr const char* kPixelBooleans = "shd_ps_booleans";
constexpr const char* kColorInputs = "shd_color_inputs";

// A vertex program's input register and the usage and index its dcl gives it.
struct VertexInputRegister {
  uint32_t number, usage, usageIndex;
};

struct GlslProgram {
  bool isPixel = false;
  std::string text;
  uint32_t registerCount = 0;  // float registers the uniform array holds
  uint32_t samplerMask = 0;    // sampler stages the program reads
  std::vector<VertexInputRegister> inputs;
};

// Checks and translates the bytecode at `data`, of which `bytes` are the caller's.
// Empty when it did, else why the program is refused.
std::string TranslateBytecode(const void* data, size_t bytes, GlslProgram& glsl);

// A translated vertex program's text with `mask` naming its D3DCOLOR inputs: a constant,
// so GL resolves each input's component order when it compiles the text, not per vertex.
std::string WithColorInputs(std::string text, uint32_t mask);

}  // namespace Direct3D9
