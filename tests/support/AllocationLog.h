// Records when chosen heap blocks are freed, so that tests can see in which
// order a release frees memory (a reference count, a camera) relative to the
// destructors that run. The test executable replaces the global operator delete.
#pragma once

#include <string>
#include <vector>

namespace AllocationLog {

// From now on, freeing `address` appends "free <name>" to `log`. Up to 16 blocks.
void Watch(const void* address, const char* name, std::vector<std::string>& log);
// Forgets every watched block.
void StopWatching();
// False when a memory checker has taken over operator delete, so no free is seen.
bool IsHooked();

}  // namespace AllocationLog
