// The performance counter, as the input source gives it.
#include "Platform/WindowsStandIn/Core.h"
#include "Platform/WindowsStandIn/Input.h"

#include <ctime>

namespace Platform {

// CLOCK_MONOTONIC does not jump when the wall clock is set, so differences between two calls are
// true spans of time.
LONGLONG MonotonicNanoseconds() {
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  // Widened before the multiplication, so the product is 64-bit whatever time_t is: 2 s and 5 ns
  // give 2000000005.
  return LONGLONG(now.tv_sec) * 1000000000 + now.tv_nsec;
}

}  // namespace Platform

BOOL WINAPI QueryPerformanceFrequency(LARGE_INTEGER* frequency) {
  if (Platform::CallFails(FailableCall::QueryPerformanceFrequency)) return FALSE;
  if (frequency == nullptr) return Platform::FailWith(ERROR_INVALID_PARAMETER);
  // Taken from the same source as the count below, so count divided by frequency gives seconds.
  frequency->QuadPart = Platform::Input().CountsPerSecond();
  return TRUE;
}

BOOL WINAPI QueryPerformanceCounter(LARGE_INTEGER* count) {
  if (Platform::CallFails(FailableCall::QueryPerformanceCounter)) return FALSE;
  if (count == nullptr) return Platform::FailWith(ERROR_INVALID_PARAMETER);
  count->QuadPart = Platform::Input().Counter();
  return TRUE;
}
