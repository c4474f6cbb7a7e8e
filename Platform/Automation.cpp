// The automation at run time: reads its variables once, applies the input script
// frame by frame, saves captures and closes the window after the last frame.
#include "Platform/Automation.h"
#include "Platform/FrameStatistics.h"
#include "Platform/Record.h"
#include "Platform/Screenshot.h"
#include "Platform/Windows/Core.h"

#include <cstdio>
#include <cstdlib>

namespace Automation {
namespace {

struct State : Settings {
  bool loaded = false;
  bool valid = true;
  size_t nextEvent = 0;
  bool startupApplied = false;
  int frames = 0;
  FrameStatistics* statistics = nullptr;  // QUILLON_STATS; kept to the end of the process
};

// Never destroyed: Present may still run while static destructors do.
State& state() {
  static State* instance = new State;
  return *instance;
}

// The summary line goes to standard error when the process ends, however it ends
// normally (the last frame, a closed window, Escape or the end of the level).
void StartStatistics(State& s, int warmUpFrames) {
  s.statistics = new FrameStatistics(warmUpFrames);
  std::atexit([] { std::fprintf(stderr, "%s\n", state().statistics->Summary().c_str()); });
}

// Reads every variable, reporting each bad one; a bad variable is ignored.
bool Load(State& s) {
  const bool valid = ReadSettings(s);
  if (s.statisticsWarmUp > 0) StartStatistics(s, s.statisticsWarmUp);
  return valid;
}

State& Loaded() {
  State& s = state();
  if (!s.loaded) {
    s.loaded = true;
    s.valid = Load(s);
  }
  return s;
}

HWND TargetWindow() {
  const std::vector<HWND> windows = Platform::LiveWindows();
  return windows.empty() ? nullptr : windows.front();
}

void CloseEveryWindow() {
  for (HWND window : Platform::LiveWindows()) Platform::PostCloseRequest(window);
}

// A scripted key behaves like a real one: its state for GetAsyncKeyState and its
// message, a system key while Alt is held (so Alt+F4 closes the window).
void ApplyKey(HWND target, int key, bool down) {
  Platform::SetScriptedKeyDown(key, down);
  if (target == nullptr) return;
  const bool altDown = Platform::IsScriptedKeyDown(VK_MENU);
  const UINT message =
      altDown ? (down ? WM_SYSKEYDOWN : WM_SYSKEYUP) : (down ? WM_KEYDOWN : WM_KEYUP);
  Platform::PostToQueue(target, message, WPARAM(key),
                        Platform::KeyMessageParameter(key, !down, false, altDown));
}

void ApplyMouseButton(HWND target, bool down) {
  Platform::SetScriptedKeyDown(VK_LBUTTON, down);
  if (target == nullptr) return;
  Platform::PostToQueue(target, down ? WM_LBUTTONDOWN : WM_LBUTTONUP, down ? MK_LBUTTON : 0, 0);
}

void Apply(const ScriptEvent& event) {
  const HWND target = TargetWindow();
  switch (event.action) {
    case Action::KeyDown:
      ApplyKey(target, event.value, true);
      break;
    case Action::KeyUp:
      ApplyKey(target, event.value, false);
      break;
    case Action::MouseDown:
      ApplyMouseButton(target, true);
      break;
    case Action::MouseUp:
      ApplyMouseButton(target, false);
      break;
    case Action::Character:
      if (target) Platform::PostToQueue(target, WM_CHAR, WPARAM(event.value), 1);
      break;
    case Action::Close:
      CloseEveryWindow();
      break;
  }
}

void ApplyEventsThrough(State& s, int frame) {
  while (s.nextEvent < s.script.size() && s.script[s.nextEvent].frame <= frame) {
    Apply(s.script[s.nextEvent++]);
  }
}

void SaveCaptures(const State& s, const std::function<bool(Image&)>& readBackBuffer) {
  for (const Capture& capture : s.captures) {
    if (capture.frame != s.frames) continue;
    Image image;
    if (!readBackBuffer || !readBackBuffer(image)) {
      std::fprintf(stderr, "automation: could not read frame %d for %s\n", s.frames,
                   capture.path.c_str());
    } else if (!SavePng(image, capture.path.c_str())) {
      std::fprintf(stderr, "automation: could not write %s\n", capture.path.c_str());
    }
  }
}

}  // namespace

bool Start() { return Loaded().valid; }

void ApplyStartupEvents() {
  State& s = Loaded();
  if (s.startupApplied) return;
  s.startupApplied = true;
  ApplyEventsThrough(s, 1);
}

// Order matters: the frame's captures show what it drew; then the steps of the
// next frame, so that they come before its world update.
void OnFramePresented(const std::function<bool(Image&)>& readBackBuffer) {
  State& s = Loaded();
  ApplyStartupEvents();
  Recording::OnFramePresented();
  if (s.statistics) s.statistics->OnFramePresented();
  ++s.frames;
  SaveCaptures(s, readBackBuffer);
  Screenshot::OnFramePresented(readBackBuffer);
  if (s.maxFrames > 0 && s.frames >= s.maxFrames) CloseEveryWindow();
  ApplyEventsThrough(s, s.frames + 1);
}

int FramesPresented() { return state().frames; }

int MessageBoxAnswerFor(UINT type) {
  const int answer = Loaded().messageBoxAnswer;
  return answer == 0 ? 0 : AnswerOfBox(type, answer);
}

}  // namespace Automation
