#include "Platform/Direct3D9/PresentPacing.h"

namespace Direct3D9 {
namespace {

constexpr int64_t kNanosecondsPerSecond = 1000000000;

}  // namespace

RetraceClock::RetraceClock(int refreshHz) : refreshHz_(RefreshRateOr60(refreshHz)) {}

// index × 10^9 / rate, split into whole seconds and the rest so that no product overflows.
int64_t RetraceClock::Instant(int64_t index) const {
  return origin_ + index / refreshHz_ * kNanosecondsPerSecond +
         index % refreshHz_ * kNanosecondsPerSecond / refreshHz_;
}

int64_t RetraceClock::NextRetrace(int64_t now) {
  if (!started_) {
    started_ = true;
    origin_ = now;
    index_ = 0;
    return now;
  }
  // The first retrace at or after `now` (elapsed × rate / 10^9 rounded up, split as
  // Instant is), and at least the one after the last frame's.
  const int64_t elapsed = now > origin_ ? now - origin_ : 0;
  int64_t index = elapsed / kNanosecondsPerSecond * refreshHz_ +
                  (elapsed % kNanosecondsPerSecond * refreshHz_ + kNanosecondsPerSecond - 1) /
                      kNanosecondsPerSecond;
  if (index <= index_) index = index_ + 1;
  index_ = index;
  return Instant(index);
}

SwapWaitCheck::SwapWaitCheck(int refreshHz)
    : halfPeriod_(kNanosecondsPerSecond / (2 * int64_t(RefreshRateOr60(refreshHz)))) {}

bool SwapWaitCheck::DriverDoesNotWait(int64_t now) {
  if (started_) shortSwaps_ = now - lastSwap_ < halfPeriod_ ? shortSwaps_ + 1 : 0;
  started_ = true;
  lastSwap_ = now;
  return shortSwaps_ >= kShortSwaps;
}

}  // namespace Direct3D9
