/*
 * Scores two RGBA frames pixel by pixel, ignoring alpha, and words the result as one line of text.
 */
#include "FrameDifference.h"

#include <cstdio>
#include <cstdlib>

FrameDifference Compare(const Picture& a, const Picture& b) {
  FrameDifference difference;
  difference.sameSize = a.width == b.width && a.height == b.height && a.width > 0 && a.height > 0;
  // Empty frames stop here too, so the divisions below never see zero pixels; the scores stay 0
  // and mean nothing unless sameSize is true.
  if (!difference.sameSize) return difference;
  const size_t pixels = size_t(a.width) * size_t(a.height);
  double sum = 0;
  size_t offBy8 = 0;
  for (size_t pixel = 0; pixel < pixels; ++pixel) {
    int largest = 0;
    for (int channel = 0; channel < 3; ++channel) {
      const int apart =
          std::abs(int(a.rgba[pixel * 4 + channel]) - int(b.rgba[pixel * 4 + channel]));
      sum += apart;
      if (apart > largest) largest = apart;
    }
    // A pixel counts once, by its worst channel: differences 9, 0, 0 count, while 8, 8, 8 only
    // raise the mean.
    if (largest > 8) ++offBy8;
  }
  difference.meanAbsolute = sum / double(pixels * 3);
  difference.shareOffBy8 = double(offBy8) / double(pixels);
  return difference;
}

std::string Describe(const FrameDifference& difference) {
  if (!difference.sameSize) return "frames of different sizes";
  char text[96];
  std::snprintf(text, sizeof text, "mean %.2f / 255, %.1f %% of pixels off by more than 8",
                difference.meanAbsolute, difference.shareOffBy8 * 100);
  return text;
}
