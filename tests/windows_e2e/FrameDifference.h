// How far two frames of the same moment are apart: the measure the Windows
// build's frames are compared with the Linux build's by.
#pragma once

#include "../e2e/GameRun.h"

#include <string>

struct FrameDifference {
  bool sameSize = false;
  double meanAbsolute = 0;  // over every red, green and blue value, in levels of 255
  double shareOffBy8 = 0;   // pixels with a channel more than 8 levels apart, 0..1
};

FrameDifference Compare(const Picture& a, const Picture& b);

// "mean 1.52 / 255, 3.1 % of pixels off by more than 8", or why not compared.
std::string Describe(const FrameDifference& difference);
