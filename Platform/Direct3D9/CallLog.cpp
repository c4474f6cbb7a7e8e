// The device-call log for tests, and the labels that name objects in it.
#include "Platform/Direct3D9/Gl.h"
#include "Platform/Direct3D9/Log.h"
#include "Platform/Harness/TestSeam.h"
#include "Platform/Windows/Core.h"

#include <set>
#include <string>
#include <unordered_map>
#include <utility>

namespace Direct3D9 {
namespace {

// Built on first use, so a label can be registered even during static initialisation. Keys are
// addresses: an entry left behind by a destroyed object would name whatever is later allocated at
// the same place.
std::unordered_map<const void*, std::string>& Labels() {
  static std::unordered_map<const void*, std::string> labels;
  return labels;
}

}  // namespace

bool IsLogging() { return TestSeam::IsRecordingDeviceCalls(); }

void LogCall(const std::string& line) { TestSeam::RecordDeviceCall(line); }

// Hands `code` back so that a caller can refuse and return in one statement. The call log gets
// every refusal while recording, repeats included; only standard error is limited to first
// occurrences.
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

// Here the reason may be composed at run time, so its pointer identifies nothing and the whole
// line is compared instead. Reasons differing in one number are told separately.
HRESULT Refuse(const char* call, const std::string& reason, HRESULT code) {
  if (IsLogging()) LogCall(std::string("refused ") + call + ": " + reason);
  if (kGlChecks) {
    static std::set<std::string> told;
    const std::string line = std::string("Direct3D: refused ") + call + ": " + reason;
    if (told.insert(line).second) Platform::WriteLineToStandardError(line);
  }
  return code;
}

void RegisterLabel(const void* object, const std::string& label) { Labels()[object] = label; }
void ForgetLabel(const void* object) { Labels().erase(object); }

// Looks the address up without dereferencing it.
std::string LabelOf(const void* object) {
  if (object == nullptr) return "null";
  auto found = Labels().find(object);
  return found == Labels().end() ? "foreign" : found->second;
}

}  // namespace Direct3D9
