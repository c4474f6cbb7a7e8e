// Where the Windows services get what a person at the machine would give them:
// keys held, messages, the counter and the answers of message boxes. One source is
// chosen at start-up (the person, the script, a replay; the test seam's in tests)
// and every service asks it alone; recording is a tee on the chosen source.
#pragma once

#include "Platform/Windows.h"

#include <memory>
#include <string>

namespace Platform {

// What PeekMessageA asks for.
struct MessageFilter {
  HWND window;
  UINT first, last;  // both 0: every message
  UINT remove;       // PM_REMOVE or PM_NOREMOVE
};

// What MessageBoxA asks.
struct MessageBoxQuestion {
  HWND owner;
  std::string text;
  const char* caption;  // as given: null for the default caption
  UINT type;
};

class InputSource {
 public:
  virtual ~InputSource() = default;
  // GetAsyncKeyState's answer: bit 15 set while the key is down.
  virtual SHORT KeyState(int virtualKey) = 0;
  // PeekMessageA's answer: TRUE with the message, or FALSE for none.
  virtual BOOL NextMessage(MSG& message, const MessageFilter& filter) = 0;
  virtual LONGLONG CountsPerSecond() = 0;
  virtual LONGLONG Counter() = 0;
  virtual int MessageBoxAnswer(const MessageBoxQuestion& question) = 0;
  // Whether Caps Lock is on, for the characters TranslateMessage makes.
  virtual bool IsCapsLockOn() = 0;
  // A frame ends at each Present.
  virtual void OnFramePresented() {}
};

// The source chosen; the person's until another is chosen.
InputSource& Input();

// Reads the automation variables (Automation::Start) and QUILLON_RECORD or
// QUILLON_REPLAY, once, before the game starts, and chooses the source from them.
// On a bad value writes "automation: VARIABLE: reason" on standard error and
// returns false (the entry point then exits with 2).
bool ChooseInput();

// The sources, each over what it adds to (see their files).
std::unique_ptr<InputSource> DesktopInput();
std::unique_ptr<InputSource> ScriptedInput(std::unique_ptr<InputSource> person);
std::unique_ptr<InputSource> FixedStepClock(std::unique_ptr<InputSource> input,
                                            LONGLONG countsPerStep);
// False with the reason when the file cannot be replayed.
bool ReplayInput(const std::string& path, std::unique_ptr<InputSource>& replay, std::string& error);
// False with the reason when the file cannot be written.
bool RecordingTee(const std::string& path, std::unique_ptr<InputSource>& input, std::string& error);
std::unique_ptr<InputSource> TestSeamInput();
void UseInput(std::unique_ptr<InputSource> source);

// The pieces the sources are made of, from the services that own them.
// The window system's events moved into the queue (none when `withDesktopEvents` is
// false: they are dropped), then the first message that passes the filter.
BOOL TakeFromQueue(MSG& message, const MessageFilter& filter, bool withDesktopEvents);
// The keyboard, mouse and game controllers as they are now.
bool IsDesktopKeyDown(int virtualKey);
bool IsDesktopCapsLockOn();
// The monotonic clock in nanoseconds.
LONGLONG MonotonicNanoseconds();
// A real box where a display exists, else the box's default button.
int AskThePerson(const MessageBoxQuestion& question);
// Every live window is asked to close as by its close button; with none left,
// the quit message comes.
void AskEveryWindowToClose();

}  // namespace Platform
