# The number routines' program (NumberCases.cpp) for tests/Platform/Win32, included by
# the Windows build's CMakeLists.txt: the game's Lua, flags and wrapped routines.
add_executable(number_cases ${CMAKE_CURRENT_LIST_DIR}/NumberCases.cpp)
target_link_libraries(number_cases PRIVATE Lua RuntimePrecision)
target_link_options(number_cases PRIVATE -static)
set_target_properties(number_cases PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
