# The Windows build's test programs, included by Platform/Win32/CMakeLists.txt
# where the tests are built (its targets Game, Platform, D3DX, WindowsAutomation
# and RuntimePrecision, its quillon.rc). Each is written to the build's tests/
# folder, where the cases of tests/Platform/Win32/ run them under Wine.

# The judge: the same game objects linked to the real d3dx9_43.dll, for the tests
# only (never packaged), which compare its frames with quillon.exe's. Run from the
# game's folder, as quillon.exe is.
add_executable(quillon_d3dx9 WIN32 ${CMAKE_CURRENT_BINARY_DIR}/quillon.rc
  ${CMAKE_CURRENT_SOURCE_DIR}/DpiAwareness.cpp)
target_link_libraries(quillon_d3dx9 PRIVATE "$<LINK_LIBRARY:WHOLE_ARCHIVE,Game>" WindowsAutomation
  RuntimePrecision)
target_link_options(quillon_d3dx9 PRIVATE -static)
set_target_properties(quillon_d3dx9 PROPERTIES LINKER_LANGUAGE CXX QUILLON_REAL_D3DX ON
  RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)

# The small per-instruction programs drawn through the real API (InstructionCases.cpp,
# beside this file), whose frame WineGameTest.cpp compares with the stand-in's. It sees
# the game's three Platform headers, as the game does, and the tests' bytecode writer
# and device set-up (header only here).
add_executable(instruction_cases WIN32 ${CMAKE_CURRENT_LIST_DIR}/InstructionCases.cpp)
set_include_root(instruction_cases tests/support tests/Platform/Win32 Platform/Direct3D9/Bytecode.h)
foreach(header ${PLATFORM_FOR_GAME})
  file(CREATE_LINK ${GAME_PLATFORM_HEADERS}/${header}
    ${CMAKE_BINARY_DIR}/include/instruction_cases/Platform/${header} SYMBOLIC)
endforeach()
target_link_libraries(instruction_cases PRIVATE Platform WindowsAutomation D3DX RuntimePrecision
  ShaderBytecode)
target_link_options(instruction_cases PRIVATE -static)
set_target_properties(instruction_cases PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
# And its judge, with the real d3dx9_43.dll.
add_executable(instruction_cases_d3dx9 WIN32 ${CMAKE_CURRENT_LIST_DIR}/InstructionCases.cpp)
target_include_directories(instruction_cases_d3dx9 PRIVATE
  ${CMAKE_BINARY_DIR}/include/instruction_cases)
target_link_libraries(instruction_cases_d3dx9 PRIVATE Platform WindowsAutomation RuntimePrecision
  ShaderBytecode)
target_link_options(instruction_cases_d3dx9 PRIVATE -static)
set_target_properties(instruction_cases_d3dx9 PROPERTIES QUILLON_REAL_D3DX ON
  RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
# The conformance table (Conformance.cpp) through the real API, D3DX's last
# release included: the judge of the stand-in's answers.
add_executable(conformance_d3dx9 WIN32 ${CMAKE_CURRENT_LIST_DIR}/Conformance.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ConformanceReadbackWindows.cpp)
target_include_directories(conformance_d3dx9 PRIVATE ${CMAKE_BINARY_DIR}/include/instruction_cases)
target_link_libraries(conformance_d3dx9 PRIVATE Platform WindowsAutomation RuntimePrecision
  ShaderBytecode)
target_link_options(conformance_d3dx9 PRIVATE -static)
set_target_properties(conformance_d3dx9 PROPERTIES QUILLON_REAL_D3DX ON
  RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
