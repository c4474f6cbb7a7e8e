// Running without a person: scripted input by frame number, answers to message
// boxes, captures of the back buffer and a bound on frames, all set through
// environment variables (see the README, "Running without a person").
#pragma once

#include "Platform/Internal.h"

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

// Reads the variables once. On a bad value writes the reason to standard error and
// returns false (the entry point then exits with 2). Every other call loads lazily.
bool Start();
// Applies the script's frame-1 steps once, before the first world update.
void ApplyStartupEvents();
// The button QUILLON_MESSAGEBOX_ANSWER chooses for a box of this type (the box's
// default button when the asked one is not on it), or 0 when it is not set.
int MessageBoxAnswerFor(UINT type);

}  // namespace Automation
