#include "Engine/Time.h"

#include "Platform/Windows.h"

#include <cstdint>

namespace Time {
namespace {

// Zero-initialised before the entry point; nothing else touches it.
struct State {
  bool isInitialized = false;
  double secondsPerCount = 0.0;
  int64_t startCount = 0;
  int64_t lastFrameTicks = 0;
  int64_t thisFrameTicks = 0;
};

State state;

void InitializeIfNeeded() {
  if (!state.isInitialized) Initialize();
}

}  // namespace

bool Initialize() {
  LARGE_INTEGER frequency;
  if (!QueryPerformanceFrequency(&frequency) || frequency.QuadPart == 0) return false;
  state.secondsPerCount = 1.0 / static_cast<double>(frequency.QuadPart);

  LARGE_INTEGER count;
  if (!QueryPerformanceCounter(&count)) return false;
  state.startCount = count.QuadPart;
  state.isInitialized = true;
  return true;
}

void OnNewFrame() {
  InitializeIfNeeded();
  state.lastFrameTicks = state.thisFrameTicks;
  // A failed read keeps the previous frame's count, so the elapsed time stays
  // finite (it reads as 0) instead of coming from an undefined value.
  LARGE_INTEGER count;
  count.QuadPart = state.startCount + state.thisFrameTicks;
  QueryPerformanceCounter(&count);
  state.thisFrameTicks = count.QuadPart - state.startCount;
}

float GetSecondsElapsedThisFrame() {
  InitializeIfNeeded();
  const int64_t ticks = state.thisFrameTicks - state.lastFrameTicks;
  return static_cast<float>(static_cast<double>(ticks) * state.secondsPerCount);
}

void ResetForTesting() { state = State(); }

}  // namespace Time
