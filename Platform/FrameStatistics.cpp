/*
 * Measures the time from each present to the next on a steady clock and keeps the times past the
 * warm-up. Summary reduces them to totals and percentiles, working on a copy so that the recorded
 * order stays.
 */
#include "Platform/FrameStatistics.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace Automation {
namespace {

double Percentile(std::vector<double> sorted, double fraction) {
  if (sorted.empty()) return 0;
  std::sort(sorted.begin(), sorted.end());
  // Ranks count from 1: 5 frames at 0.5 give rank 3, index 2. A fraction of 0 gives rank 0, which
  // takes the first too.
  const size_t rank = size_t(std::ceil(fraction * double(sorted.size())));
  return sorted[rank > 0 ? rank - 1 : 0];
}

}  // namespace

FrameStatistics::FrameStatistics(int warmUpFrames) : warmUpFrames_(warmUpFrames) {
  // Room for long runs up front: the measured frames should not allocate.
  frameSeconds_.reserve(1 << 16);
}

void FrameStatistics::OnFramePresented() {
  const Clock::time_point now = Clock::now();
  // With a warm-up of 1, the first present only sets lastPresent_, having no earlier one to
  // measure from.
  if (++presented_ > warmUpFrames_)
    frameSeconds_.push_back(std::chrono::duration<double>(now - lastPresent_).count());
  lastPresent_ = now;
}

std::string FrameStatistics::Summary() const {
  double seconds = 0;
  for (double frame : frameSeconds_) seconds += frame;
  const size_t frames = frameSeconds_.size();
  char line[160];
  std::snprintf(line, sizeof line,
                "frames: %zu, seconds: %.3f, fps: %.1f, p50_ms: %.3f, p90_ms: %.3f", frames,
                seconds, seconds > 0 ? double(frames) / seconds : 0.0,
                Percentile(frameSeconds_, 0.5) * 1000, Percentile(frameSeconds_, 0.9) * 1000);
  return line;
}

}  // namespace Automation
