/*
 * Gives each mapped vertex input its own location, 0 to 15, by arithmetic alone.
 */
#include "Platform/Direct3D9/ShaderModel.h"

namespace Direct3D9 {
namespace {

constexpr uint32_t kTexcoordUsage = 5, kColorUsage = 10, kLastUsage = 10;

}  // namespace

int AttributeLocation(uint32_t usage, uint32_t usageIndex) {
  if (usage > kLastUsage) return -1;
  if (usageIndex == 0) return int(usage);
  if (usage == kColorUsage && usageIndex == 1) return 11;
  // TEXCOORD4 gives 15, the last of the 16 attributes GLES 3.0 guarantees.
  if (usage == kTexcoordUsage && usageIndex >= 1 && usageIndex <= 4) return int(11 + usageIndex);
  return -1;
}

}  // namespace Direct3D9
