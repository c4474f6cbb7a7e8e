# The stand-in layer's sources, and the files each variant supplies in its own way
# (Variant.h names them): the desktop's over SDL, the web page's over the browser.
# Both builds, native and browser, take the shared sources and one variant's files
# from these lists; neither names the other's files.
#
#   PLATFORM_SHARED_SOURCES       every variant's, the test seam left out (TestSeam.cmake)
#   PLATFORM_DESKTOP_SOURCES      the desktop's frame swap and modal box
#   PLATFORM_BROWSER_SOURCES      the web page's frame swap and modal box, its page query
#   PLATFORM_DESKTOP_ENTRY_POINT  main() of a desktop executable (linked into it only)
#   PLATFORM_BROWSER_ENTRY_POINT  main() of the web page's executable
set(PLATFORM_DESKTOP_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/Direct3D9/FrameSwapSdl.cpp
  ${CMAKE_CURRENT_LIST_DIR}/WindowsStandIn/MessageBoxSdl.cpp)
set(PLATFORM_BROWSER_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/Web/FrameSwapBrowser.cpp
  ${CMAKE_CURRENT_LIST_DIR}/Web/MessageBoxBrowser.cpp
  ${CMAKE_CURRENT_LIST_DIR}/Web/PageQuery.cpp)
set(PLATFORM_DESKTOP_ENTRY_POINT ${CMAKE_CURRENT_LIST_DIR}/WindowsStandIn/EntryPoint.cpp)
set(PLATFORM_BROWSER_ENTRY_POINT ${CMAKE_CURRENT_LIST_DIR}/Web/EntryPointBrowser.cpp)

include(${CMAKE_CURRENT_LIST_DIR}/TestSeam.cmake)
file(GLOB PLATFORM_SHARED_SOURCES CONFIGURE_DEPENDS
  ${CMAKE_CURRENT_LIST_DIR}/Harness/*.cpp
  ${CMAKE_CURRENT_LIST_DIR}/WindowsStandIn/*.cpp
  ${CMAKE_CURRENT_LIST_DIR}/Direct3D9/*.cpp
  ${CMAKE_CURRENT_LIST_DIR}/D3DX/*.cpp)
# D3DX/WindowsServices.cpp is the real Windows build's (Win32/D3DX.cmake).
list(REMOVE_ITEM PLATFORM_SHARED_SOURCES ${PLATFORM_DESKTOP_SOURCES} ${PLATFORM_DESKTOP_ENTRY_POINT}
  ${TEST_SEAM_SOURCES} ${CMAKE_CURRENT_LIST_DIR}/D3DX/WindowsServices.cpp)
