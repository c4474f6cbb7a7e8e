# The automation of the Windows build (README.md here), included by the Windows
# build's CMakeLists.txt beside it. An object library, so that every one of its
# objects goes into the executable that links it: its start is a static
# initialiser that no code of the game refers to, which an archive member would
# lose.
#
# Compiled against the real <windows.h> and <d3d9.h>; of Platform/ it sees only
# the pieces every build's automation shares, through an include root of its own,
# and of /usr/include only stb (MinGW must not see Linux's headers).
set(root ${CMAKE_BINARY_DIR}/include/WindowsAutomation)
file(REMOVE_RECURSE ${root})
file(MAKE_DIRECTORY ${root}/Platform/Harness)
foreach(path Harness/AutomationImage.h Harness/AutomationValues.h Harness/FrameStatistics.h
             WindowsApi.h Win32)
  file(CREATE_LINK ${CMAKE_SOURCE_DIR}/Platform/${path} ${root}/Platform/${path} SYMBOLIC)
endforeach()
# stb apart, as a system folder, as /usr/include is to the native build: its
# warnings are not ours.
file(REMOVE_RECURSE ${root}-system)
file(MAKE_DIRECTORY ${root}-system)
file(CREATE_LINK /usr/include/stb ${root}-system/stb SYMBOLIC)

add_library(WindowsAutomation OBJECT
  ${CMAKE_CURRENT_LIST_DIR}/WindowsAutomation.cpp
  ${CMAKE_CURRENT_LIST_DIR}/DeviceWatch.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ScriptAsRealInput.cpp
  ${CMAKE_CURRENT_LIST_DIR}/Patch.cpp
  ${CMAKE_SOURCE_DIR}/Platform/Harness/AutomationValues.cpp
  ${CMAKE_SOURCE_DIR}/Platform/Harness/AutomationPng.cpp
  ${CMAKE_SOURCE_DIR}/Platform/Harness/FrameStatistics.cpp)
target_include_directories(WindowsAutomation PRIVATE ${root})
target_include_directories(WindowsAutomation SYSTEM PRIVATE ${root}-system)
# user32 (message boxes, input, windows) and kernel32 come with every Windows
# program; d3d9 is the game's own.
target_link_libraries(WindowsAutomation INTERFACE d3d9)
