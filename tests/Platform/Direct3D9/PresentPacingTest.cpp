// Present's pacing where the driver's swap does not wait: the retraces it waits for
// and its judgement of the driver, on a clock the test drives (no test times itself).
#include "Platform/Direct3D9/PresentPacing.h"

#include <gtest/gtest.h>

namespace {

using Direct3D9::RetraceClock;
using Direct3D9::SwapWaitCheck;

constexpr int64_t kSecond = 1000000000;
constexpr int64_t kStart = 5 * kSecond + 123;  // the monotonic clock starts anywhere

// The clock stands still while a frame is drawn in no time: each frame is presented
// at the retrace the previous one waited for.
int64_t PresentQuickly(RetraceClock& clock, int frames, int64_t now) {
  for (int frame = 0; frame < frames; ++frame) now = clock.NextRetrace(now);
  return now;
}

TEST(RetraceClock, ShowsQuickFramesOnePeriodApartFromTheFirst) {
  RetraceClock clock(60);
  EXPECT_EQ(clock.NextRetrace(kStart), kStart);  // the first frame waits for nothing
  EXPECT_EQ(clock.NextRetrace(kStart), kStart + 16666666);
  EXPECT_EQ(clock.NextRetrace(kStart + 16666666), kStart + 33333333);
  // Presented between two retraces: shown at the next one.
  EXPECT_EQ(clock.NextRetrace(kStart + 40000000), kStart + 50000000);
}

TEST(RetraceClock, AFrameLongerThanAPeriodWaitsForTheNextRetraceWithNoBurstAfterIt) {
  RetraceClock clock(60);
  const int64_t period = kSecond / 60;
  PresentQuickly(clock, 2, kStart);  // shown at kStart and at one period
  // Presented 3.5 periods in: retraces 2 and 3 are gone, it is shown at the 4th.
  const int64_t late = clock.NextRetrace(kStart + 7 * period / 2);
  EXPECT_EQ(late, kStart + 66666666);
  // The frames after it keep one period apart: none is shown at once to catch up.
  EXPECT_EQ(clock.NextRetrace(late), kStart + 83333333);
  EXPECT_EQ(clock.NextRetrace(kStart + 83333333), kStart + 100000000);
}

TEST(RetraceClock, DoesNotDriftOverAnHourOfFrames) {
  for (const int hz : {60, 75, 144}) {
    SCOPED_TRACE(hz);
    RetraceClock clock(hz);
    clock.NextRetrace(kStart);
    EXPECT_EQ(PresentQuickly(clock, hz * 3600, kStart), kStart + 3600 * kSecond);
  }
}

TEST(RetraceClock, PacesTo60ASecondWhenTheDisplayGivesNoRate) {
  RetraceClock clock(0);
  clock.NextRetrace(kStart);
  EXPECT_EQ(PresentQuickly(clock, 60, kStart), kStart + kSecond);
}

TEST(SwapWaitCheck, SwapsWithinHalfAPeriodInARowShowADriverThatDoesNotWait) {
  SwapWaitCheck check(60);
  int64_t now = kStart;
  EXPECT_FALSE(check.DriverDoesNotWait(now));
  for (int swap = 1; swap < SwapWaitCheck::kShortSwaps; ++swap)
    EXPECT_FALSE(check.DriverDoesNotWait(now += 2000000)) << swap;
  EXPECT_TRUE(check.DriverDoesNotWait(now += 2000000));
}

TEST(SwapWaitCheck, SwapsAPeriodApartOrASlowFrameAmongQuickOnesKeepTheDriversWait) {
  SwapWaitCheck waiting(60);
  int64_t now = kStart;
  for (int swap = 0; swap < 100; ++swap) EXPECT_FALSE(waiting.DriverDoesNotWait(now += 16666666));

  // A driver's queue lets a few swaps through at once after a slow frame.
  SwapWaitCheck queued(60);
  for (int round = 0; round < 20; ++round) {
    EXPECT_FALSE(queued.DriverDoesNotWait(now += 50000000));
    for (int swap = 1; swap < SwapWaitCheck::kShortSwaps; ++swap)
      EXPECT_FALSE(queued.DriverDoesNotWait(now += 1000000));
  }
}

}  // namespace
