// The test seam: how tests reach under the game through the stand-in layer.
//
// Tests make chosen platform calls fail, record and answer message boxes, set key
// and mouse state, feed window messages, set the performance counter and record
// the device calls and GL errors. Nothing here is used by the game's own code,
// and only the test build has it; the layer reaches it through TestSeamHooks.h.
#pragma once

#ifndef QUILLON_TEST_SEAM
#error "the test seam is built with the tests only (QUILLON_TESTS)"
#endif

#include "Platform/Harness/TestSeamHooks.h"
#include "Platform/Windows.h"

#include <string>
#include <vector>

namespace TestSeam {

// Forgets every failure, record, scripted answer, injected state and pending
// message, and turns the test mode on: from then on the layer's input comes from
// here (WindowsStandIn/TestSeamInput.cpp): no real message box is shown (boxes are
// recorded and answered), keys come from SetKeyDown instead of the real keyboard,
// and the counter from SetPerformanceCounter.
void Reset();
bool IsTestMode();
// Used by Reset: the seam's own state alone.
void ResetState();

// ---- Forced failures ---------------------------------------------------------

// Makes the platform call fail (Platform/FailableCalls.h lists those the layer asks
// about): the calls numbered skip+1 .. skip+times from now on return their failure
// value (times < 0: every call after `skip`). Windows calls set `errorCode` as the
// last error.
void FailCall(FailableCall call, DWORD errorCode = ERROR_GEN_FAILURE, int times = 1, int skip = 0);

// How many times `call` has been asked through ShouldFail since Reset.
int CallCount(FailableCall call);

// ---- Message boxes -----------------------------------------------------------

struct MessageBoxRecord {
  HWND owner;
  std::string text;
  std::string caption;  // empty with captionWasNull when the caption was null
  bool captionWasNull;
  UINT type;
};
const std::vector<MessageBoxRecord>& MessageBoxes();
void ClearMessageBoxes();
// The button that every following box answers with (default IDOK for MB_OK
// boxes, IDNO for MB_YESNO boxes).
void AnswerMessageBoxes(int answer);
// Used by the layer.
void RecordMessageBox(const MessageBoxRecord& record);
int MessageBoxAnswer(UINT type);

// ---- Input -------------------------------------------------------------------

// Sets the state GetAsyncKeyState reports in test mode (letters and VK_LBUTTON).
void SetKeyDown(int virtualKey, bool down);
bool IsKeyDown(int virtualKey);

// Puts a message at the end of the window message queue.
void PostWindowMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

// ---- Time --------------------------------------------------------------------

// In test mode QueryPerformanceFrequency and QueryPerformanceCounter report these.
void SetPerformanceFrequency(LONGLONG countsPerSecond);
void SetPerformanceCounter(LONGLONG count);
LONGLONG PerformanceFrequency();
LONGLONG PerformanceCounter();

// ---- Device calls ------------------------------------------------------------

// While on, the Direct3D stand-in appends one line per device and resource call,
// e.g. "SetRenderState(27, 1)", "DrawIndexedPrimitive(4, 0, 0, 3, 0, 1)"; a call it
// refuses is followed by "refused NAME: REASON" (format in Platform/BackBuffer.h).
void RecordDeviceCalls(bool on);
const std::vector<std::string>& DeviceCalls();
void ClearDeviceCalls();

// ---- GL errors ---------------------------------------------------------------

// True when the layer was built with QUILLON_GL_CHECKS: it then asks GL for errors
// after each device operation and, in test mode, records each one here as
// "GL error 0x0500 after Clear". Without the option nothing is ever recorded.
bool GlChecksBuiltIn();
const std::vector<std::string>& GlErrors();
void ClearGlErrors();

// ---- Sound -------------------------------------------------------------------

// What PlaySoundA left the sound device to play: the whole sound as mono samples
// in -1..1 at the device's rate, and whether it repeats. Empty when no device
// is open or the sound was stopped.
struct Sound {
  std::vector<float> samples;
  int samplesPerSecond = 0;
  bool looping = false;
};
Sound PlayingSound();

}  // namespace TestSeam
