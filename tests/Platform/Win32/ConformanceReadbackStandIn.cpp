/*
 * Fetches the back buffer as an RGBA image on every call and copies one pixel's colour out,
 * leaving rgb untouched on failure.
 */
#include "Platform/BackBuffer.h"
#include "Platform/Harness/AutomationImage.h"
#include "tests/Platform/Win32/Conformance.h"

namespace Conformance {

bool ReadPixel(IDirect3DDevice9* device, int x, int y, uint8_t rgb[3]) {
  Automation::Image image;
  if (!Platform::ReadBackBuffer(device, image) || x >= image.width || y >= image.height)
    return false;
  // Rows are packed at four bytes a pixel: with width 10, pixel (3, 2) starts at byte (2 * 10 + 3)
  // * 4 = 92.
  const uint8_t* pixel = &image.rgba[(size_t(y) * size_t(image.width) + size_t(x)) * 4];
  for (int c = 0; c < 3; ++c) rgb[c] = pixel[c];
  return true;
}

}  // namespace Conformance
