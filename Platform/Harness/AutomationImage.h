// A frame's pixels and their PNG file, for captures and screenshots; standard C++
// only, so that every build's automation saves its frames alike.
#pragma once

#include <cstdint>
#include <vector>

namespace Automation {

// Pixels of a frame, RGBA8, rows top first.
struct Image {
  int width = 0;
  int height = 0;
  std::vector<uint8_t> rgba;
};

// Writes an image as PNG; false on failure.
bool SavePng(const Image& image, const char* path);

}  // namespace Automation
