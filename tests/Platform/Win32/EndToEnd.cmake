# The Windows build's end-to-end cases under Wine (tests/windows/ has its Wine
# setup and the installer): the game from ${QUILLON_WINDOWS_BUILD}/<arch>/game in a
# folder of each run's own (its settings, its content, its captures), driven by the
# automation's variables, and its frames compared with this build's frames of the
# same run. Skipped, as tests/windows' cases, without that build or where 32-bit
# programs cannot run; QUILLON_REQUIRE_WINDOWS=1 makes a missing build a failure.
if(NOT EXISTS /usr/lib/wine/wine64 OR QUILLON_SANITIZE)
  return()
endif()
set(QUILLON_WINDOWS_BUILD ${CMAKE_SOURCE_DIR}/build-windows CACHE PATH
  "the Windows build's folder (scripts/build-windows.sh)")
# A copy of tests/windows' shared prefix, which these cases take turns in: its
# wineserver keeps one desktop, on the X server it met first.
set(WINE_PREFIX ${CMAKE_BINARY_DIR}/windows-tests/e2e-prefix)

# The per-instruction programs through the stand-in (tests/wine/InstructionCases.cpp);
# the Windows build makes the same program against the real API.
add_executable(instruction_cases ${CMAKE_SOURCE_DIR}/tests/wine/InstructionCases.cpp
  ${PLATFORM_DESKTOP_ENTRY_POINT})
target_include_directories(instruction_cases PRIVATE ${CMAKE_SOURCE_DIR})
target_link_libraries(instruction_cases PRIVATE Platform)
# The conformance table through the stand-in (tests/wine/Conformance.cpp), likewise.
add_executable(conformance ${CMAKE_SOURCE_DIR}/tests/wine/Conformance.cpp
  ${CMAKE_SOURCE_DIR}/tests/wine/ConformanceReadbackStandIn.cpp
  ${PLATFORM_DESKTOP_ENTRY_POINT})
target_include_directories(conformance PRIVATE ${CMAKE_SOURCE_DIR})
target_link_libraries(conformance PRIVATE Platform)

add_executable(tests_windows_e2e WineGameTest.cpp FrameDifference.cpp ../e2e/GameRun.cpp)
# Platform holds stb_image's implementation, which GameRun's picture reader uses.
target_link_libraries(tests_windows_e2e PRIVATE Platform GTest::gtest GTest::gtest_main)
target_include_directories(tests_windows_e2e PRIVATE ${CMAKE_SOURCE_DIR})
target_compile_definitions(tests_windows_e2e PRIVATE
  GAME_DIR="${GAME_DIR}" INSTRUCTION_CASES="$<TARGET_FILE:instruction_cases>"
  CONFORMANCE="$<TARGET_FILE:conformance>"
  CONFORMANCE_REPORT="${CMAKE_BINARY_DIR}/conformance-differences"
  WINDOWS_BUILD="${QUILLON_WINDOWS_BUILD}" WINE_PREFIX="${WINE_PREFIX}")
add_dependencies(tests_windows_e2e quillon instruction_cases conformance)

add_test(NAME windows_e2e.prefix COMMAND bash -c
  "source ${CMAKE_SOURCE_DIR}/tests/windows/Wine.sh && wine_template $1/prefix && wine_prefix $1/prefix $2"
  prefix ${CMAKE_BINARY_DIR}/windows-tests ${WINE_PREFIX})
set_tests_properties(windows_e2e.prefix PROPERTIES FIXTURES_SETUP wine_e2e_prefix TIMEOUT 600)
# Named windows_e2e.*, so that `ctest -R windows` runs every Wine case.
gtest_discover_tests(tests_windows_e2e DISCOVERY_MODE PRE_TEST NO_PRETTY_VALUES
  TEST_PREFIX windows_e2e.
  PROPERTIES TIMEOUT 900 FIXTURES_REQUIRED wine_e2e_prefix RESOURCE_LOCK wine_e2e_prefix)
