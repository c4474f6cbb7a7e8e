// What the conformance program (tests/Platform/Win32/Conformance.cpp) needs of each API beyond the
// calls it judges: reading a drawn pixel back, which the stand-in offers its tests
// (ConformanceReadbackStandIn.cpp) and the real API through its render-target copies
// (ConformanceReadbackWindows.cpp).
#pragma once

#include "Platform/Direct3D9.h"

#include <cstdint>

namespace Conformance {

// The red, green and blue levels of the back buffer's pixel (x, y), rows from the top;
// false when it cannot be read.
bool ReadPixel(IDirect3DDevice9* device, int x, int y, uint8_t rgb[3]);

}  // namespace Conformance
