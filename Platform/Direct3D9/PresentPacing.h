// Present's wait for the display's retrace where the driver's swap does not wait
// (a virtual X server, software GL): the arithmetic alone, on instants the caller
// reads from a monotonic clock (nanoseconds), so that a test can drive it.
#pragma once

#include <cstdint>

namespace Direct3D9 {

// The display's retraces from the first present on, `refreshHz` a second. Each
// frame is shown at the first retrace after the previous frame's that is not
// before the frame is presented, as a swap that waits for the retrace shows it: a
// frame that took longer than a period waits for the next retrace, and the
// frames after it keep one period apart, with no burst to catch up. Instants are
// worked out from the first one, never added up, so they do not drift.
class RetraceClock {
 public:
  explicit RetraceClock(int refreshHz);

  // The instant to wait for before showing a frame presented at `now`; `now`
  // itself for the first frame.
  int64_t NextRetrace(int64_t now);

 private:
  int64_t Instant(int64_t index) const;

  int64_t refreshHz_;
  bool started_ = false;
  int64_t origin_ = 0;
  int64_t index_ = 0;
};

// Whether a driver that accepted a swap interval of 1 really waits, judged by its
// swaps: one that waits lets no swap come within half a period of the one before
// once its queue of a few frames is full, so kShortSwaps such swaps in a row say
// it does not. A slow frame in between starts the count again.
class SwapWaitCheck {
 public:
  static constexpr int kShortSwaps = 8;

  explicit SwapWaitCheck(int refreshHz);

  // After each swap, at `now`: true once the swaps have shown that the driver does not wait.
  bool DriverDoesNotWait(int64_t now);

 private:
  int64_t halfPeriod_;
  bool started_ = false;
  int64_t lastSwap_ = 0;
  int shortSwaps_ = 0;
};

// The rate to pace to: the display mode's, or 60 a second when it gives none.
inline int RefreshRateOr60(int displayModeHz) { return displayModeHz > 0 ? displayModeHz : 60; }

}  // namespace Direct3D9
