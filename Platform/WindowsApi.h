// The Windows API's names for the code that every build of the layer shares:
// the real API when building for Windows, the stand-in's everywhere else.
#pragma once

#ifdef _WIN32
#include <windows.h>
#else
#include "Platform/Windows.h"
#endif
