// A replaced global allocator for the benchmark builds: counts every heap
// allocation of the process (operator new of the C++ code; malloc and its
// relatives of everyone, the GL driver included) and writes the two counts to
// standard error as the process ends:
//   allocations: new N, malloc M
// Runs of two lengths give the allocations per frame in the steady state: the
// start-up and the shutdown are the same in both and drop out of the difference.
#include <atomic>
#include <cstddef>
#include <cstdio>
#include <new>

extern "C" {
void* __libc_malloc(size_t size);
void* __libc_calloc(size_t count, size_t size);
void* __libc_realloc(void* block, size_t size);
void* __libc_memalign(size_t alignment, size_t size);
void __libc_free(void* block);
}

namespace {

std::atomic<unsigned long long> newCalls{0}, mallocCalls{0};

void Count(std::atomic<unsigned long long>& counter) {
  counter.fetch_add(1, std::memory_order_relaxed);
}

void* New(size_t size, size_t alignment = 0) {
  Count(newCalls);
  if (size == 0) size = 1;
  void* block = alignment > alignof(std::max_align_t) ? __libc_memalign(alignment, size)
                                                      : __libc_malloc(size);
  if (block == nullptr) throw std::bad_alloc();
  return block;
}

// After every static destructor: the last figure of the process.
__attribute__((destructor)) void PrintCounts() {
  std::fprintf(stderr, "allocations: new %llu, malloc %llu\n", newCalls.load(), mallocCalls.load());
}

}  // namespace

extern "C" {

void* malloc(size_t size) {
  Count(mallocCalls);
  return __libc_malloc(size);
}

void* calloc(size_t count, size_t size) {
  Count(mallocCalls);
  return __libc_calloc(count, size);
}

void* realloc(void* block, size_t size) {
  Count(mallocCalls);
  return __libc_realloc(block, size);
}

void* memalign(size_t alignment, size_t size) {
  Count(mallocCalls);
  return __libc_memalign(alignment, size);
}

void* aligned_alloc(size_t alignment, size_t size) { return memalign(alignment, size); }

int posix_memalign(void** block, size_t alignment, size_t size) {
  *block = memalign(alignment, size);
  return *block ? 0 : 12;  // ENOMEM
}

void free(void* block) { __libc_free(block); }

}  // extern "C"

void* operator new(size_t size) { return New(size); }
void* operator new[](size_t size) { return New(size); }
void* operator new(size_t size, std::align_val_t alignment) { return New(size, size_t(alignment)); }
void* operator new[](size_t size, std::align_val_t alignment) {
  return New(size, size_t(alignment));
}
void* operator new(size_t size, const std::nothrow_t&) noexcept {
  try {
    return New(size);
  } catch (const std::bad_alloc&) {
    return nullptr;
  }
}
void* operator new[](size_t size, const std::nothrow_t& tag) noexcept {
  return operator new(size, tag);
}
void operator delete(void* block) noexcept { __libc_free(block); }
void operator delete[](void* block) noexcept { __libc_free(block); }
void operator delete(void* block, size_t) noexcept { __libc_free(block); }
void operator delete[](void* block, size_t) noexcept { __libc_free(block); }
void operator delete(void* block, std::align_val_t) noexcept { __libc_free(block); }
void operator delete[](void* block, std::align_val_t) noexcept { __libc_free(block); }
void operator delete(void* block, size_t, std::align_val_t) noexcept { __libc_free(block); }
void operator delete[](void* block, size_t, std::align_val_t) noexcept { __libc_free(block); }
