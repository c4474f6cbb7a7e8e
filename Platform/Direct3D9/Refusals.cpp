// Every failure the layer returns: the call log hears it, and, with GL checks,
// standard error too.
#include "Platform/Direct3D9/Gl.h"
#include "Platform/Direct3D9/Log.h"
#include "Platform/WindowsStandIn/Core.h"

#include <set>
#include <string>

namespace Direct3D9 {

HRESULT Refuse(const char* call, Refusal reason, HRESULT code) {
  return Refuse(call, reason, std::string(), code);
}

HRESULT Refuse(const char* call, Refusal reason, const std::string& detail, HRESULT code) {
  if (!IsLogging() && !kGlChecks) return code;
  const std::string line = RefusalLine(call, reason, detail);
  if (IsLogging()) LogCall(line);
  if (kGlChecks) {
    // A refusal repeated every frame is told once.
    static std::set<std::string> told;
    if (told.insert(line).second) Platform::WriteLineToStandardError("Direct3D: " + line);
  }
  return code;
}

}  // namespace Direct3D9
