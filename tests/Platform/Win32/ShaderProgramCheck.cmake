# Checks against the real D3DX and Direct3D 9, under Wine: a 64-bit MinGW-w64 program that reads
# the assembled programs back (ShaderProgramCheck.cpp), included by CMakeLists.txt. Only where
# both are installed (a return() here returns to CMakeLists.txt).
find_program(MINGW_CXX x86_64-w64-mingw32-g++)
find_program(WINE64 wine64 PATHS /usr/lib/wine)
find_program(XVFB Xvfb)
if(NOT MINGW_CXX OR NOT WINE64 OR NOT XVFB)
  message(STATUS "Wine checks left out: x86_64-w64-mingw32-g++, wine64 or Xvfb not found")
  return()
endif()

set(check ${CMAKE_CURRENT_BINARY_DIR}/shaderprogramcheck.exe)
add_custom_command(OUTPUT ${check}
  COMMAND ${MINGW_CXX} -std=c++17 -O1 -Wall -static -o ${check}
    ${CMAKE_CURRENT_SOURCE_DIR}/ShaderProgramCheck.cpp -ld3dx9 -ld3d9 -lgdi32
  DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/ShaderProgramCheck.cpp
  COMMENT "Building the Wine shader program check"
  VERBATIM)
add_custom_target(wine_checks ALL DEPENDS ${check} shaders)

add_test(NAME wine_shader_programs
  COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/run-under-wine.sh ${WINE64} ${XVFB}
    ${CMAKE_CURRENT_BINARY_DIR} ${check}
    ${CMAKE_CURRENT_BINARY_DIR}/shader-programs.txt ${GAME_DATA_DIR} ${CMAKE_SOURCE_DIR}/data/shaders)
set_tests_properties(wine_shader_programs PROPERTIES LABELS wine TIMEOUT 300)
