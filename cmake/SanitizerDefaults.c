// Linked into every program of the sanitizer build (cmake/Sanitizers.cmake).
// The environment (ASAN_OPTIONS, LSAN_OPTIONS, UBSAN_OPTIONS) still overrides
// these defaults. A suppressed leak says nothing: the suppressions file names
// each one and why.
#include <stddef.h>

// A request the allocator cannot meet returns null, as the C allocator does
// outside the sanitizer build: the game's own paths for that are tested too.
//
// __tls_get_addr is not intercepted. This runtime finds the bounds of a
// library's thread-local block by guessing at a header in front of it, and
// where the block happens to start 16 bytes into a page it reads garbage: the
// leak check at exit then scans a range starting near address zero and dies
// ("Tracer caught signal 11"). Whether it happens depends on the process's
// memory layout, so on the length of the environment and the build's path.
// Without the interception the leak check loses only its own record of those
// blocks; the whole suite still runs clean of leaks without it.
const char* __asan_default_options(void) {
  return "detect_leaks=1:strict_string_checks=1:allocator_may_return_null=1:"
         "intercept_tls_get_addr=0";
}

const char* __lsan_default_options(void) {
  return "print_suppressions=0:suppressions=" LEAK_SUPPRESSIONS;
}

const char* __ubsan_default_options(void) { return "print_stacktrace=1"; }

// Libraries are never unloaded here. The GL driver and the sound and input
// back ends are opened with dlopen and closed again before the program ends;
// a leak inside a library that is gone by then has a stack of unknown frames
// and could only be suppressed blindly. Kept loaded, every frame has its name,
// and the suppressions can name the library the leak is in.
int dlclose(void* handle) {
  (void)handle;
  return 0;
}
