// Running without a person: scripted input by frame number, answers to message
// boxes, captures of the back buffer, a bound on frames and a fixed-step clock,
// all set through environment variables (see the README, "Running without a
// person"). This half reads the variables and saves the captures; the input they
// choose is Windows/Input.h's.
#pragma once

#include "Platform/Internal.h"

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
// fixedStepFrequency, round(S * fixedStepFrequency), halves away from zero, and
// refused when that is 0. Computed in whole numbers, so that every build steps by
// the same count.
bool ParseFixedStep(const std::string& text, int64_t& counts, std::string& error);

// The virtual-key code for a key name ("W", "Escape", "F4", "Space"...); 0 when unknown.
int VirtualKeyFromName(const std::string& name);
// ASCII letters made lower case, for names compared without regard to case.
std::string LowerCase(std::string text);

// The variables, as read.
struct Settings {
  std::vector<ScriptEvent> script;
  std::vector<Capture> captures;
  int messageBoxAnswer = 0;     // 0: not set
  int maxFrames = 0;            // 0: no bound
  int64_t fixedStepCounts = 0;  // 0: the real clock
};

// Reads the variables once. On a bad value writes "automation: VARIABLE: reason"
// to standard error and returns false (the entry point then exits with 2).
bool Start();
const Settings& Variables();
// Whether any variable asks for scripted input (a script, an answer, a bound).
bool IsScripted();

}  // namespace Automation
