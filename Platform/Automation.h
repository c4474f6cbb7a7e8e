// Running without a person: scripted input by frame number, answers to message
// boxes, captures of the back buffer and a bound on frames, all set through
// environment variables (see the README, "Running without a person").
#pragma once

#include "Platform/AutomationValues.h"
#include "Platform/Internal.h"

#include <string>
#include <vector>

namespace Automation {

// Reads the variables once. On a bad value writes the reason to standard error and
// returns false (the entry point then exits with 2). Every other call loads lazily.
bool Start();
// Applies the script's frame-1 steps once, before the first world update.
void ApplyStartupEvents();
// The button QUILLON_MESSAGEBOX_ANSWER chooses for a box of this type (the box's
// default button when the asked one is not on it), or 0 when it is not set.
int MessageBoxAnswerFor(UINT type);

}  // namespace Automation
