// The C runtime's floating-point routines at the precision they are written for,
// whatever the thread's x87 unit was set to (32-bit x86 only).
//
// A Direct3D 9 device created without D3DCREATE_FPU_PRESERVE, as the game creates
// its device, sets the x87 unit of the thread to 24-bit precision, for good. The
// game and Lua compute in SSE2, which does not follow it (cmake/mingw-x86.cmake),
// but some of MinGW-w64's routines that the program links compute on the x87
// unit and then give a float's precision in a double: pow (Lua's ^), and the
// digits of the formatted output (Lua's numbers as text, "%.14g"), measured by
// tests/Platform/Win32/NumberCases.cpp: 2 ^ 0.5 = 1.4142135381698608 and pi as
// "3.1415926456451". Each call of those routines is redirected here (the
// linker's --wrap, RuntimePrecision.cmake), runs at the precision MinGW-w64's
// start-up gives every program, 64-bit, and puts the caller's precision back, so
// the device keeps the mode it chose and everything else its own.
//
// The other routines the program links from MinGW-w64 (strtod, ldexp, frexp,
// nearbyint) give the same bits at either precision, measured by the same test.
#include <float.h>

#include <cstdarg>
#include <cstdio>

namespace {

class RuntimePrecision {
 public:
  RuntimePrecision() : callers(_controlfp(0, 0) & _MCW_PC) { _controlfp(_PC_64, _MCW_PC); }
  ~RuntimePrecision() { _controlfp(callers, _MCW_PC); }
  RuntimePrecision(const RuntimePrecision&) = delete;
  RuntimePrecision& operator=(const RuntimePrecision&) = delete;

 private:
  unsigned callers;
};

}  // namespace

extern "C" {

double __real_pow(double x, double y);
int __real___mingw_vsprintf(char* buffer, const char* format, va_list arguments);
int __real___mingw_vsnprintf(char* buffer, size_t size, const char* format, va_list arguments);
int __real___mingw_vfprintf(FILE* file, const char* format, va_list arguments);

double __wrap_pow(double x, double y) {
  RuntimePrecision held;
  return __real_pow(x, y);
}

int __wrap___mingw_vsprintf(char* buffer, const char* format, va_list arguments) {
  RuntimePrecision held;
  return __real___mingw_vsprintf(buffer, format, arguments);
}

int __wrap___mingw_vsnprintf(char* buffer, size_t size, const char* format, va_list arguments) {
  RuntimePrecision held;
  return __real___mingw_vsnprintf(buffer, size, format, arguments);
}

int __wrap___mingw_vfprintf(FILE* file, const char* format, va_list arguments) {
  RuntimePrecision held;
  return __real___mingw_vfprintf(file, format, arguments);
}

}  // extern "C"
