// Frame times for QUILLON_STATS: the time between successive presents, summed up
// in one line when the program ends. Shared by the game's automation and by the
// reference program in bench/, so that both report in the same words.
#pragma once

#include <functional>
#include <string>
#include <vector>

namespace Automation {

class FrameStatistics {
 public:
  // Seconds on a clock that runs at the machine's pace, from any start.
  using Clock = std::function<double()>;
  // The steady clock of the C++ library.
  static double SteadySeconds();

  // The first `warmUpFrames` presents are left out (1: only the first frame,
  // whose time holds the start-up). The Windows build passes its own clock: the
  // library's steady clock may read the performance counter the fixed step
  // replaces.
  explicit FrameStatistics(int warmUpFrames, Clock clock = SteadySeconds);

  // Call once per presented frame.
  void OnFramePresented();

  // "frames: N, seconds: S, fps: F, p50_ms: M, p90_ms: P" over the frames after
  // the warm-up (nearest-rank percentiles of their times).
  std::string Summary() const;

 private:
  int warmUpFrames_;
  Clock clock_;
  int presented_ = 0;
  double lastPresent_ = 0;
  std::vector<double> frameSeconds_;
};

}  // namespace Automation
