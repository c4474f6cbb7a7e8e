#include "ShaderBytecode/ShaderBytecode.h"

namespace ShaderBytecode {
namespace {

const char* const kUsageNames[] = {
    "position", "blendweight", "blendindices", "normal", "psize", "texcoord", "tangent",
    "binormal", "tessfactor",  "positiont",    "color",  "fog",   "depth",    "sample"};
static_assert(sizeof kUsageNames / sizeof kUsageNames[0] == kUsageCount);

}  // namespace

const char* UsageName(uint32_t usage) { return usage < kUsageCount ? kUsageNames[usage] : nullptr; }

bool FindUsage(const std::string& name, uint32_t& usage) {
  for (uint32_t u = 0; u < kUsageCount; ++u)
    if (name == kUsageNames[u]) {
      usage = u;
      return true;
    }
  return false;
}

uint32_t TokenAt(const uint8_t* bytes, size_t index) {
  const uint8_t* token = bytes + index * 4;
  return uint32_t(token[0]) | uint32_t(token[1]) << 8 | uint32_t(token[2]) << 16 |
         uint32_t(token[3]) << 24;
}

bool IsVersionToken(uint32_t token) {
  return token >> 16 == kVertexVersion || token >> 16 == kPixelVersion;
}

size_t ProgramTokenCount(const void* contents, size_t size, const CommentVisitor& onComment) {
  const size_t count = size / 4;
  if (contents == nullptr || count == 0) return 0;
  const auto* bytes = static_cast<const uint8_t*>(contents);
  const uint32_t version = TokenAt(bytes, 0);
  if (!IsVersionToken(version)) return 0;
  const bool hasLengths = (version >> 8 & 0xFF) >= 2;
  for (size_t at = 1; at < count;) {
    const uint32_t token = TokenAt(bytes, at);
    if (token == kEndToken) return at + 1;
    const uint32_t opcode = token & 0xFFFF;
    size_t length = 0;
    if (opcode == kCommentOpcode) {
      length = CommentLength(token);
      if (onComment && length <= count - at - 1) onComment(at + 1, length);
    } else if (hasLengths) {
      length = token >> 24 & 0xF;
    } else if (opcode == kDefOpcode) {
      length = 5;
    }
    at += 1 + length;
  }
  return 0;
}

}  // namespace ShaderBytecode
