// The input source: the person's, and the choice made at start-up.
#include "Platform/WindowsStandIn/Input.h"
#include "Platform/Harness/Automation.h"
#include "Platform/Internal.h"
#include "Platform/WindowsStandIn/Core.h"
#include "Platform/WindowsStandIn/Screenshot.h"

namespace Platform {
namespace {

// The person at the machine: the window system's keys, events and boxes, and the
// monotonic clock.
class Person : public InputSource {
 public:
  SHORT KeyState(int virtualKey) override {
    return IsDesktopKeyDown(virtualKey) ? SHORT(-32768) : SHORT(0);  // bit 15: down now
  }
  BOOL NextMessage(MSG& message, const MessageFilter& filter) override {
    return TakeFromQueue(message, filter, true);
  }
  LONGLONG CountsPerSecond() override { return 1000000000; }
  LONGLONG Counter() override { return MonotonicNanoseconds(); }
  int MessageBoxAnswer(const MessageBoxQuestion& question) override {
    return AskThePerson(question);
  }
  bool IsCapsLockOn() override { return IsDesktopCapsLockOn(); }
};

// Never destroyed: the game reads the counter and the queue from static
// destructors too.
std::unique_ptr<InputSource>& chosen() {
  static auto* instance = new std::unique_ptr<InputSource>(DesktopInput());
  return *instance;
}

// The person, with the script over them and the fixed clock over both, as the
// variables ask.
std::unique_ptr<InputSource> LiveInput() {
  std::unique_ptr<InputSource> input = DesktopInput();
  if (Automation::IsScripted()) input = ScriptedInput(std::move(input));
  if (const int64_t step = Automation::Variables().fixedStepCounts) {
    input = FixedStepClock(std::move(input), step);
  }
  return input;
}

}  // namespace

std::unique_ptr<InputSource> DesktopInput() { return std::make_unique<Person>(); }

InputSource& Input() { return *chosen(); }

void UseInput(std::unique_ptr<InputSource> source) { chosen() = std::move(source); }

bool ChooseInput() {
  if (!Automation::Start()) return false;
  const char* record = Automation::Variable("QUILLON_RECORD");
  const char* replay = Automation::Variable("QUILLON_REPLAY");
  if (record != nullptr && replay != nullptr) {
    return Automation::Report("QUILLON_REPLAY", "cannot be used together with QUILLON_RECORD");
  }
  std::unique_ptr<InputSource> input;
  std::string error;
  if (replay != nullptr) {
    if (!ReplayInput(replay, input, error)) {
      return Automation::Report("QUILLON_REPLAY", std::string(replay) + ": " + error);
    }
  } else {
    input = LiveInput();
    if (record != nullptr && !RecordingTee(record, input, error)) {
      return Automation::Report("QUILLON_RECORD", error);
    }
  }
  UseInput(std::move(input));
  return true;
}

void OnFramePresented(const std::function<bool(Automation::Image&)>& readBackBuffer) {
  Automation::OnFramePresented(readBackBuffer);
  Screenshot::OnFramePresented(readBackBuffer);
  Input().OnFramePresented();
}

}  // namespace Platform
