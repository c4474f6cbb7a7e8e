#include "tests/support/DeviceSetup.h"

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <vector>

namespace TestSupport {

namespace {

LRESULT CALLBACK DefaultProcedure(HWND window, UINT message, WPARAM w, LPARAM l) {
  return DefWindowProcA(window, message, w, l);
}

}  // namespace

HWND CreateHiddenWindow(int width, int height) {
  const char* const className = "TestSupportWindow";
  static bool registered = false;
  if (!registered) {
    WNDCLASSEXA windowClass{};
    windowClass.cbSize = sizeof windowClass;
    windowClass.lpfnWndProc = DefaultProcedure;
    windowClass.lpszClassName = className;
    registered = RegisterClassExA(&windowClass) != 0;
  }
  return CreateWindowExA(0, className, "test", WS_CAPTION, 0, 0, width, height, nullptr, nullptr,
                         nullptr, nullptr);
}

D3DPRESENT_PARAMETERS Presentation(HWND window, UINT width, UINT height) {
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

void* ReadBlock(const std::string& path, std::size_t* size) {
  std::ifstream file(path, std::ios::binary);
  std::vector<char> bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
  void* block = std::malloc(bytes.size());
  if (!bytes.empty()) std::memcpy(block, bytes.data(), bytes.size());
  if (size) *size = bytes.size();
  return block;
}

std::string ProgramPath(const char* name) {
  return std::string(GAME_DIR) + "/data/" + name + ".shd";
}

}  // namespace TestSupport
