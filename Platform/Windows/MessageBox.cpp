// Message boxes: a modal SDL box where one can be shown, a chosen answer where
// none can, and always one line on standard error.
#include "Platform/Automation.h"
#include "Platform/Internal.h"
#include "Platform/Record.h"
#include "Platform/TestSeam.h"
#include "Platform/Windows/Core.h"

#include <SDL.h>

#include <string>
#include <vector>

namespace {

struct Button {
  int id;
  const char* label;
};

std::vector<Button> ButtonsOf(UINT type) {
  switch (type & MB_TYPEMASK) {
    case MB_OKCANCEL:
      return {{IDOK, "OK"}, {IDCANCEL, "Cancel"}};
    case MB_YESNO:
      return {{IDYES, "Yes"}, {IDNO, "No"}};
    default:
      return {{IDOK, "OK"}};
  }
}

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

// SDL has no question icon; its information icon is the nearest.
Uint32 SdlIconOf(UINT type) {
  switch (type & MB_ICONMASK) {
    case MB_ICONERROR:
      return SDL_MESSAGEBOX_ERROR;
    case MB_ICONWARNING:
      return SDL_MESSAGEBOX_WARNING;
    default:
      return SDL_MESSAGEBOX_INFORMATION;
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

// The first button takes Return, as the default button does on Windows; Escape
// belongs to Cancel where there is one (a Yes/No box cannot be escaped).
int ShowSdlBox(HWND owner, const std::string& text, const std::string& caption, UINT type) {
  const std::vector<Button> buttons = ButtonsOf(type);
  std::vector<SDL_MessageBoxButtonData> data;
  for (size_t i = 0; i < buttons.size(); ++i) {
    Uint32 flags = 0;
    if (i == 0) flags |= SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT;
    if (buttons[i].id == IDCANCEL || buttons.size() == 1)
      flags |= SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT;
    data.push_back(SDL_MessageBoxButtonData{flags, buttons[i].id, buttons[i].label});
  }
  SDL_MessageBoxData box{};
  box.flags = SdlIconOf(type) | SDL_MESSAGEBOX_BUTTONS_LEFT_TO_RIGHT;
  box.window = Platform::SdlWindowOf(owner);
  box.title = caption.c_str();
  box.message = text.c_str();
  box.numbuttons = int(data.size());
  box.buttons = data.data();
  int pressed = -1;
  if (SDL_ShowMessageBox(&box, &pressed) != 0) return 0;
  // Closed through the window manager: the answer that does the least.
  if (pressed < 0) return buttons.back().id;
  return pressed;
}

// The automation's answer, else the person's in a real box, else the default.
int LiveAnswer(HWND owner, const std::string& text, const std::string& caption, UINT type) {
  if (const int answer = Automation::MessageBoxAnswerFor(type)) return answer;
  if (!Platform::IsHeadless()) {
    if (const int answer = ShowSdlBox(owner, text, caption, type)) return answer;
  }
  return Platform::DefaultButtonOf(type);
}

}  // namespace

namespace Platform {

int DefaultButtonOf(UINT type) { return ButtonsOf(type).front().id; }

bool IsButtonOf(UINT type, int button) {
  for (const Button& candidate : ButtonsOf(type)) {
    if (candidate.id == button) return true;
  }
  return false;
}

}  // namespace Platform

// In test mode the seam records the box and answers it. Otherwise a real box is
// shown unless the automation answers, or there is no display to show it on.
int WINAPI MessageBoxA(HWND owner, LPCSTR text, LPCSTR caption, UINT type) {
  if (Platform::CallFails("MessageBoxA")) return 0;
  const std::string shownText = text ? text : "";
  const std::string shownCaption = caption ? caption : "Error";
  WriteToStandardError(shownText, shownCaption, type);
  if (TestSeam::IsTestMode()) {
    TestSeam::RecordMessageBox(TestSeam::MessageBoxRecord{owner, shownText, caption ? caption : "",
                                                          caption == nullptr, type});
    return TestSeam::MessageBoxAnswer(type);
  }
  int answer = 0;
  if (Recording::ReplayMessageBox(type, answer)) return answer;
  answer = LiveAnswer(owner, shownText, shownCaption, type);
  Recording::NoteMessageBox(answer);
  return answer;
}
