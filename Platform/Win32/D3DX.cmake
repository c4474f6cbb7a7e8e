# The project's own D3DX (Platform/D3DX/), built for Windows over the real
# Direct3D 9: included by the Windows build's CMakeLists.txt beside it. An object
# library, so that the executable linking it takes its objects wherever the game's
# libraries stand on the link line.
#
# Compiled against the real <windows.h>, <d3d9.h> and <d3dx9.h> (the game's three
# headers, GameHeaders/), so its constant table is the real ID3DXConstantTable and
# the game's objects link it or the real d3dx9 alike. Of Platform/ it sees its own
# folder, the DXT block decoder, the call log's composer, the refusals' table and the
# list of calls the test seam can fail; the bytecode module (ShaderBytecode/) for the
# constant-table reader; of /usr/include only stb.
set(root ${CMAKE_BINARY_DIR}/include/D3DX)
file(REMOVE_RECURSE ${root})
file(MAKE_DIRECTORY ${root}/Platform)
foreach(path D3DX DxtBlocks.h CallLog.h Refusals.h FailableCalls.h)
  file(CREATE_LINK ${CMAKE_SOURCE_DIR}/Platform/${path} ${root}/Platform/${path} SYMBOLIC)
endforeach()
foreach(header ${PLATFORM_FOR_GAME})
  file(CREATE_LINK ${GAME_PLATFORM_HEADERS}/${header} ${root}/Platform/${header} SYMBOLIC)
endforeach()
file(REMOVE_RECURSE ${root}-system)
file(MAKE_DIRECTORY ${root}-system)
file(CREATE_LINK /usr/include/stb ${root}-system/stb SYMBOLIC)

file(GLOB D3DX_SOURCES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/Platform/D3DX/*.cpp)
list(REMOVE_ITEM D3DX_SOURCES ${CMAKE_SOURCE_DIR}/Platform/D3DX/StandInServices.cpp)
add_library(D3DX OBJECT ${D3DX_SOURCES})
target_include_directories(D3DX PRIVATE ${root})
target_include_directories(D3DX SYSTEM PRIVATE ${root}-system)
# uuid: IID_IUnknown, which QueryInterface answers to.
target_link_libraries(D3DX INTERFACE d3d9 uuid)
target_link_libraries(D3DX PUBLIC ShaderBytecode)
