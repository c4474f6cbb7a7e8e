// Precompiled Lua chunks in memory: the check that stands between a file and
// Lua's undump, which takes bytecode on trust.
#include "Engine/LuaSandbox.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string problem;
  std::vector<Engine::ChunkSource> sources;
  Engine::CheckPrecompiledChunk(data, size, problem, &sources);
  return 0;
}
