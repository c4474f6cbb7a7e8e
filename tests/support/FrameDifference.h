// How far two frames of the same moment are apart: the measure the Windows
// build's frames are compared with the Linux build's by.
#pragma once

#include "tests/support/GameRun.h"

#include <string>

struct FrameDifference {
  bool sameSize = false;
  double meanAbsolute = 0;  // over every red, green and blue value, in levels of 255
  int largest = 0;          // the largest difference of one value, in levels
  double shareOffBy2 = 0;   // pixels with a channel more than 2 levels apart, 0..1
};

// Of the whole frames, or of the rectangle at (left, top) of width x height.
FrameDifference Compare(const Picture& a, const Picture& b);
FrameDifference Compare(const Picture& a, const Picture& b, int left, int top, int width,
                        int height);

// "mean 0.0500 / 255, largest 3, 0.120 % of pixels off by more than 2", or why not compared.
std::string Describe(const FrameDifference& difference);
