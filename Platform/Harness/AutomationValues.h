// The automation variables' values and the words of a message box: what every
// build's automation shares, the stand-in's and the real Windows one's
// (Win32/), so that one script drives them all. Standard C++ only; the Windows
// constants the values stand for come from WindowsApi.h.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace Automation {

// One step of the input script. Presses and clicks are already split into their
// down step and their up step one frame later.
enum class Action { KeyDown, KeyUp, MouseDown, MouseUp, Character, Close };

struct ScriptEvent {
  int frame;  // 1 = before the first frame's world update
  Action action;
  int value;  // the virtual key (KeyDown/KeyUp) or the character (Character)
};

struct Capture {
  int frame;
  std::string path;
};

// QUILLON_SCRIPT: entries "FRAME:ACTION [ARGUMENT]" separated by ';'. Actions:
// down KEY, up KEY, key KEY (down for one frame), mousedown, mouseup, click (the
// left button down for one frame), char C (a character, or its decimal code),
// close. Sorted by frame, stable. False with the reason on the first bad entry.
bool ParseScript(const std::string& text, std::vector<ScriptEvent>& events, std::string& error);
// QUILLON_CAPTURE: "FRAME:PATH" entries separated by ','.
bool ParseCaptures(const std::string& text, std::vector<Capture>& captures, std::string& error);
// QUILLON_MESSAGEBOX_ANSWER: yes, no, ok or cancel, as IDYES, IDNO, IDOK, IDCANCEL.
bool ParseMessageBoxAnswer(const std::string& text, int& answer, std::string& error);
// QUILLON_MAX_FRAMES: a positive frame count.
bool ParseFrameCount(const std::string& text, int& frames, std::string& error);

// The performance counter's frequency under QUILLON_FIXED_STEP, counts a second.
constexpr int64_t fixedStepFrequency = 10000000;
// QUILLON_FIXED_STEP: S seconds a frame, a decimal number ("0.02") or a fraction of
// whole numbers ("1/60"), more than 0 and at most 1; as counts of
// fixedStepFrequency, round(S * fixedStepFrequency), halves away from zero, at
// least 1. Computed in whole numbers, so that every build steps by the same count.
bool ParseFixedStep(const std::string& text, int64_t& counts, std::string& error);

// ASCII letters made lower case, for names compared without regard to case.
std::string LowerCase(std::string text);
// The virtual-key code for a key name ("W", "Escape", "F4", "Space"...); 0 when unknown.
int VirtualKeyFromName(const std::string& name);

// An automation variable's value; null when it is unset or empty.
const char* Variable(const char* name);
// The same, as text; false when it is unset or empty.
bool ReadVariable(const char* name, std::string& value);
// Writes "automation: VARIABLE: reason" on standard error; always false.
bool Report(const char* variable, const std::string& error);

// The variables every build reads the same way.
struct Settings {
  std::vector<ScriptEvent> script;
  std::vector<Capture> captures;
  int messageBoxAnswer = 0;     // 0: not set
  int maxFrames = 0;            // 0: no bound
  int statisticsWarmUp = 0;     // 0: no statistics
  int64_t fixedStepCounts = 0;  // 0: the real clock
};
// Reads them from the environment; an empty variable counts as unset. Each bad
// one is written to standard error as "automation: VARIABLE: reason"; false
// when any was bad.
bool ReadSettings(Settings& settings);

// The line every message box writes on standard error, whoever answers it:
// "message box [ICON] CAPTION: TEXT", line breaks written as \n.
std::string MessageBoxLine(const std::string& text, const std::string& caption, unsigned type);

struct MessageBoxButton {
  int id;  // IDOK, IDCANCEL, IDYES, IDNO
  const char* label;
};
// The buttons of a box of this type, left to right.
std::vector<MessageBoxButton> ButtonsOf(unsigned type);
// The button a box of this type answers with when nobody chooses (its first).
int DefaultButtonOf(unsigned type);
// The button the automation answers a box of this type with when it was asked for
// `asked` (QUILLON_MESSAGEBOX_ANSWER): that one, or the box's default when the
// box does not have it.
int AnswerOfBox(unsigned type, int asked);

}  // namespace Automation
