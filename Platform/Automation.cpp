// The automation at run time: reads its variables once, saves captures and keeps
// the frame statistics. The input the variables ask for is Windows/Input.h's.
#include "Platform/Automation.h"
#include "Platform/BackBuffer.h"
#include "Platform/FrameStatistics.h"
#include "Platform/Screenshot.h"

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

bool ReadVariable(const char* name, std::string& value) {
  const char* text = std::getenv(name);
  if (text == nullptr || *text == '\0') return false;
  value = text;
  return true;
}

bool Report(const char* variable, const std::string& error) {
  std::fprintf(stderr, "automation: %s: %s\n", variable, error.c_str());
  return false;
}

// The summary line goes to standard error when the process ends, however it ends
// normally (the last frame, a closed window, Escape or the end of the level).
void StartStatistics(State& s, int warmUpFrames) {
  s.statistics = new FrameStatistics(warmUpFrames);
  std::atexit([] { std::fprintf(stderr, "%s\n", state().statistics->Summary().c_str()); });
}

// Reads every variable, reporting each bad one; a bad variable is ignored.
bool Load(State& s) {
  bool valid = true;
  Settings& settings = s.settings;
  std::string text, error;
  if (ReadVariable("QUILLON_SCRIPT", text) && !ParseScript(text, settings.script, error)) {
    valid = Report("QUILLON_SCRIPT", error);
  }
  if (ReadVariable("QUILLON_CAPTURE", text) && !ParseCaptures(text, settings.captures, error)) {
    valid = Report("QUILLON_CAPTURE", error);
  }
  if (ReadVariable("QUILLON_MESSAGEBOX_ANSWER", text) &&
      !ParseMessageBoxAnswer(text, settings.messageBoxAnswer, error)) {
    valid = Report("QUILLON_MESSAGEBOX_ANSWER", error);
  }
  if (ReadVariable("QUILLON_MAX_FRAMES", text) &&
      !ParseFrameCount(text, settings.maxFrames, error)) {
    valid = Report("QUILLON_MAX_FRAMES", error);
  }
  if (ReadVariable("QUILLON_GL_STATE_FILTERING", text)) {
    if (text == "on" || text == "off")
      Platform::SetGlStateFilteringEnabled(text == "on");
    else
      valid = Report("QUILLON_GL_STATE_FILTERING", "on or off, not \"" + text + "\"");
  }
  if (ReadVariable("QUILLON_FIXED_STEP", text) &&
      !ParseFixedStep(text, settings.fixedStepCounts, error)) {
    valid = Report("QUILLON_FIXED_STEP", error);
  }
  int warmUpFrames = 0;
  if (ReadVariable("QUILLON_STATS", text)) {
    if (ParseFrameCount(text, warmUpFrames, error))
      StartStatistics(s, warmUpFrames);
    else
      valid = Report("QUILLON_STATS", error);
  }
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
  Screenshot::OnFramePresented(readBackBuffer);
}

int FramesPresented() { return state().frames; }

}  // namespace Automation
