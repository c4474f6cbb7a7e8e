// Every failure the layer returns: the call log hears it, and, with GL checks,
// standard error too.
#include "Platform/Direct3D9/Gl.h"
#include "Platform/Direct3D9/Log.h"
#include "Platform/WindowsStandIn/Core.h"

#include <set>
#include <string>
#include <utility>

namespace Direct3D9 {

HRESULT Refuse(const char* call, const char* reason, HRESULT code) {
  if (IsLogging()) LogCall(std::string("refused ") + call + ": " + reason);
  if (kGlChecks) {
    // Literals: the pointers name the pair; a refusal repeated every frame is told once.
    static std::set<std::pair<const char*, const char*>> told;
    if (told.emplace(call, reason).second)
      Platform::WriteLineToStandardError(std::string("Direct3D: refused ") + call + ": " + reason);
  }
  return code;
}

HRESULT Refuse(const char* call, const std::string& reason, HRESULT code) {
  if (IsLogging()) LogCall(std::string("refused ") + call + ": " + reason);
  if (kGlChecks) {
    static std::set<std::string> told;
    const std::string line = std::string("Direct3D: refused ") + call + ": " + reason;
    if (told.insert(line).second) Platform::WriteLineToStandardError(line);
  }
  return code;
}

}  // namespace Direct3D9
