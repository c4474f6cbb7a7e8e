# The one way a GoogleTest program is made and its cases registered with CTest, for
# tests/ and bench/.
find_package(GTest REQUIRED)
include(GoogleTest)

# The helpers' sources that a program lists among its own (the game runner, the fixtures).
set(TEST_SUPPORT_DIR ${CMAKE_SOURCE_DIR}/tests/support)

# quillon_test_program(NAME SOURCES file... [LINK target...] [DEPENDS target...]
#                      [DEFINITIONS NAME=VALUE...] [HEADLESS] [WORKING_DIRECTORY dir]
#                      [TIMEOUT seconds] [TEST_PREFIX prefix] [PROPERTIES property value...])
# One executable whose every case is a CTest test of its own, named Suite.Case (after
# TEST_PREFIX). The whole tree is on its include path: tests reach under the walls.
# HEADLESS runs the cases on SDL's offscreen driver with a silent sound device, for the
# programs that open a window or a device. DEPENDS names what the cases read that the
# build makes (the content, the game); WORKING_DIRECTORY is the build folder of the
# calling CMakeLists.txt unless given.
function(quillon_test_program name)
  cmake_parse_arguments(PARSE_ARGV 1 test "HEADLESS"
    "WORKING_DIRECTORY;TIMEOUT;TEST_PREFIX" "SOURCES;LINK;DEPENDS;DEFINITIONS;PROPERTIES")
  add_executable(${name} ${test_SOURCES})
  target_include_directories(${name} PRIVATE ${CMAKE_SOURCE_DIR})
  target_link_libraries(${name} PRIVATE ${test_LINK} GTest::gtest GTest::gtest_main GTest::gmock)
  if(test_DEFINITIONS)
    target_compile_definitions(${name} PRIVATE ${test_DEFINITIONS})
  endif()
  if(test_DEPENDS)
    add_dependencies(${name} ${test_DEPENDS})
  endif()
  if(NOT test_WORKING_DIRECTORY)
    set(test_WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR})
  endif()
  set(properties ${test_PROPERTIES})
  if(test_HEADLESS)
    list(APPEND properties ENVIRONMENT "SDL_VIDEODRIVER=offscreen"
      ENVIRONMENT_MODIFICATION "SDL_AUDIODRIVER=set:dummy")
  endif()
  if(test_TIMEOUT)
    list(APPEND properties TIMEOUT ${test_TIMEOUT})
  endif()
  set(prefix)
  if(test_TEST_PREFIX)
    set(prefix TEST_PREFIX ${test_TEST_PREFIX})
  endif()
  gtest_discover_tests(${name} DISCOVERY_MODE PRE_TEST NO_PRETTY_VALUES ${prefix}
    WORKING_DIRECTORY ${test_WORKING_DIRECTORY} PROPERTIES ${properties})
endfunction()
