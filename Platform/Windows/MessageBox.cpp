// Message boxes: a modal box where one can be shown, a chosen answer where
// none can, and always one line on standard error.
#include "Platform/Internal.h"
#include "Platform/Windows/Core.h"
#include "Platform/Windows/Input.h"

#include <cstdio>
#include <string>
#include <vector>

namespace {

const char* IconWordOf(UINT type) {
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
      if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
    } else {
      line += text[i];
    }
  }
  return line;
}

void WriteToStandardError(const std::string& text, const std::string& caption, UINT type) {
  Platform::WriteLineToStandardError(std::string("message box [") + IconWordOf(type) + "] " +
                                     OnOneLine(caption) + ": " + OnOneLine(text));
}

const char* ShownCaption(const char* caption) { return caption ? caption : "Error"; }

}  // namespace

namespace Platform {

int AskThePerson(const MessageBoxQuestion& question) {
  if (!IsHeadless()) {
    if (const int answer = ShowModalBox(question.owner, question.text,
                                        ShownCaption(question.caption), question.type))
      return answer;
  }
  return DefaultButtonOf(question.type);
}

std::vector<MessageBoxButton> ButtonsOf(UINT type) {
  switch (type & MB_TYPEMASK) {
    case MB_OKCANCEL:
      return {{IDOK, "OK"}, {IDCANCEL, "Cancel"}};
    case MB_YESNO:
      return {{IDYES, "Yes"}, {IDNO, "No"}};
    default:
      return {{IDOK, "OK"}};
  }
}

int DefaultButtonOf(UINT type) { return ButtonsOf(type).front().id; }

bool IsButtonOf(UINT type, int button) {
  for (const MessageBoxButton& candidate : ButtonsOf(type)) {
    if (candidate.id == button) return true;
  }
  return false;
}

}  // namespace Platform

// The line on standard error comes whoever answers: the person, the automation,
// a replay or the test seam.
int WINAPI MessageBoxA(HWND owner, LPCSTR text, LPCSTR caption, UINT type) {
  if (Platform::CallFails("MessageBoxA")) return 0;
  const Platform::MessageBoxQuestion question{owner, text ? text : "", caption, type};
  WriteToStandardError(question.text, ShownCaption(caption), type);
  return Platform::Input().MessageBoxAnswer(question);
}
