/*
 * Holds what the tests have set and what the layer has recorded, in one state object that the
 * functions below read or change. Tests fill in forced failures, answers, keys and the clock; the
 * layer asks for them and appends its records, which tests then read back. ResetState has to run
 * first, because forced failures, call counts and GL errors do nothing until it turns the test
 * mode on.
 */
#include "Platform/Harness/TestSeam.h"

#include <map>

namespace TestSeam {
namespace {

struct Failure {
  DWORD errorCode = ERROR_GEN_FAILURE;
  int skip = 0;
  int times = 0;  // < 0: forever
};

struct State {
  bool testMode = false;
  std::map<FailableCall, Failure> failures;
  std::map<FailableCall, int> callCounts;
  std::vector<MessageBoxRecord> messageBoxes;
  int messageBoxAnswer = 0;  // 0: the default answer of the box's type
  bool keys[256] = {};
  LONGLONG frequency = 1000000;
  LONGLONG counter = 0;
  bool recordingDeviceCalls = false;
  std::vector<std::string> deviceCalls;
  std::vector<std::string> glErrors;
};

State& state() {
  static State instance;
  return instance;
}

}  // namespace

void ResetState() {
  // Assigning a fresh State drops everything at once, the test mode included, so the flag is set
  // again afterwards.
  state() = State();
  state().testMode = true;
}

bool IsTestMode() { return state().testMode; }

void FailCall(FailableCall call, DWORD errorCode, int times, int skip) {
  // Replaces an earlier order for the same call, with whatever skips and failures it had left.
  state().failures[call] = Failure{errorCode, skip, times};
}

bool ShouldFail(FailableCall call, DWORD* errorCode) {
  State& s = state();
  if (!s.testMode) return false;
  // Counted before any failure is looked up, so calls that pass count too.
  ++s.callCounts[call];
  auto found = s.failures.find(call);
  if (found == s.failures.end()) return false;
  Failure& failure = found->second;
  // Skips are used up before failures: with skip 1 and times 2, the first call passes, the next
  // two fail, and the fourth finds times at 0 and passes.
  if (failure.skip > 0) {
    --failure.skip;
    return false;
  }
  if (failure.times == 0) return false;
  if (failure.times > 0) --failure.times;
  if (errorCode) *errorCode = failure.errorCode;
  return true;
}

int CallCount(FailableCall call) {
  auto found = state().callCounts.find(call);
  return found == state().callCounts.end() ? 0 : found->second;
}

const std::vector<MessageBoxRecord>& MessageBoxes() { return state().messageBoxes; }
void ClearMessageBoxes() { state().messageBoxes.clear(); }
void AnswerMessageBoxes(int answer) { state().messageBoxAnswer = answer; }
void RecordMessageBox(const MessageBoxRecord& record) { state().messageBoxes.push_back(record); }

int MessageBoxAnswer(UINT type) {
  if (state().messageBoxAnswer != 0) return state().messageBoxAnswer;
  // The mask removes icon and other flags, so a yes/no box with an icon still answers IDNO.
  return (type & MB_TYPEMASK) == MB_YESNO ? IDNO : IDOK;
}

void SetKeyDown(int virtualKey, bool down) {
  if (virtualKey >= 0 && virtualKey < 256) state().keys[virtualKey] = down;
}

bool IsKeyDown(int virtualKey) {
  return virtualKey >= 0 && virtualKey < 256 && state().keys[virtualKey];
}

void SetPerformanceFrequency(LONGLONG countsPerSecond) { state().frequency = countsPerSecond; }
void SetPerformanceCounter(LONGLONG count) { state().counter = count; }
LONGLONG PerformanceFrequency() { return state().frequency; }
LONGLONG PerformanceCounter() { return state().counter; }

void RecordDeviceCalls(bool on) { state().recordingDeviceCalls = on; }
bool IsRecordingDeviceCalls() { return state().recordingDeviceCalls; }

void RecordDeviceCall(const std::string& line) {
  if (state().recordingDeviceCalls) state().deviceCalls.push_back(line);
}

const std::vector<std::string>& DeviceCalls() { return state().deviceCalls; }
void ClearDeviceCalls() { state().deviceCalls.clear(); }

#ifdef QUILLON_GL_CHECKS
bool GlChecksBuiltIn() { return true; }
#else
bool GlChecksBuiltIn() { return false; }
#endif

void RecordGlError(const std::string& line) {
  if (state().testMode) state().glErrors.push_back(line);
}

const std::vector<std::string>& GlErrors() { return state().glErrors; }
void ClearGlErrors() { state().glErrors.clear(); }

}  // namespace TestSeam
