# Cross-building for Windows with Debian's MinGW-w64, included by the toolchain
# file of one architecture (mingw-x86.cmake, mingw-x64.cmake), which sets
# MINGW_TRIPLE, CMAKE_SYSTEM_PROCESSOR and MINGW_ARCH_FLAGS (the architecture's
# code generation flags: the top CMakeLists.txt compiles every target with them,
# scripts/build-windows.sh Lua) first.
set(CMAKE_SYSTEM_NAME Windows)
# The posix thread model: with it GCC's std::thread and std::mutex exist (the
# win32 model of GCC 12 has neither); winpthread is linked statically.
set(CMAKE_C_COMPILER ${MINGW_TRIPLE}-gcc-posix)
set(CMAKE_CXX_COMPILER ${MINGW_TRIPLE}-g++-posix)
set(CMAKE_RC_COMPILER ${MINGW_TRIPLE}-windres)
set(CMAKE_AR ${MINGW_TRIPLE}-ar)
set(CMAKE_RANLIB ${MINGW_TRIPLE}-ranlib)
# Headers and libraries of the target only; programs (the host tools) from the host.
set(CMAKE_FIND_ROOT_PATH /usr/${MINGW_TRIPLE})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
