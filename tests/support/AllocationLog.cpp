#include "tests/support/AllocationLog.h"

#include <cstddef>
#include <cstdlib>
#include <new>

namespace {

struct WatchedBlock {
  const void* address;
  const char* name;
  std::vector<std::string>* log;
};

const int maximumWatched = 16;
WatchedBlock watched[maximumWatched];
int watchedCount = 0;

void NoteFree(void* address) {
  for (int i = 0; i < watchedCount; ++i) {
    if (watched[i].address == address) {
      WatchedBlock block = watched[i];
      watched[i] = watched[--watchedCount];  // a freed address may be reused later
      block.log->push_back(std::string("free ") + block.name);
      return;
    }
  }
}

}  // namespace

namespace AllocationLog {

void Watch(const void* address, const char* name, std::vector<std::string>& log) {
  if (watchedCount < maximumWatched) {
    watched[watchedCount++] = {address, name, &log};
  }
}

void StopWatching() { watchedCount = 0; }

bool IsHooked() {
  std::vector<std::string> probeLog;
  probeLog.reserve(1);
  // Kept in a volatile so that the compiler cannot leave out the allocation.
  static int* volatile probe = nullptr;
  probe = new int(0);
  const int watchedBefore = watchedCount;
  Watch(probe, "probe", probeLog);
  delete probe;
  watchedCount = watchedBefore;  // drops the probe if its free went unseen
  return !probeLog.empty();
}

}  // namespace AllocationLog

void* operator new(std::size_t size) {
  void* memory = std::malloc(size == 0 ? 1 : size);
  if (memory == nullptr) {
    throw std::bad_alloc();
  }
  return memory;
}

// The no-throw form must come from the same pair: the replaced delete frees
// with free(), which would not match another allocator's new.
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
  return std::malloc(size == 0 ? 1 : size);
}

// Never inlined, so that the probe in IsHooked goes through the same entry that
// a memory checker would take over.
__attribute__((noinline)) void operator delete(void* memory) noexcept {
  if (memory == nullptr) {
    return;
  }
  NoteFree(memory);
  std::free(memory);
}

__attribute__((noinline)) void operator delete(void* memory, std::size_t) noexcept {
  operator delete(memory);
}
