// What the two halves of the stand-in layer share, and nothing else includes.
//
// The Windows half owns SDL and the windows; the Direct3D half draws into them
// with an OpenGL ES 3.0 context, and tells the automation when a frame is done.
#pragma once

#include "Platform/Windows.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <vector>

struct SDL_Window;

// A frame's pixels (Harness/AutomationImage.h): named here, not included, so that
// this folder's headers lean on nothing of the harness, which leans on them.
namespace Automation {
struct Image;
}

namespace Platform {

// Starts SDL's video (the offscreen driver when there is no display) with the
// OpenGL ES 3.0 attributes set, once. False when no video driver works.
bool InitializeVideo();

// The SDL window behind a window handle; null for an unknown or destroyed window.
// Every window is created with SDL_WINDOW_OPENGL, so a GL context can draw into it.
// The SDL window itself outlives DestroyWindow (hidden) until SDL shuts down after
// the last static destructor: a pointer kept by the device, and the GL context
// made for it, stay valid for the whole run.
SDL_Window* SdlWindowOf(HWND window);

// True when running without a display (SDL's offscreen driver): Present must then
// wait for the frame to finish, or llvmpipe queues frames without bound.
bool IsHeadless();

// The bytes ReadFile put at `buffer`, so that the Direct3D half can bound a shader
// program, which it gets as a bare pointer, by what the file really held. Only
// the latest reads are kept (the game creates a program from its block right
// after reading it), and a read forgets the older ones its bytes overwrote. False
// for a pointer no kept read started at: memory filled some other way.
void RememberFileRead(const void* buffer, size_t bytes);
bool BytesReadInto(const void* buffer, size_t& bytes);

// Empties the window message queue (SDL's pending events included).
// TestSeam::Reset calls it, so that no test sees the messages an earlier one left
// behind.
void ForgetPendingInput();

}  // namespace Platform

namespace Automation {

// The frame's part of the automation, from Platform::OnFramePresented: counts the
// frame, keeps its statistics, saves the captures asked for this frame (calling
// readBackBuffer only then).
void OnFramePresented(const std::function<bool(Image&)>& readBackBuffer);

// Frames presented so far.
int FramesPresented();

}  // namespace Automation

namespace Platform {

// Called by the Direct3D stand-in at the end of every Present: the automation's
// frame (Automation::OnFramePresented), the player's F12 screenshot
// (WindowsStandIn/Screenshot.h), then the input source's (a recording's
// frame ends, the script's steps of the next frame, the fixed clock's step).
void OnFramePresented(const std::function<bool(Automation::Image&)>& readBackBuffer);

}  // namespace Platform
