// What the pieces of the Windows stand-in share among themselves (and with the
// automation). Nothing outside Platform/ includes this.
#pragma once

#include "Platform/Harness/AutomationValues.h"
#include "Platform/Harness/TestSeamHooks.h"
#include "Platform/Windows.h"
#include "Platform/WindowsStandIn/Icons.h"

#include <string>
#include <vector>

union SDL_Event;
struct SDL_AudioSpec;

namespace Platform {

// ---- Errors ------------------------------------------------------------------

// Sets the last error and returns 0, the failure value of most calls.
int FailWith(DWORD errorCode);
// True when the test seam makes this call fail; the seam's error code then
// becomes the last error. Every Windows call asks this first; in the player's
// build, which has no seam, the question compiles to nothing.
inline bool CallFails(FailableCall call) {
  DWORD code = ERROR_GEN_FAILURE;
  if (!TestSeam::ShouldFail(call, &code)) return false;
  FailWith(code);
  return true;
}
// The Windows error code for a POSIX errno.
DWORD ErrorFromErrno(int error);
// Paths written the Windows way still work: backslashes become slashes.
std::string NativePath(const char* path);

// ---- Windows -----------------------------------------------------------------

// Live windows, oldest first. Scripted input and close requests go to the first.
std::vector<HWND> LiveWindows();
HWND WindowOfSdlId(unsigned sdlWindowId);
// Keeps the outer rectangle in step with what the window system did to the window.
void NoteWindowMoved(HWND window, int clientX, int clientY);
void NoteClientResized(HWND window, int width, int height);
// Calls the window's procedure at once (SendMessage); 0 for an unknown window.
LRESULT SendToProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
bool IsVideoInitialized();
// The exit code of a run whose display went away under it.
constexpr int displayLostExitCode = 3;
// Stops the sound and shuts SDL down; for process exit, after every static
// destructor of the game has run.
void ShutDownSdl();
void CloseSoundDevice();
// Holds the sound where it is (true) and plays on from there (false): while a
// modal box waits for the person, the game's loop stands still, and so does its
// music.
void PauseSound(bool paused);
// A WAV file's bytes decoded and converted to `target`'s format, as PlaySoundA
// plays them; false for bytes that are no WAV SDL reads or whose chunks pass the
// file's end.
bool DecodeWav(const std::vector<uint8_t>& file, const SDL_AudioSpec& target,
               std::vector<uint8_t>& out);

// ---- Messages ----------------------------------------------------------------

// Appends a message to the thread's queue.
void PostToQueue(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
// True once PeekMessageA has handed out WM_QUIT: the game's frame loop ended on a
// quit message (the window destroyed, or the player quitting), not on the level's end.
bool QuitMessageWasTaken();
// Appends WM_CLOSE for the window unless one is already waiting (the close button
// and SDL_QUIT can both ask for it).
void PostCloseRequest(HWND window);
// Drops every queued message of a window that is being destroyed.
void ForgetMessagesOf(HWND window);

// ---- Keyboard and mouse ------------------------------------------------------

// The virtual-key code of an SDL key (keycode, else scancode for letters); 0 for none.
int VirtualKeyOfSdlKey(int sdlKeycode, int sdlScancode);
// The lParam of WM_KEYDOWN/WM_KEYUP for a key.
LPARAM KeyMessageParameter(int virtualKey, bool isRelease, bool isRepeat, bool altDown);
// The character TranslateMessage makes of a key, or 0 for none.
int CharacterOfKey(int virtualKey, bool shiftDown, bool capsLock);
// Whether Shift or Caps Lock are active, from the input source GetAsyncKeyState asks.
bool IsShiftDown();
bool IsCapsLockOn();

// ---- Game controllers --------------------------------------------------------

// Starts SDL's game controllers, once, after the video; none is not an error.
void StartGamepads();
// Opens and closes controllers as they come and go, and posts the key and button
// messages of what they hold (see Gamepad.cpp for the mapping).
void TranslateGamepadEvent(const SDL_Event& event);
// Whether a controller holds the key now.
bool IsGamepadKeyDown(int virtualKey);

// ---- Message boxes -----------------------------------------------------------

// Their buttons and words are shared with the real Windows build's automation.
using Automation::ButtonsOf;
using Automation::DefaultButtonOf;
using Automation::MessageBoxButton;
// The box a person answers is the variant's (Platform/Variant.h).

// Writes `line` and a line break on standard error, after a line break of its
// own when the game's last message there (through std::cerr) left a line open.
void WriteLineToStandardError(const std::string& line);

// ---- Icons and cursors -------------------------------------------------------

// The largest picture of an icon handle from LoadIconA; null for a null handle.
const IconImage* LargestImageOf(HICON icon);
// Sets the window system's icon of an SDL window from an icon handle (null: none).
void ApplyIconToWindow(HWND window, HICON icon);

}  // namespace Platform
