// Parsing of the automation variables. Kept apart from their use so that tests
// can check the format without running frames.
#include "Platform/Automation.h"
#include "Platform/Windows/Core.h"

#include <algorithm>
#include <cctype>
#include <climits>
#include <cstdlib>
#include <sstream>

namespace Automation {
namespace {

// Finding no other character means the text is blank, and that has to be settled before the length
// is computed from both ends.
std::string Trim(const std::string& text) {
  const size_t first = text.find_first_not_of(" \t\r\n");
  if (first == std::string::npos) return std::string();
  const size_t last = text.find_last_not_of(" \t\r\n");
  return text.substr(first, last - first + 1);
}

// Blank pieces are dropped, so a trailing or doubled separator adds no entry: "5:key a; ;9:close;"
// split at ';' gives "5:key a" and "9:close".
std::vector<std::string> Split(const std::string& text, char separator) {
  std::vector<std::string> parts;
  std::string part;
  std::istringstream stream(text);
  while (std::getline(stream, part, separator)) {
    if (!Trim(part).empty()) parts.push_back(Trim(part));
  }
  return parts;
}

// Nine digits at most keep atoi inside an int, since 999999999 is below 2147483647. Signs, blanks
// and points are refused because only digits may occur. "0" is refused too, though by then 0 has
// been stored in `value`.
bool ParsePositive(const std::string& text, int& value) {
  if (text.empty() || text.size() > 9 ||
      text.find_first_not_of("0123456789") != std::string::npos) {
    return false;
  }
  value = std::atoi(text.c_str());
  return value > 0;
}

// "FRAME:REST" into its two halves.
bool SplitFrame(const std::string& entry, int& frame, std::string& rest, std::string& error) {
  const size_t colon = entry.find(':');
  if (colon == std::string::npos || !ParsePositive(Trim(entry.substr(0, colon)), frame)) {
    error = "\"" + entry + "\": expected FRAME:..., with FRAME a whole number from 1";
    return false;
  }
  // Only the first colon separates, so a path may hold one itself: "3:C:\a.png" gives frame 3 and
  // "C:\a.png".
  rest = Trim(entry.substr(colon + 1));
  return true;
}

// A single character stands for itself even when it is a digit: "7" gives code 55, while "65" is
// read as a number and gives 'A'.
bool ParseCharacter(const std::string& argument, int& character) {
  if (argument.size() == 1) {
    character = static_cast<unsigned char>(argument[0]);
    return true;
  }
  return ParsePositive(argument, character) && character < 256;
}

// One script entry, appended as its steps.
bool ParseEntry(const std::string& entry, std::vector<ScriptEvent>& events, std::string& error) {
  int frame = 0;
  std::string rest;
  if (!SplitFrame(entry, frame, rest, error)) return false;
  const size_t space = rest.find_first_of(" \t");
  const std::string action = Platform::LowerCase(rest.substr(0, space));
  const std::string argument =
      space == std::string::npos ? std::string() : Trim(rest.substr(space));
  const bool takesKey = action == "down" || action == "up" || action == "key";
  const bool takesCharacter = action == "char";
  if (!takesKey && !takesCharacter && !argument.empty()) {
    error = "\"" + entry + "\": \"" + action + "\" takes no argument";
    return false;
  }
  if (takesKey) {
    const int key = Platform::VirtualKeyFromName(argument);
    if (key == 0) {
      error = "\"" + entry + "\": unknown key \"" + argument + "\"";
      return false;
    }
    // "key" passes both tests and so becomes two steps: "5:key a" presses at frame 5 and releases
    // at frame 6. "down" and "up" each pass one.
    if (action != "up") events.push_back({frame, Action::KeyDown, key});
    if (action != "down")
      events.push_back({action == "key" ? frame + 1 : frame, Action::KeyUp, key});
    return true;
  }
  if (takesCharacter) {
    int character = 0;
    if (!ParseCharacter(argument, character)) {
      error = "\"" + entry + "\": char takes one character or its code (1-255)";
      return false;
    }
    events.push_back({frame, Action::Character, character});
    return true;
  }
  // A click likewise spans two frames: "5:click" presses at 5 and releases at 6, so the button is
  // still down while frame 5 is made.
  if (action == "mousedown" || action == "click") events.push_back({frame, Action::MouseDown, 0});
  if (action == "mouseup") events.push_back({frame, Action::MouseUp, 0});
  if (action == "click") events.push_back({frame + 1, Action::MouseUp, 0});
  if (action == "close") events.push_back({frame, Action::Close, 0});
  if (action == "mousedown" || action == "mouseup" || action == "click" || action == "close") {
    return true;
  }
  error = "\"" + entry + "\": unknown action \"" + action +
          "\" (down, up, key, mousedown, mouseup, click, char, close)";
  return false;
}

}  // namespace

// All or nothing: one bad entry empties `events`, so a caller never sees half a script. Blank text
// succeeds with no events.
bool ParseScript(const std::string& text, std::vector<ScriptEvent>& events, std::string& error) {
  events.clear();
  for (const std::string& entry : Split(text, ';')) {
    if (!ParseEntry(entry, events, error)) {
      events.clear();
      return false;
    }
  }
  // ApplyEventsThrough walks the list with one index and stops at the first later frame, so the
  // frames must ascend. The sort is stable to keep the written order within a frame: in "2:key
  // a;3:down b" the release of a, moved to frame 3, still precedes the press of b.
  std::stable_sort(events.begin(), events.end(),
                   [](const ScriptEvent& a, const ScriptEvent& b) { return a.frame < b.frame; });
  return true;
}

// The list stays in written order; SaveCaptures compares every entry with the current frame and
// needs no sorting.
bool ParseCaptures(const std::string& text, std::vector<Capture>& captures, std::string& error) {
  captures.clear();
  for (const std::string& entry : Split(text, ',')) {
    Capture capture{0, std::string()};
    if (!SplitFrame(entry, capture.frame, capture.path, error)) return false;
    if (capture.path.empty()) {
      error = "\"" + entry + "\": no file name after the frame";
      return false;
    }
    captures.push_back(capture);
  }
  return true;
}

// None of the four answers is 0, which leaves 0 free to mean "no answer set" in
// MessageBoxAnswerFor. On an unknown word `answer` is left as it was.
bool ParseMessageBoxAnswer(const std::string& text, int& answer, std::string& error) {
  const std::string word = Platform::LowerCase(Trim(text));
  if (word == "yes")
    answer = IDYES;
  else if (word == "no")
    answer = IDNO;
  else if (word == "ok")
    answer = IDOK;
  else if (word == "cancel")
    answer = IDCANCEL;
  else {
    error = "\"" + text + "\": expected yes, no, ok or cancel";
    return false;
  }
  return true;
}

bool ParseFrameCount(const std::string& text, int& frames, std::string& error) {
  if (ParsePositive(Trim(text), frames)) return true;
  error = "\"" + text + "\": expected a whole number of frames from 1";
  return false;
}

}  // namespace Automation
