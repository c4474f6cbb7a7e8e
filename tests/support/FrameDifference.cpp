/*
 * Measures how far two RGBA frames differ, over the whole or a rectangle, and turns the result
 * into one line of text. A single pass gathers the sum, the largest difference and the count of
 * clearly different pixels. When the frames or rectangle do not fit, sameSize stays false and the
 * other figures keep their zeros.
 */
#include "tests/support/FrameDifference.h"

#include <cstdio>
#include <cstdlib>

FrameDifference Compare(const Picture& a, const Picture& b) {
  return Compare(a, b, 0, 0, a.width, a.height);
}

FrameDifference Compare(const Picture& a, const Picture& b, int left, int top, int width,
                        int height) {
  FrameDifference difference;
  difference.sameSize = a.width == b.width && a.height == b.height && width > 0 && height > 0 &&
                        left >= 0 && top >= 0 && left + width <= a.width &&
                        top + height <= a.height;
  if (!difference.sameSize) return difference;
  double sum = 0;
  size_t offBy2 = 0;
  for (int y = top; y < top + height; ++y)
    for (int x = left; x < left + width; ++x) {
      // Both frames share this index, which holds only because their widths were found equal
      // above.
      const size_t pixel = size_t(y) * size_t(a.width) + size_t(x);
      int largest = 0;
      for (int channel = 0; channel < 3; ++channel) {
        const int apart =
            std::abs(int(a.rgba[pixel * 4 + channel]) - int(b.rgba[pixel * 4 + channel]));
        sum += apart;
        if (apart > largest) largest = apart;
      }
      // A pixel counts once, by its worst channel: differences of 1, 0 and 5 add 6 to the sum and
      // 1 here.
      if (largest > 2) ++offBy2;
      if (largest > difference.largest) difference.largest = largest;
    }
  const double pixels = double(width) * double(height);
  difference.meanAbsolute = sum / (pixels * 3);
  difference.shareOffBy2 = double(offBy2) / pixels;
  return difference;
}

std::string Describe(const FrameDifference& difference) {
  if (!difference.sameSize) return "frames of different sizes";
  char text[128];
  std::snprintf(text, sizeof text,
                "mean %.4f / 255, largest %d, %.3f %% of pixels off by more than 2",
                difference.meanAbsolute, difference.largest, difference.shareOffBy2 * 100);
  return text;
}
