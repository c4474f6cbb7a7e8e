/*
 * Turns the token count from ShaderBytecode into a yes or no, where zero means no.
 */
#include "Graphics/ShaderProgramBytes.h"

#include "ShaderBytecode/ShaderBytecode.h"

namespace Graphics {

bool IsProgramWithinBytes(const void* contents, size_t size) {
  return ShaderBytecode::ProgramTokenCount(contents, size) != 0;
}

}  // namespace Graphics
