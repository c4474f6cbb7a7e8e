// The test seam's input: what the tests set, in place of the person's keys,
// counter and answers (the queue still takes the window system's events, so a
// test can drive a real window).
#include "Platform/Harness/TestSeam.h"
#include "Platform/Internal.h"
#include "Platform/WindowsStandIn/Core.h"
#include "Platform/WindowsStandIn/Input.h"

namespace Platform {
namespace {

class SeamInput : public InputSource {
 public:
  SHORT KeyState(int virtualKey) override {
    return TestSeam::IsKeyDown(virtualKey) ? SHORT(-32768) : SHORT(0);
  }
  BOOL NextMessage(MSG& message, const MessageFilter& filter) override {
    return TakeFromQueue(message, filter, true);
  }
  LONGLONG CountsPerSecond() override { return TestSeam::PerformanceFrequency(); }
  LONGLONG Counter() override { return TestSeam::PerformanceCounter(); }
  int MessageBoxAnswer(const MessageBoxQuestion& question) override {
    TestSeam::RecordMessageBox(TestSeam::MessageBoxRecord{
        question.owner, question.text, question.caption ? question.caption : "",
        question.caption == nullptr, question.type});
    return TestSeam::MessageBoxAnswer(question.type);
  }
  bool IsCapsLockOn() override { return false; }
};

}  // namespace

std::unique_ptr<InputSource> TestSeamInput() { return std::make_unique<SeamInput>(); }

}  // namespace Platform

void TestSeam::Reset() {
  ResetState();
  Platform::ForgetPendingInput();
  Platform::UseInput(Platform::TestSeamInput());
}

void TestSeam::PostWindowMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  Platform::PostToQueue(window, message, wParam, lParam);
}
