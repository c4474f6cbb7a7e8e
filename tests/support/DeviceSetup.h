// What the tests and benchmarks that make a device share: a hidden window, the
// presentation the game asks for, and the built shader programs as the game
// reads them.
#pragma once

#include "Platform/Direct3D9.h"
#include "Platform/Windows.h"

#include <cstddef>
#include <string>

namespace TestSupport {

// A hidden window of width × height with the default window procedure.
HWND CreateHiddenWindow(int width, int height);

// Windowed, one X8R8G8B8 back buffer of width × height with a 16-bit depth buffer.
// Here in the header: the per-instruction program built for the real API
// (tests/Platform/Win32) compiles none of the stand-in's support files.
inline D3DPRESENT_PARAMETERS Presentation(HWND window, UINT width, UINT height) {
  D3DPRESENT_PARAMETERS parameters{};
  parameters.BackBufferWidth = width;
  parameters.BackBufferHeight = height;
  parameters.BackBufferFormat = D3DFMT_X8R8G8B8;
  parameters.BackBufferCount = 1;
  parameters.SwapEffect = D3DSWAPEFFECT_DISCARD;
  parameters.hDeviceWindow = window;
  parameters.Windowed = TRUE;
  parameters.EnableAutoDepthStencil = TRUE;
  parameters.AutoDepthStencilFormat = D3DFMT_D16;
  return parameters;
}

// The bytes of a file in a malloc'ed block of exactly its size, read with ReadFile
// as the game reads programs; the caller frees it. `size`, when given, receives
// the byte count (0 for a file that cannot be read).
void* ReadBlock(const std::string& path, std::size_t* size = nullptr);

// The path of a built shader program, by name ("vertexShader").
std::string ProgramPath(const char* name);

}  // namespace TestSupport
