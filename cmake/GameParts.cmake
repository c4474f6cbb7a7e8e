# The game's parts, shared by the native and the Windows builds: one static
# library per folder of the game, each compiled against an include root of its
# own that holds only what it may include.
#
# Before including this file, the build defines:
#   GAME_PLATFORM_HEADERS  the folder holding the three headers the game knows as
#                          Platform/Windows.h, Platform/Direct3D9.h, Platform/D3DX9.h
#   Platform               the target the parts link for those services
#   Lua                    the target the parts link for Lua 5.2 (<lua.hpp>)

# Each part compiles against an include root of its own, <build>/include/<part>/,
# that holds links to its own folder and to the parts it may include and to
# nothing else, so that an include across a wall fails to build.
function(set_include_root target)
  set(root ${CMAKE_BINARY_DIR}/include/${target})
  file(REMOVE_RECURSE ${root})
  foreach(path ${ARGN})
    get_filename_component(parent ${root}/${path} DIRECTORY)
    file(MAKE_DIRECTORY ${parent})
    file(CREATE_LINK ${CMAKE_SOURCE_DIR}/${path} ${root}/${path} SYMBOLIC)
  endforeach()
  target_include_directories(${target} PRIVATE ${root})
endfunction()

# Of Platform/, the game's own code sees only the Windows-, Direct3D- and D3DX-shaped headers.
set(PLATFORM_FOR_GAME Windows.h Direct3D9.h D3DX9.h)

# One static library per part of the game, named after its folder; `part` may
# include and links exactly the parts listed after it, and Platform's game headers.
function(add_part part)
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/${part}/*.cpp)
  add_library(${part} STATIC ${sources})
  set_include_root(${part} ${part} ${ARGN})
  set(root ${CMAKE_BINARY_DIR}/include/${part})
  file(MAKE_DIRECTORY ${root}/Platform)
  foreach(header ${PLATFORM_FOR_GAME})
    file(CREATE_LINK ${GAME_PLATFORM_HEADERS}/${header} ${root}/Platform/${header} SYMBOLIC)
  endforeach()
  target_link_libraries(${part} PUBLIC ${ARGN} Platform)
endfunction()

# The shader bytecode's token facts, defined once (ShaderBytecode/): plain C++ below
# the game, the stand-in and the tools, in every build.
# Whoever links it sees its folder (and only that) too.
add_library(ShaderBytecode STATIC ${CMAKE_SOURCE_DIR}/ShaderBytecode/ShaderBytecode.cpp)
set_include_root(ShaderBytecode ShaderBytecode)
target_include_directories(ShaderBytecode INTERFACE ${CMAKE_BINARY_DIR}/include/ShaderBytecode)

# Engine and Graphics know each other: an actor embeds its material and mesh,
# and the renderer draws and loads the actors.
add_part(Engine Graphics)
add_part(Graphics Engine UserSettings ShaderBytecode)
add_part(UserSettings Engine)
add_part(Game Engine Graphics UserSettings)
foreach(part Engine Graphics UserSettings)
  target_link_libraries(${part} PRIVATE Lua)
endforeach()
