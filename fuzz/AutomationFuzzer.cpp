// The automation's environment values through their parsers, in memory: the
// input is given to each of them, as any of the variables could hold it.
#include "Platform/Harness/Automation.h"
#include "fuzz/FuzzSupport.h"

#include <string>
#include <vector>

void Fuzz::Prepare() {}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  std::string error;
  std::vector<Automation::ScriptEvent> events;
  Automation::ParseScript(text, events, error);
  std::vector<Automation::Capture> captures;
  Automation::ParseCaptures(text, captures, error);
  int answer = 0;
  Automation::ParseMessageBoxAnswer(text, answer, error);
  int frames = 0;
  Automation::ParseFrameCount(text, frames, error);
  int64_t counts = 0;
  Automation::ParseFixedStep(text, counts, error);
  return 0;
}
