# Windows on x64 (see MinGW.cmake).
set(MINGW_TRIPLE x86_64-w64-mingw32)
set(CMAKE_SYSTEM_PROCESSOR AMD64)
set(QUILLON_WINDOWS_ARCH x64)
# x64's floating-point arithmetic is SSE2 already.
set(MINGW_ARCH_FLAGS "")
include(${CMAKE_CURRENT_LIST_DIR}/MinGW.cmake)
