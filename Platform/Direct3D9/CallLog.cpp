// The device-call log for tests, and the labels that name objects in it: in the
// test build only (Platform/TestSeam.cmake).
#include "Platform/Direct3D9/Log.h"
#include "Platform/Harness/TestSeam.h"

#include <string>
#include <unordered_map>

namespace Direct3D9 {
namespace {

std::unordered_map<const void*, std::string>& Labels() {
  static std::unordered_map<const void*, std::string> labels;
  return labels;
}

}  // namespace

bool IsLogging() { return TestSeam::IsRecordingDeviceCalls(); }

void LogCall(const std::string& line) { TestSeam::RecordDeviceCall(line); }

void RegisterLabel(const void* object, const std::string& label) { Labels()[object] = label; }
void ForgetLabel(const void* object) { Labels().erase(object); }

std::string LabelOf(const void* object) {
  if (object == nullptr) return "null";
  auto found = Labels().find(object);
  return found == Labels().end() ? "foreign" : found->second;
}

}  // namespace Direct3D9
