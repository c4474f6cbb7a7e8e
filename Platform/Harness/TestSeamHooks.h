// Where the stand-in's services ask the test seam: whether a call must fail, and
// whether device calls and GL errors are recorded. The test build (CMake defines
// QUILLON_TEST_SEAM where the tests are built, Platform/CMakeLists.txt) answers
// through Harness/TestSeam.cpp; the player's build has no seam: there the answers
// are constants, so every site compiles to nothing and the game links no seam.
#pragma once

#include "Platform/FailableCalls.h"
#include "Platform/Windows.h"

#include <string>

namespace TestSeam {

#ifdef QUILLON_TEST_SEAM

// True when this call of `call` must fail; sets *errorCode (if not null) to the
// code given to FailCall. In test mode it counts the call; outside it answers false.
bool ShouldFail(FailableCall call, DWORD* errorCode = nullptr);
bool IsRecordingDeviceCalls();
void RecordDeviceCall(const std::string& line);
void RecordGlError(const std::string& line);

#else

constexpr bool ShouldFail(FailableCall, DWORD* = nullptr) { return false; }
constexpr bool IsRecordingDeviceCalls() { return false; }
inline void RecordDeviceCall(const std::string&) {}
inline void RecordGlError(const std::string&) {}

#endif

}  // namespace TestSeam
