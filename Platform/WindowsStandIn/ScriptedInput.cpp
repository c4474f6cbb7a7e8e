// Running without a person: the script's keys, clicks and characters over the
// person's input, the automation's answer to message boxes, the bound on frames,
// and the fixed-step clock.
#include "Platform/Harness/Automation.h"
#include "Platform/Internal.h"
#include "Platform/WindowsStandIn/Core.h"
#include "Platform/WindowsStandIn/Input.h"

namespace Platform {
namespace {

using Automation::Action;
using Automation::ScriptEvent;

class Script : public InputSource {
 public:
  explicit Script(std::unique_ptr<InputSource> person)
      : person_(std::move(person)), settings_(Automation::Variables()) {}

  SHORT KeyState(int virtualKey) override {
    ApplyStartupSteps();
    return IsHeld(virtualKey) ? SHORT(-32768) : person_->KeyState(virtualKey);
  }
  BOOL NextMessage(MSG& message, const MessageFilter& filter) override {
    ApplyStartupSteps();
    return person_->NextMessage(message, filter);
  }
  LONGLONG CountsPerSecond() override { return person_->CountsPerSecond(); }
  LONGLONG Counter() override { return person_->Counter(); }
  // QUILLON_MESSAGEBOX_ANSWER's button, or the box's default when it has not that one.
  int MessageBoxAnswer(const MessageBoxQuestion& question) override {
    const int answer = settings_.messageBoxAnswer;
    if (answer == 0) return person_->MessageBoxAnswer(question);
    return Automation::AnswerOfBox(question.type, answer);
  }
  bool IsCapsLockOn() override { return person_->IsCapsLockOn(); }

  // The frame's steps come after it, so that they come before the next frame's
  // world update; the last frame closes the window.
  void OnFramePresented() override {
    ApplyStartupSteps();
    person_->OnFramePresented();
    const int frames = Automation::FramesPresented();
    if (settings_.maxFrames > 0 && frames >= settings_.maxFrames) {
      for (HWND window : LiveWindows()) PostCloseRequest(window);
    }
    ApplyStepsThrough(frames + 1);
  }

 private:
  bool IsHeld(int virtualKey) const {
    return virtualKey > 0 && virtualKey < 256 && held_[virtualKey];
  }

  // The steps of frame 1, once, when the game first asks (its window exists then).
  void ApplyStartupSteps() {
    if (startupApplied_) return;
    startupApplied_ = true;
    ApplyStepsThrough(1);
  }

  void ApplyStepsThrough(int frame) {
    while (next_ < settings_.script.size() && settings_.script[next_].frame <= frame) {
      Apply(settings_.script[next_++]);
    }
  }

  static HWND Target() {
    const std::vector<HWND> windows = LiveWindows();
    return windows.empty() ? nullptr : windows.front();
  }

  // A scripted key behaves like a real one: its state for GetAsyncKeyState and its
  // message, a system key while Alt is held (so Alt+F4 closes the window).
  void ApplyKey(HWND target, int key, bool down) {
    if (key > 0 && key < 256) held_[key] = down;
    if (target == nullptr) return;
    const bool altDown = IsHeld(VK_MENU);
    const UINT message =
        altDown ? (down ? WM_SYSKEYDOWN : WM_SYSKEYUP) : (down ? WM_KEYDOWN : WM_KEYUP);
    PostToQueue(target, message, WPARAM(key), KeyMessageParameter(key, !down, false, altDown));
  }

  void ApplyMouseButton(HWND target, bool down) {
    held_[VK_LBUTTON] = down;
    if (target == nullptr) return;
    PostToQueue(target, down ? WM_LBUTTONDOWN : WM_LBUTTONUP, down ? MK_LBUTTON : 0, 0);
  }

  void Apply(const ScriptEvent& event) {
    const HWND target = Target();
    switch (event.action) {
      case Action::KeyDown:
      case Action::KeyUp:
        ApplyKey(target, event.value, event.action == Action::KeyDown);
        break;
      case Action::MouseDown:
      case Action::MouseUp:
        ApplyMouseButton(target, event.action == Action::MouseDown);
        break;
      case Action::Character:
        if (target) PostToQueue(target, WM_CHAR, WPARAM(event.value), 1);
        break;
      case Action::Close:
        for (HWND window : LiveWindows()) PostCloseRequest(window);
        break;
    }
  }

  std::unique_ptr<InputSource> person_;
  const Automation::Settings& settings_;
  size_t next_ = 0;
  bool startupApplied_ = false;
  bool held_[256] = {};
};

// The counter stands still between Presents and moves by exactly one step at
// each, so that a script moves the player and the light by the same amounts on
// any machine, however long its frames take.
class FixedStep : public InputSource {
 public:
  FixedStep(std::unique_ptr<InputSource> input, LONGLONG countsPerStep)
      : input_(std::move(input)), countsPerStep_(countsPerStep) {}

  SHORT KeyState(int virtualKey) override { return input_->KeyState(virtualKey); }
  BOOL NextMessage(MSG& message, const MessageFilter& filter) override {
    return input_->NextMessage(message, filter);
  }
  LONGLONG CountsPerSecond() override { return Automation::fixedStepFrequency; }
  LONGLONG Counter() override { return counter_; }
  int MessageBoxAnswer(const MessageBoxQuestion& question) override {
    return input_->MessageBoxAnswer(question);
  }
  bool IsCapsLockOn() override { return input_->IsCapsLockOn(); }
  void OnFramePresented() override {
    input_->OnFramePresented();
    counter_ += countsPerStep_;
  }

 private:
  std::unique_ptr<InputSource> input_;
  LONGLONG countsPerStep_;
  LONGLONG counter_ = 0;
};

}  // namespace

std::unique_ptr<InputSource> ScriptedInput(std::unique_ptr<InputSource> person) {
  return std::make_unique<Script>(std::move(person));
}

std::unique_ptr<InputSource> FixedStepClock(std::unique_ptr<InputSource> input,
                                            LONGLONG countsPerStep) {
  return std::make_unique<FixedStep>(std::move(input), countsPerStep);
}

}  // namespace Platform
