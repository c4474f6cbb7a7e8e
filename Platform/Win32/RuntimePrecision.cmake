# The C runtime's x87 routines at their own precision (RuntimePrecision.cpp), for
# the programs of the 32-bit x86 build, included by the Windows build's
# CMakeLists.txt beside it: a program that links RuntimePrecision has each call of
# the routines named here go through the wrapper of the same name. On x64 it is
# empty: the device leaves the x87 unit alone there.
add_library(RuntimePrecision INTERFACE)
if(QUILLON_WINDOWS_ARCH STREQUAL x86)
  target_sources(RuntimePrecision INTERFACE ${CMAKE_CURRENT_LIST_DIR}/RuntimePrecision.cpp)
  target_link_options(RuntimePrecision INTERFACE
    -Wl,--wrap=pow,--wrap=__mingw_vsprintf,--wrap=__mingw_vsnprintf,--wrap=__mingw_vfprintf)
endif()
