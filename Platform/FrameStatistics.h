// Frame times for QUILLON_STATS: the time between successive presents, summed up
// in one line when the program ends. Shared by the game's automation and by the
// reference program in bench/, so that both report in the same words.
#pragma once

#include <chrono>
#include <string>
#include <vector>

namespace Automation {

class FrameStatistics {
 public:
  // The first `warmUpFrames` presents are left out (1: only the first frame,
  // whose time holds the start-up).
  explicit FrameStatistics(int warmUpFrames);

  // Call once per presented frame.
  void OnFramePresented();

  // "frames: N, seconds: S, fps: F, p50_ms: M, p90_ms: P" over the frames after
  // the warm-up (nearest-rank percentiles of their times).
  std::string Summary() const;

 private:
  using Clock = std::chrono::steady_clock;
  int warmUpFrames_;
  int presented_ = 0;
  Clock::time_point lastPresent_;
  std::vector<double> frameSeconds_;
};

}  // namespace Automation
