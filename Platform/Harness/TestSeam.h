// The test seam: how tests reach under the game through the stand-in layer.
//
// Tests make chosen platform calls fail, record and answer message boxes, set key
// and mouse state, feed window messages, set the performance counter and record
// the device calls and GL errors. Nothing here is used by the game's own code.
#pragma once

#include "Platform/Windows.h"

#include <string>
#include <vector>

namespace TestSeam {

// Forgets every failure, record, scripted answer, injected state and pending
// message, and turns the test mode on: from then on the layer's input comes from
// here (Windows/TestSeamInput.cpp): no real message box is shown (boxes are
// recorded and answered), keys come from SetKeyDown instead of the real keyboard,
// and the counter from SetPerformanceCounter.
void Reset();
bool IsTestMode();
// Used by Reset: the seam's own state alone.
void ResetState();

// ---- Forced failures ---------------------------------------------------------

// The calls FailCall can make fail: exactly the names the layer asks ShouldFail
// about, the function names of Windows.h and Direct3D9.h (buffer locks by kind).
inline constexpr const char* kFailableCalls[] = {
    // Windows
    "CreateFileA", "GetFileSizeEx", "ReadFile", "CloseHandle", "GetFileAttributesA",
    "FormatMessageA", "LocalFree", "RegisterClassExA", "UnregisterClassA", "CreateWindowExA",
    "GetWindowRect", "GetClientRect", "MoveWindow", "ShowWindow", "DestroyWindow", "PeekMessageA",
    "TranslateMessage", "DispatchMessageA", "GetAsyncKeyState", "MessageBoxA", "LoadIconA",
    "LoadCursorA", "PlaySoundA", "QueryPerformanceFrequency", "QueryPerformanceCounter",
    // Direct3D and D3DX
    "Direct3DCreate9", "CreateDevice", "GetCreationParameters", "CreateVertexDeclaration",
    "SetVertexDeclaration", "CreateVertexBuffer", "CreateIndexBuffer", "VertexBuffer::Lock",
    "VertexBuffer::Unlock", "IndexBuffer::Lock", "IndexBuffer::Unlock", "CreateVertexShader",
    "CreatePixelShader", "CreateTexture", "D3DXGetShaderConstantTable",
    "D3DXCreateTextureFromFileA"};

// Makes the platform call `name` fail: the calls numbered skip+1 .. skip+times
// from now on return their failure value (times < 0: every call after `skip`).
// Windows calls set `errorCode` as the last error. A name not in kFailableCalls
// throws std::invalid_argument: a test of a failure nothing can cause is a mistake.
void FailCall(const std::string& name, DWORD errorCode = ERROR_GEN_FAILURE, int times = 1,
              int skip = 0);

// Used by the layer: true when this call of `name` must fail; sets *errorCode
// (if not null) to the code given to FailCall. In test mode it counts the call,
// and aborts for a name missing from kFailableCalls; outside it answers false.
bool ShouldFail(const char* name, DWORD* errorCode = nullptr);

// How many times `name` has been asked through ShouldFail since Reset.
int CallCount(const std::string& name);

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
bool IsRecordingDeviceCalls();
void RecordDeviceCall(const std::string& line);
const std::vector<std::string>& DeviceCalls();
void ClearDeviceCalls();

// ---- GL errors ---------------------------------------------------------------

// True when the layer was built with QUILLON_GL_CHECKS: it then asks GL for errors
// after each device operation and, in test mode, records each one here as
// "GL error 0x0500 after Clear". Without the option nothing is ever recorded.
bool GlChecksBuiltIn();
void RecordGlError(const std::string& line);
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
