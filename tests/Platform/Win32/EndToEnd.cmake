# The Windows build's end-to-end cases under Wine, included by CMakeLists.txt (which has
# the Wine setup and the installer): the game from ${QUILLON_WINDOWS_BUILD}/<arch>/game in
# a folder of each run's own (its settings, its content, its captures), driven by the
# automation's variables, and its frames compared with this build's frames of the same
# run. Skipped, as the other Wine cases, without that build or where 32-bit programs
# cannot run; QUILLON_REQUIRE_WINDOWS=1 makes a missing build a failure.
# A copy of the Wine cases' shared prefix, which these cases take turns in: its
# wineserver keeps one desktop, on the X server it met first.
set(WINE_PREFIX ${CMAKE_BINARY_DIR}/windows-tests/e2e-prefix)

# The per-instruction programs through the stand-in (InstructionCases.cpp);
# the Windows build makes the same program against the real API.
add_executable(instruction_cases ${CMAKE_CURRENT_SOURCE_DIR}/InstructionCases.cpp
  ${PLATFORM_DESKTOP_ENTRY_POINT})
target_include_directories(instruction_cases PRIVATE ${CMAKE_SOURCE_DIR})
target_link_libraries(instruction_cases PRIVATE Platform)
# The conformance table through the stand-in (Conformance.cpp), likewise.
add_executable(conformance ${CMAKE_CURRENT_SOURCE_DIR}/Conformance.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/ConformanceReadbackStandIn.cpp
  ${PLATFORM_DESKTOP_ENTRY_POINT})
target_include_directories(conformance PRIVATE ${CMAKE_SOURCE_DIR})
target_link_libraries(conformance PRIVATE Platform)

add_test(NAME windows_e2e.prefix COMMAND bash -c
  "source ${CMAKE_CURRENT_SOURCE_DIR}/Wine.sh && wine_template $1/prefix && wine_prefix $1/prefix $2"
  prefix ${CMAKE_BINARY_DIR}/windows-tests ${WINE_PREFIX})
set_tests_properties(windows_e2e.prefix PROPERTIES FIXTURES_SETUP wine_e2e_prefix TIMEOUT 600)
# Named windows_e2e.*, so that `ctest -R windows` runs every Wine case. Platform holds
# stb_image's implementation, which the game runner's picture reader uses.
quillon_test_program(tests_windows_e2e
  SOURCES WineGameTest.cpp ${TEST_SUPPORT_DIR}/FrameDifference.cpp ${TEST_SUPPORT_DIR}/GameRun.cpp
  LINK Platform
  DEPENDS quillon instruction_cases conformance
  DEFINITIONS GAME_DIR="${GAME_DIR}" INSTRUCTION_CASES="$<TARGET_FILE:instruction_cases>"
    CONFORMANCE="$<TARGET_FILE:conformance>"
    CONFORMANCE_REPORT="${CMAKE_BINARY_DIR}/conformance-differences"
    WINDOWS_BUILD="${QUILLON_WINDOWS_BUILD}" WINE_PREFIX="${WINE_PREFIX}"
  TEST_PREFIX windows_e2e. TIMEOUT 900
  PROPERTIES FIXTURES_REQUIRED wine_e2e_prefix RESOURCE_LOCK wine_e2e_prefix)
