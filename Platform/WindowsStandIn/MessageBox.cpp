// Message boxes: a modal box where one can be shown, a chosen answer where
// none can, and always one line on standard error.
#include "Platform/Internal.h"
#include "Platform/Variant.h"
#include "Platform/WindowsStandIn/Core.h"
#include "Platform/WindowsStandIn/Input.h"

#include <cstdio>
#include <string>
#include <vector>

namespace {

void WriteToStandardError(const std::string& text, const std::string& caption, UINT type) {
  Platform::WriteLineToStandardError(Automation::MessageBoxLine(text, caption, type));
}

const char* ShownCaption(const char* caption) { return caption ? caption : "Error"; }

}  // namespace

namespace Platform {

// The box blocks the frame loop until the person answers: the sound waits with
// it, rather than playing on under the question.
int AskThePerson(const MessageBoxQuestion& question) {
  if (!IsHeadless()) {
    PauseSound(true);
    const int answer =
        ShowModalBox(question.owner, question.text, ShownCaption(question.caption), question.type);
    PauseSound(false);
    if (answer != 0) return answer;
  }
  return DefaultButtonOf(question.type);
}

}  // namespace Platform

// The line on standard error comes whoever answers: the person, the automation,
// a replay or the test seam.
int WINAPI MessageBoxA(HWND owner, LPCSTR text, LPCSTR caption, UINT type) {
  if (Platform::CallFails(FailableCall::MessageBoxA)) return 0;
  const Platform::MessageBoxQuestion question{owner, text ? text : "", caption, type};
  WriteToStandardError(question.text, ShownCaption(caption), type);
  return Platform::Input().MessageBoxAnswer(question);
}
