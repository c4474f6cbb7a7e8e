// The automation of the real Windows build: the same QUILLON_* variables as the
// stand-in's (see the README, "Running without a person"), served by redirecting
// the game's own calls to the real API (Patch.h). What its pieces share.
#pragma once

#include "Platform/Harness/AutomationImage.h"
#include "Platform/Harness/AutomationValues.h"

#include <windows.h>

#include <functional>

namespace Automation {

// DeviceWatch.cpp: redirects Direct3DCreate9, so that the device the game creates
// reports its window and each of its presents here.
bool WatchDevices();

// WindowsAutomation.cpp, called by DeviceWatch.cpp.
// The game's device exists, drawing into `window`: the script's frame-1 steps.
void OnDeviceCreated(HWND window);
// Before the back buffer goes to the screen: saves the captures of the frame
// being presented, calling readBackBuffer only when there are some.
void BeforePresent(const std::function<bool(Image&)>& readBackBuffer);
// After it: counts the frame, advances the fixed clock, closes the window after
// the last frame and applies the next frame's steps.
void AfterPresent();

// ScriptAsRealInput.cpp: one step of the script, as the real input of a person would be.
void Apply(const ScriptEvent& event, HWND window);

}  // namespace Automation
