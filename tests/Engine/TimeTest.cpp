/*
 * Drives the frame timer with a made-up performance counter and checks the seconds it reports. The
 * timer keeps its state between calls, so the fixture resets it and the test seam before each
 * test. Initialisation takes the start count, and each new frame measures from the count before
 * it.
 */
#include "Engine/Time.h"
#include "Platform/Harness/TestSeam.h"

#include <gtest/gtest.h>

namespace {

class Timer : public ::testing::Test {
 protected:
  void SetUp() override {
    TestSeam::Reset();
    Time::ResetForTesting();
    // At 1000 ticks a second one tick is a millisecond, so 5000 to 7500 is 2.5 s.
    TestSeam::SetPerformanceFrequency(1000);
    TestSeam::SetPerformanceCounter(5000);
  }
};

TEST_F(Timer, TheFirstFrameSeesNoTimeAndTheSecondSeesEverythingSinceStartUp) {
  ASSERT_TRUE(Time::Initialize());
  EXPECT_EQ(Time::GetSecondsElapsedThisFrame(), 0.0f);

  // Loading the level takes 2.5 s before the first render.
  TestSeam::SetPerformanceCounter(7500);
  Time::OnNewFrame();
  EXPECT_EQ(Time::GetSecondsElapsedThisFrame(), 2.5f);

  TestSeam::SetPerformanceCounter(7516);
  Time::OnNewFrame();
  EXPECT_EQ(Time::GetSecondsElapsedThisFrame(), 0.016f);
  EXPECT_EQ(Time::GetSecondsElapsedThisFrame(), 0.016f);
}

TEST_F(Timer, TheSecondsAreComputedInDoublePrecisionThenNarrowed) {
  TestSeam::SetPerformanceFrequency(3);
  ASSERT_TRUE(Time::Initialize());
  TestSeam::SetPerformanceCounter(5001);
  Time::OnNewFrame();
  EXPECT_EQ(Time::GetSecondsElapsedThisFrame(), static_cast<float>(1.0 * (1.0 / 3.0)));
}

TEST_F(Timer, WithoutACounterEverythingStandsStillAndInitialisationIsRetried) {
  TestSeam::SetPerformanceFrequency(0);
  EXPECT_FALSE(Time::Initialize());
  TestSeam::SetPerformanceCounter(9000);
  Time::OnNewFrame();
  EXPECT_EQ(Time::GetSecondsElapsedThisFrame(), 0.0f);
  // One try each from Initialize, OnNewFrame and the getter.
  EXPECT_EQ(TestSeam::CallCount(FailableCall::QueryPerformanceFrequency), 3);

  TestSeam::FailCall(FailableCall::QueryPerformanceFrequency, ERROR_GEN_FAILURE, -1);
  TestSeam::SetPerformanceFrequency(1000);
  EXPECT_FALSE(Time::Initialize());
  EXPECT_EQ(Time::GetSecondsElapsedThisFrame(), 0.0f);
}

// The start count becomes 6000, not 5000, so the frame at 6100 has 100 ticks, or 0.1 s.
TEST_F(Timer, AFailedStartCountIsRetriedAtTheNextUse) {
  TestSeam::FailCall(FailableCall::QueryPerformanceCounter);
  EXPECT_FALSE(Time::Initialize());

  // The next use initialises with the counter read then.
  TestSeam::SetPerformanceCounter(6000);
  Time::OnNewFrame();
  TestSeam::SetPerformanceCounter(6100);
  Time::OnNewFrame();
  EXPECT_EQ(Time::GetSecondsElapsedThisFrame(), 0.1f);
}

// The failed read gives 0: neither the 1 s of the frame before nor the 1 s the counter has moved
// since.
TEST_F(Timer, AFailedFrameReadCountsAsNoTimePassing) {
  ASSERT_TRUE(Time::Initialize());
  TestSeam::SetPerformanceCounter(6000);
  Time::OnNewFrame();
  TestSeam::FailCall(FailableCall::QueryPerformanceCounter);
  TestSeam::SetPerformanceCounter(7000);
  Time::OnNewFrame();
  EXPECT_EQ(Time::GetSecondsElapsedThisFrame(), 0.0f);
}

}  // namespace
