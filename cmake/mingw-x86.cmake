# Windows on 32-bit x86 (see MinGW.cmake).
set(MINGW_TRIPLE i686-w64-mingw32)
set(CMAKE_SYSTEM_PROCESSOR x86)
set(QUILLON_WINDOWS_ARCH x86)
include(${CMAKE_CURRENT_LIST_DIR}/MinGW.cmake)
