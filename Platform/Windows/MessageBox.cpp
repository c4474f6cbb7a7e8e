// Message boxes: a modal box where one can be shown, a chosen answer where
// none can, and always one line on standard error.
#include "Platform/Automation.h"
#include "Platform/Internal.h"
#include "Platform/Record.h"
#include "Platform/TestSeam.h"
#include "Platform/Windows/Core.h"

#include <cstdio>
#include <string>
#include <vector>

namespace {

void WriteToStandardError(const std::string& text, const std::string& caption, UINT type) {
  Platform::WriteLineToStandardError(Automation::MessageBoxLine(text, caption, type));
}

// The automation's answer, else the person's in a real box, else the default.
int LiveAnswer(HWND owner, const std::string& text, const std::string& caption, UINT type) {
  if (const int answer = Automation::MessageBoxAnswerFor(type)) return answer;
  if (!Platform::IsHeadless()) {
    if (const int answer = Platform::ShowModalBox(owner, text, caption, type)) return answer;
  }
  return Platform::DefaultButtonOf(type);
}

}  // namespace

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
