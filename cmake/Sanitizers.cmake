# Sanitizer and fuzzing builds, each in a build folder of its own.
#
# QUILLON_SANITIZE: everything (game, tools, tests) with AddressSanitizer and
# UndefinedBehaviorSanitizer; LeakSanitizer comes with AddressSanitizer. Any
# report ends the program with an error, so a test that causes one fails.
# QUILLON_FUZZ (clang only): the same, plus libFuzzer's coverage
# instrumentation everywhere and the fuzzers of fuzz/.
option(QUILLON_SANITIZE "Build with AddressSanitizer and UndefinedBehaviorSanitizer" OFF)
option(QUILLON_FUZZ "Build the fuzzers of fuzz/ (clang; sanitizers included)" OFF)

if(QUILLON_FUZZ)
  if(NOT CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
    message(FATAL_ERROR "QUILLON_FUZZ needs clang: configure with CC=clang CXX=clang++")
  endif()
  set(QUILLON_SANITIZE ON CACHE BOOL "" FORCE)
  add_compile_options(-fsanitize=fuzzer-no-link)
endif()

if(QUILLON_SANITIZE)
  set(sanitizers -fsanitize=address,undefined)
  add_compile_options(${sanitizers} -fno-sanitize-recover=all -fno-omit-frame-pointer)
  add_link_options(${sanitizers})
  # Every program of the build carries the sanitizers' default options and the
  # leak suppressions, so a test, the game or a fuzzer started by hand reports
  # exactly as it does under CTest.
  add_library(sanitizer_defaults OBJECT ${CMAKE_CURRENT_LIST_DIR}/SanitizerDefaults.c)
  target_compile_definitions(sanitizer_defaults PRIVATE
    LEAK_SUPPRESSIONS="${CMAKE_CURRENT_LIST_DIR}/leak-suppressions.txt")
  link_libraries(sanitizer_defaults)
  add_link_options(-Wl,--export-dynamic-symbol=dlclose)
endif()
