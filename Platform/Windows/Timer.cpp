// The performance counter: the monotonic clock in nanoseconds.
#include "Platform/Record.h"
#include "Platform/TestSeam.h"
#include "Platform/Windows/Core.h"

#include <ctime>

// Supplies a tick rate and a tick count that callers divide to get seconds. Both functions take
// their value from a replayed recording first, then from the test seam in test mode, then from the
// live clock. The null check comes before the replay because the replay writes through the same
// pointer.
BOOL WINAPI QueryPerformanceFrequency(LARGE_INTEGER* frequency) {
  if (Platform::CallFails("QueryPerformanceFrequency")) return FALSE;
  if (frequency == nullptr) return Platform::FailWith(ERROR_INVALID_PARAMETER);
  if (Recording::ReplayCounter(true, frequency->QuadPart)) return TRUE;
  frequency->QuadPart = TestSeam::IsTestMode() ? TestSeam::PerformanceFrequency() : 1000000000;
  Recording::NoteCounter(true, frequency->QuadPart);
  return TRUE;
}

BOOL WINAPI QueryPerformanceCounter(LARGE_INTEGER* count) {
  if (Platform::CallFails("QueryPerformanceCounter")) return FALSE;
  if (count == nullptr) return Platform::FailWith(ERROR_INVALID_PARAMETER);
  if (Recording::ReplayCounter(false, count->QuadPart)) return TRUE;
  if (TestSeam::IsTestMode()) {
    count->QuadPart = TestSeam::PerformanceCounter();
    return TRUE;
  }
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  // Widening the seconds before multiplying keeps the product in 64 bits: 2 s and 5 ns give
  // 2000000005, past a signed 32-bit range.
  count->QuadPart = LONGLONG(now.tv_sec) * 1000000000 + now.tv_nsec;
  Recording::NoteCounter(false, count->QuadPart);
  return TRUE;
}
