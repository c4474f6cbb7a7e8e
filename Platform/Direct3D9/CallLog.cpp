// The device-call log for tests, and the labels that name objects in it, which the
// device and D3DX write alike: in the test build only (Platform/TestSeam.cmake).
#include "Platform/CallLog.h"
#include "Platform/Harness/TestSeam.h"

#include <string>
#include <unordered_map>

namespace CallLog {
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

void RegisterLabel(const void* object, const std::string& label) { Labels()[object] = label; }
void ForgetLabel(const void* object) { Labels().erase(object); }

// Looks the address up without dereferencing it.
std::string LabelOf(const void* object) {
  if (object == nullptr) return "null";
  auto found = Labels().find(object);
  return found == Labels().end() ? "foreign" : found->second;
}

}  // namespace CallLog
