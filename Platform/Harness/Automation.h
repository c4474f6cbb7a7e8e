// Running without a person: scripted input by frame number, answers to message
// boxes, captures of the back buffer, a bound on frames and a fixed-step clock,
// all set through environment variables (see the README, "Running without a
// person"). This half reads the variables and saves the captures; the input they
// choose is WindowsStandIn/Input.h's.
#pragma once

#include "Platform/Harness/AutomationValues.h"
#include "Platform/Internal.h"

namespace Automation {

// Reads the variables once (AutomationValues.h's Settings). On a bad value writes
// "automation: VARIABLE: reason" to standard error and returns false (the entry
// point then exits with 2).
bool Start();
const Settings& Variables();
// Whether any variable asks for scripted input (a script, an answer, a bound).
bool IsScripted();

}  // namespace Automation
