# Windows on 32-bit x86 (see MinGW.cmake).
set(MINGW_TRIPLE i686-w64-mingw32)
set(CMAKE_SYSTEM_PROCESSOR x86)
set(QUILLON_WINDOWS_ARCH x86)
# Floating-point arithmetic in SSE2, not the x87 unit: a Direct3D 9 device
# created without D3DCREATE_FPU_PRESERVE sets the x87 unit to 24-bit precision
# for the whole thread, which SSE2 arithmetic does not follow, so the game and
# Lua (built by scripts/build-windows.sh with these flags too) compute in double
# as on x64. Windows calls a window procedure with the stack aligned to 4 bytes
# only; -mstackrealign aligns it where SSE2 needs 16.
set(MINGW_ARCH_FLAGS "-msse2 -mfpmath=sse -mstackrealign")
include(${CMAKE_CURRENT_LIST_DIR}/MinGW.cmake)
