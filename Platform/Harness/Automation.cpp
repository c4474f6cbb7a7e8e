// The automation at run time: reads its variables once, saves captures and keeps
// the frame statistics. The input the variables ask for is WindowsStandIn/Input.h's.
#include "Platform/Harness/Automation.h"
#include "Platform/BackBuffer.h"
#include "Platform/GlStateFilter.h"
#include "Platform/Harness/AutomationImage.h"
#include "Platform/Harness/FrameStatistics.h"

#include <cstdio>
#include <cstdlib>

namespace Automation {
namespace {

struct State {
  bool loaded = false;
  bool valid = true;
  Settings settings;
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

// A switch of the stand-in's device, `on` or `off`, handed to `set`; false for another value.
bool ReadSwitch(const char* name, void (*set)(bool)) {
  std::string text;
  if (!ReadVariable(name, text)) return true;
  if (text != "on" && text != "off") return Report(name, "on or off, not \"" + text + "\"");
  set(text == "on");
  return true;
}

// Reads every variable, reporting each bad one; a bad variable is ignored.
bool Load(State& s) {
  bool valid = ReadSettings(s.settings);
  if (s.settings.statisticsWarmUp > 0) StartStatistics(s, s.settings.statisticsWarmUp);
  // The switches belong to the stand-in's device alone, so they are read here.
  valid =
      ReadSwitch("QUILLON_GL_STATE_FILTERING", Platform::SetGlStateFilteringForNewDevices) && valid;
  valid = ReadSwitch("QUILLON_PRESENT_WAIT", Platform::SetRetraceWaitEnabled) && valid;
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

void SaveCaptures(const State& s, const std::function<bool(Image&)>& readBackBuffer) {
  for (const Capture& capture : s.settings.captures) {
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

const Settings& Variables() { return Loaded().settings; }

bool IsScripted() {
  const Settings& settings = Variables();
  return !settings.script.empty() || settings.messageBoxAnswer != 0 || settings.maxFrames > 0;
}

void OnFramePresented(const std::function<bool(Image&)>& readBackBuffer) {
  State& s = Loaded();
  if (s.statistics) s.statistics->OnFramePresented();
  ++s.frames;
  SaveCaptures(s, readBackBuffer);
}

int FramesPresented() { return state().frames; }

}  // namespace Automation
