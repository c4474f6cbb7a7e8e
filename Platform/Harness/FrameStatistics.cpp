/*
 * Times each present against the one before it and turns the gaps kept after a warm-up into one
 * line of totals and percentiles. OnFramePresented appends to the list that Summary reads, and
 * Summary sorts only copies of it.
 */
#include "Platform/Harness/FrameStatistics.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <utility>

namespace Automation {
namespace {

double Percentile(std::vector<double> sorted, double fraction) {
  if (sorted.empty()) return 0;
  std::sort(sorted.begin(), sorted.end());
  // Ranks count from 1: of 5 times, 0.5 gives ceil(2.5) = 3, so index 2, the middle one.
  const size_t rank = size_t(std::ceil(fraction * double(sorted.size())));
  return sorted[rank > 0 ? rank - 1 : 0];
}

}  // namespace

double FrameStatistics::SteadySeconds() {
  return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

FrameStatistics::FrameStatistics(int warmUpFrames, Clock clock)
    : warmUpFrames_(warmUpFrames), clock_(std::move(clock)) {
  // Room for long runs up front: the measured frames should not allocate.
  frameSeconds_.reserve(1 << 16);
}

void FrameStatistics::OnFramePresented() {
  const double now = clock_();
  // The first present has no earlier one to measure from, so a warm-up of at least 1 keeps its gap
  // out.
  if (++presented_ > warmUpFrames_) frameSeconds_.push_back(now - lastPresent_);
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
