// Recording files in memory: every check the replay makes before the game starts.
#include "Platform/Harness/Record.h"

#include <cstddef>
#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  Recording::Frames frames;
  std::string error;
  Recording::Parse(std::string(reinterpret_cast<const char*>(data), size), frames, error);
  return 0;
}
