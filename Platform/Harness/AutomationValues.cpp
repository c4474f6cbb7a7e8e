// Parsing of the automation variables and the words of message boxes. Kept apart
// from their use so that tests can check the format without running frames, and
// so that every build's automation reads them alike.
#include "Platform/Harness/AutomationValues.h"
#include "Platform/WindowsApi.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <sstream>

namespace Automation {
namespace {

// Keys beyond letters, digits and F1..F12.
const struct {
  // Must be lower case: VirtualKeyFromName lowers the name it is given before comparing.
  const char* name;
  // Must not be 0, which means an unknown key. Left and right variants share one code.
  int virtualKey;
} namedKeys[] = {
    {"escape", VK_ESCAPE}, {"return", VK_RETURN},     {"enter", VK_RETURN},
    {"space", VK_SPACE},   {"tab", VK_TAB},           {"backspace", VK_BACK},
    {"left", VK_LEFT},     {"right", VK_RIGHT},       {"up", VK_UP},
    {"down", VK_DOWN},     {"shift", VK_SHIFT},       {"rightshift", VK_SHIFT},
    {"ctrl", VK_CONTROL},  {"rightctrl", VK_CONTROL}, {"alt", VK_MENU},
    {"rightalt", VK_MENU}, {"capslock", VK_CAPITAL},
};

// Text of nothing but blanks gives an empty string; without that case, substr would start at npos
// and throw.
std::string Trim(const std::string& text) {
  const size_t first = text.find_first_not_of(" \t\r\n");
  if (first == std::string::npos) return std::string();
  const size_t last = text.find_last_not_of(" \t\r\n");
  return text.substr(first, last - first + 1);
}

// Drops blank parts, so "a;;b;" gives two entries and a trailing separator does no harm. There is
// no escape for the separator: a capture path cannot hold a comma, and a script types ';' by its
// code, 59.
std::vector<std::string> Split(const std::string& text, char separator) {
  std::vector<std::string> parts;
  std::string part;
  std::istringstream stream(text);
  while (std::getline(stream, part, separator)) {
    if (!Trim(part).empty()) parts.push_back(Trim(part));
  }
  return parts;
}

// Digits only, so a sign or an inner blank is refused. Nine digits at most keep the number within
// an int for atoi. "0" is stored in value although the result is false.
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
  // The first colon splits, so the rest may hold more of them: "3:C:/a.png" is frame 3 and the
  // path "C:/a.png".
  const size_t colon = entry.find(':');
  if (colon == std::string::npos || !ParsePositive(Trim(entry.substr(0, colon)), frame)) {
    error = "\"" + entry + "\": expected FRAME:..., with FRAME a whole number from 1";
    return false;
  }
  rest = Trim(entry.substr(colon + 1));
  return true;
}

// One character stands for itself, even a digit: "5" is the character 5 (code 53), while "05" is
// code 5. A space has to be written as 32, because the argument arrives trimmed.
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
  // Without a blank this is npos: the substr below then takes the whole rest as the action, and
  // the argument stays empty.
  const size_t space = rest.find_first_of(" \t");
  const std::string action = LowerCase(rest.substr(0, space));
  const std::string argument =
      space == std::string::npos ? std::string() : Trim(rest.substr(space));
  const bool takesKey = action == "down" || action == "up" || action == "key";
  const bool takesCharacter = action == "char";
  if (!takesKey && !takesCharacter && !argument.empty()) {
    error = "\"" + entry + "\": \"" + action + "\" takes no argument";
    return false;
  }
  if (takesKey) {
    // A missing argument is an empty name, which also gives 0 and is reported as an unknown key.
    const int key = VirtualKeyFromName(argument);
    if (key == 0) {
      error = "\"" + entry + "\": unknown key \"" + argument + "\"";
      return false;
    }
    // "key" passes both this test and the next: "5:key w" gives KeyDown at frame 5 and KeyUp at
    // frame 6.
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
  // A click is appended as two events, down at its frame and up at the next; the value of a mouse
  // event is just a filler 0.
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

// The mask leaves only the icon bits of the type. A box with no icon is called "information" as
// well.
const char* IconWordOf(unsigned type) {
  switch (type & MB_ICONMASK) {
    case MB_ICONERROR:
      return "error";
    case MB_ICONWARNING:
      return "warning";
    case MB_ICONQUESTION:
      return "question";
    default:
      return "information";
  }
}

// Line breaks ("\r\n", "\n" or "\r") written as the two characters \n.
std::string OnOneLine(const std::string& text) {
  std::string line;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\r' || text[i] == '\n') {
      line += "\\n";
      // Skips the '\n' of a "\r\n" pair, so that the pair is written as one break and not two.
      if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
    } else {
      line += text[i];
    }
  }
  return line;
}

// Whole digits into `value`, false on anything else or past 17 digits (so that
// ScaleFraction never overflows).
bool ParseDigits(const std::string& text, int64_t& value) {
  // Seventeen digits stay below 10^17, so ScaleFraction can multiply by 10 and remain below 10^18,
  // which fits in 64 bits.
  if (text.empty() || text.size() > 17 || text.find_first_not_of("0123456789") != std::string::npos)
    return false;
  value = std::strtoll(text.c_str(), nullptr, 10);
  return true;
}

// numerator / denominator * fixedStepFrequency, rounded half away from zero,
// without overflow for 17-digit operands (both positive).
bool ScaleFraction(int64_t numerator, int64_t denominator, int64_t& counts) {
  // A quotient of 2 or more is refused at once. One between 1 and 2, such as 3/2, goes on and
  // fails the upper bound at the end.
  const int64_t whole = numerator / denominator;
  if (whole > 1) return false;
  const int64_t rest = numerator % denominator;  // below denominator
  // rest * frequency / denominator, in decimal digits of the quotient, so that no
  // product needs more than 64 bits (rest < 10^17, times 10 per digit).
  int64_t scaled = 0, remainder = rest;
  // Long division, one decimal digit a round, seven rounds for a frequency of 10^7. For 1/60 the
  // digits are 0, 1, 6, 6, 6, 6, 6, so scaled is 166666 and the remainder 40.
  for (int64_t unit = fixedStepFrequency; unit > 1; unit /= 10) {
    remainder *= 10;
    scaled = scaled * 10 + remainder / denominator;
    remainder %= denominator;
  }
  // Rounds on what the division left: for 1/60, 2 * 40 is at least 60, so the count becomes
  // 166667.
  if (2 * remainder >= denominator) ++scaled;
  counts = whole * fixedStepFrequency + scaled;
  // A step too short for half a count rounds to 0 and is refused, since 0 in Settings means the
  // real clock.
  return counts > 0 && counts <= fixedStepFrequency;
}

}  // namespace

// The pointer is getenv's own, so it may not outlive a change to the environment; ReadVariable
// copies the text.
const char* Variable(const char* name) {
  const char* value = std::getenv(name);
  return value != nullptr && *value != '\0' ? value : nullptr;
}

bool ReadVariable(const char* name, std::string& value) {
  const char* text = Variable(name);
  if (text == nullptr) return false;
  value = text;
  return true;
}

// The constant result lets a caller report and clear its flag in one statement, as in valid =
// Report(...).
bool Report(const char* variable, const std::string& error) {
  std::fprintf(stderr, "automation: %s: %s\n", variable, error.c_str());
  return false;
}

std::string LowerCase(std::string text) {
  // The cast to unsigned char matters: tolower is undefined for the negative values a plain char
  // can hold.
  for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return text;
}

int VirtualKeyFromName(const std::string& name) {
  const std::string lower = LowerCase(name);
  // Windows gives letters and digits their upper-case ASCII codes as virtual keys, so "w" becomes
  // 'W' without a table entry.
  if (lower.size() == 1 && std::isalnum(static_cast<unsigned char>(lower[0])))
    return std::toupper(static_cast<unsigned char>(lower[0]));
  // Needs two characters, since "f" alone is the letter key, handled above. "f5" gives VK_F1 + 4;
  // "f13" falls through to the table, matches nothing and gives 0.
  if (lower.size() >= 2 && lower[0] == 'f' &&
      lower.find_first_not_of("0123456789", 1) == std::string::npos) {
    const int number = std::atoi(lower.c_str() + 1);
    if (number >= 1 && number <= 12) return VK_F1 + number - 1;
  }
  for (const auto& key : namedKeys) {
    if (lower == key.name) return key.virtualKey;
  }
  return 0;
}

// All or nothing: one bad entry empties the list, so no half of a script is played.
bool ParseScript(const std::string& text, std::vector<ScriptEvent>& events, std::string& error) {
  events.clear();
  for (const std::string& entry : Split(text, ';')) {
    if (!ParseEntry(entry, events, error)) {
      events.clear();
      return false;
    }
  }
  // Needed even for a script written in order, as a key's release lies one frame later: "1:key
  // a;1:key b" is appended as frames 1, 2, 1, 2. Being stable, the sort keeps events of one frame
  // in the order written.
  std::stable_sort(events.begin(), events.end(),
                   [](const ScriptEvent& a, const ScriptEvent& b) { return a.frame < b.frame; });
  return true;
}

// Captures stay in the order written, and several may name one frame: SaveCaptures goes through
// the whole list at each frame.
bool ParseCaptures(const std::string& text, std::vector<Capture>& captures, std::string& error) {
  captures.clear();
  for (const std::string& entry : Split(text, ',')) {
    Capture capture{0, std::string()};
    if (!SplitFrame(entry, capture.frame, capture.path, error)) return false;
    // SplitFrame accepts an empty rest, so "3:" gets this far and is refused here.
    if (capture.path.empty()) {
      error = "\"" + entry + "\": no file name after the frame";
      return false;
    }
    captures.push_back(capture);
  }
  return true;
}

// The answer is written only when the word is known, so a bad value leaves the caller's setting as
// it was.
bool ParseMessageBoxAnswer(const std::string& text, int& answer, std::string& error) {
  const std::string word = LowerCase(Trim(text));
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

// Turns each of the three forms into a numerator and a denominator, with no floating point, and
// leaves the scaling and the range check to ScaleFraction.
bool ParseFixedStep(const std::string& text, int64_t& counts, std::string& error) {
  const std::string value = Trim(text);
  const size_t slash = value.find('/');
  const size_t point = value.find('.');
  // A plain whole number keeps the denominator 1, so "1" gives 10000000 counts and "2" is refused.
  int64_t numerator = 0, denominator = 1;
  bool parsed = false;
  // The slash is looked for first, so "0.5/2" is read as a fraction and fails, its halves having
  // to be whole digits.
  if (slash != std::string::npos) {
    parsed = ParseDigits(Trim(value.substr(0, slash)), numerator) &&
             ParseDigits(Trim(value.substr(slash + 1)), denominator) && denominator > 0;
  } else if (point != std::string::npos) {
    // "I.F" is IF / 10^len(F); a missing side counts as 0, but not both.
    const std::string integral = value.substr(0, point), fraction = value.substr(point + 1);
    // "0.02" joins to "002", which is 2, over 100: 200000 counts. The bound of 17 covers both
    // sides together, because the joined digits are parsed as one number.
    parsed = integral.size() + fraction.size() > 0 && integral.size() + fraction.size() <= 17 &&
             (integral.empty() || ParseDigits(integral, numerator)) &&
             (fraction.empty() || ParseDigits(integral + fraction, numerator));
    // Testing parsed in the condition keeps an overlong fraction from overflowing the denominator,
    // which reaches 10^17 at most.
    for (size_t i = 0; parsed && i < fraction.size(); ++i) denominator *= 10;
  } else {
    parsed = ParseDigits(value, numerator);
  }
  if (parsed && numerator > 0 && ScaleFraction(numerator, denominator, counts)) return true;
  error = "\"" + text +
          "\": expected seconds a frame, a decimal number or a fraction such as 1/60, more than "
          "0 and at most 1";
  return false;
}

// Goes on after a bad variable, so that one run reports them all. An unset variable skips its
// parser and leaves the setting's default.
bool ReadSettings(Settings& settings) {
  bool valid = true;
  std::string text, error;
  if (ReadVariable("QUILLON_SCRIPT", text) && !ParseScript(text, settings.script, error))
    valid = Report("QUILLON_SCRIPT", error);
  if (ReadVariable("QUILLON_CAPTURE", text) && !ParseCaptures(text, settings.captures, error))
    valid = Report("QUILLON_CAPTURE", error);
  if (ReadVariable("QUILLON_MESSAGEBOX_ANSWER", text) &&
      !ParseMessageBoxAnswer(text, settings.messageBoxAnswer, error))
    valid = Report("QUILLON_MESSAGEBOX_ANSWER", error);
  if (ReadVariable("QUILLON_MAX_FRAMES", text) && !ParseFrameCount(text, settings.maxFrames, error))
    valid = Report("QUILLON_MAX_FRAMES", error);
  if (ReadVariable("QUILLON_FIXED_STEP", text) &&
      !ParseFixedStep(text, settings.fixedStepCounts, error))
    valid = Report("QUILLON_FIXED_STEP", error);
  if (ReadVariable("QUILLON_STATS", text) &&
      !ParseFrameCount(text, settings.statisticsWarmUp, error))
    valid = Report("QUILLON_STATS", error);
  return valid;
}

std::string MessageBoxLine(const std::string& text, const std::string& caption, unsigned type) {
  return std::string("message box [") + IconWordOf(type) + "] " + OnOneLine(caption) + ": " +
         OnOneLine(text);
}

std::vector<MessageBoxButton> ButtonsOf(unsigned type) {
  // The mask drops the icon and other flags. Any type not listed here gets a single OK button.
  switch (type & MB_TYPEMASK) {
    case MB_OKCANCEL:
      return {{IDOK, "OK"}, {IDCANCEL, "Cancel"}};
    case MB_YESNO:
      return {{IDYES, "Yes"}, {IDNO, "No"}};
    default:
      return {{IDOK, "OK"}};
  }
}

// Every case of ButtonsOf returns at least one button, which front() relies on.
int DefaultButtonOf(unsigned type) { return ButtonsOf(type).front().id; }

// An asked value of 0, meaning no answer was set, matches no button and gives the default. Asking
// yes of an OK/Cancel box gives IDOK.
int AnswerOfBox(unsigned type, int asked) {
  for (const MessageBoxButton& button : ButtonsOf(type)) {
    if (button.id == asked) return asked;
  }
  return DefaultButtonOf(type);
}

}  // namespace Automation
