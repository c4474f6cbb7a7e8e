// What a variant of the stand-in layer supplies: the pieces that differ between
// a desktop and a web page. Each variant has one file for each, chosen by the
// build (Variants.cmake), never by #if; the rest of the layer is the same in both.
//
// | piece       | desktop                          | web page                     |
// | frame swap  | Direct3D9/FrameSwapSdl.cpp       | Web/FrameSwapBrowser.cpp     |
// | modal box   | WindowsStandIn/MessageBoxSdl.cpp | Web/MessageBoxBrowser.cpp    |
// | entry point | WindowsStandIn/EntryPoint.cpp    | Web/EntryPointBrowser.cpp    |
//
// The clock, the files, the input and the window are SDL's and POSIX's in both.
#pragma once

#include "Platform/Windows.h"

#include <memory>
#include <string>

struct SDL_Window;

namespace Platform {

// ---- The frame swap (called by the device's Present) --------------------------
//
// Puts the frames drawn into a window on screen, made once a device has its GL
// context. Callers rely on: after Swap returns, the frame is on its way to the
// screen and the next one may be drawn. Asked to wait for the retrace (the
// presentation intervals DEFAULT and ONE), each swap shows its frame at the
// display's next retrace, as the real API's Present does: through the driver's
// swap interval, or, where the driver does not really wait (a virtual X server,
// software GL), a timer at the display mode's refresh rate. Else it shows the
// frame at once. A web page always waits for the browser's next animation frame.
class FrameSwap {
 public:
  static std::unique_ptr<FrameSwap> Create(SDL_Window* window, bool waitForRetrace);
  virtual ~FrameSwap() = default;
  virtual void Swap(SDL_Window* window) = 0;
};

// ---- The modal box (called by MessageBoxA when a person answers) --------------
//
// Shows a modal box to the person at the screen and returns the button pressed.
// Callers rely on: it returns only once the box is gone, with one of the
// buttons of `type` (Automation::ButtonsOf), or 0 when no box could be shown.
int ShowModalBox(HWND owner, const std::string& text, const std::string& caption, UINT type);

// ---- The entry point (linked into the executable only) -------------------------
//
// main(), which hands the process to the game's WinMain. Callers (the game)
// rely on: the automation's input is chosen (Platform::ChooseInput) before
// WinMain, a bad start value ends the process with code 2 unseen by the game,
// and SDL shuts down after the last static destructor (Platform::ShutDownSdl),
// so that the game's device objects can be released at exit.

}  // namespace Platform
