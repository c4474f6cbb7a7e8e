/*
 * Walks a shader program's tokens to learn whether the end token is reached inside the block,
 * jumping over comment blocks and known operands so that data inside them is not taken for the
 * end.
 */
#include "Graphics/ShaderProgramBytes.h"

#include <cstdint>

namespace Graphics {
namespace {

constexpr uint32_t kEndToken = 0x0000FFFF;
constexpr uint32_t kCommentOpcode = 0xFFFE;
constexpr uint32_t kDefOpcode = 81;
constexpr uint32_t kVertexVersion = 0xFFFE, kPixelVersion = 0xFFFF;

// Tokens are little-endian whatever the host.
uint32_t TokenAt(const uint8_t* bytes, size_t index) {
  const uint8_t* token = bytes + index * 4;
  return uint32_t(token[0]) | uint32_t(token[1]) << 8 | uint32_t(token[2]) << 16 |
         uint32_t(token[3]) << 24;
}

}  // namespace

bool IsProgramWithinBytes(const void* contents, size_t size) {
  // Only whole tokens count: 10 bytes give 2.
  const size_t count = size / 4;
  if (contents == nullptr || count == 0) return false;
  const auto* bytes = static_cast<const uint8_t*>(contents);
  const uint32_t version = TokenAt(bytes, 0);
  if (version >> 16 != kVertexVersion && version >> 16 != kPixelVersion) return true;
  const bool hasLengths = (version >> 8 & 0xFF) >= 2;
  for (size_t at = 1; at < count;) {
    const uint32_t token = TokenAt(bytes, at);
    if (token == kEndToken) return true;
    const uint32_t opcode = token & 0xFFFF;
    size_t length = 0;
    if (opcode == kCommentOpcode)
      length = token >> 16;
    else if (hasLengths)
      length = token >> 24 & 0xF;
    else if (opcode == kDefOpcode)
      length = 5;
    // One for the token itself plus what it carries: a comment token 0x0002FFFE at index 1 moves
    // on to 4. A length that leads past `count` ends the loop, and the program is reported as cut
    // short.
    at += 1 + length;
  }
  return false;
}

}  // namespace Graphics
