// The game draws at the screen's real pixels on a scaled display: the process is
// made aware of the system's DPI before the game's WinMain opens its window, the
// same setting a manifest entry would give, so that Windows does not stretch the
// frame. The game does not follow a window between monitors of different scale.
#include <windows.h>

namespace {

const bool dpiAware = SetProcessDPIAware() != FALSE;

}  // namespace
