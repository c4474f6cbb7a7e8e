// The game's six shader programs (data/shaders/*.asm) written by hand in GLSL ES
// 3.00, as an engineer writing for GL would write them: named uniforms (the
// constant table's names, samplers included), attributes of their own size, and
// varyings carrying only what the fragment stage reads. They compute what the
// bytecode computes, with the device's conventions (the picture upside down, depth
// 0..w, Direct3D's pixel centres: Platform/Direct3D9/README.md), so that the
// reference's frames drawn with them equal the game's pixel for pixel, and the
// bench can weigh the translated programs against them.
#pragma once

#include <string>

namespace Reference {

// The pixel-centre offset's uniform in the hand-written vertex programs.
constexpr const char* kHandWrittenPixelCentreOffset = "g_pixelCentreOffset";

// The GLSL for a built program file (data/vertexShader.shd ...); nullptr for a file
// that is none of the game's programs.
const char* HandWrittenGlsl(const std::string& programPath);

}  // namespace Reference
