// The text of Windows error codes, for the error boxes of the window code and
// the graphics loaders alike.
#pragma once

#include "Platform/Windows.h"

#include <string>

// The system's text for a Windows error code, or "Unknown Windows Error".
std::string GetFormattedWindowsError(DWORD errorCode);
// GetFormattedWindowsError of the last error: call it right after the failed call.
std::string GetLastWindowsError();
