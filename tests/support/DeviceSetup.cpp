/*
 * Makes a hidden window for a device and loads built shader programs into memory. ProgramPath
 * turns a program's name into a path, and ReadBlock reads the file at such a path into a block
 * that the caller frees.
 */
#include "tests/support/DeviceSetup.h"

#include <cstdlib>

namespace TestSupport {

namespace {

LRESULT CALLBACK DefaultProcedure(HWND window, UINT message, WPARAM w, LPARAM l) {
  return DefWindowProcA(window, message, w, l);
}

}  // namespace

HWND CreateHiddenWindow(int width, int height) {
  const char* const className = "TestSupportWindow";
  static bool registered = false;
  // The window class is registered once for the process; a failed attempt is repeated at the next
  // call.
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

// Through ReadFile, as the game reads programs: the layer bounds a program by the
// bytes ReadFile put in its block.
void* ReadBlock(const std::string& path, std::size_t* size) {
  HANDLE file = CreateFileA(path.c_str(), FILE_GENERIC_READ, FILE_SHARE_READ, nullptr,
                            OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  // Stays zero when the file cannot be opened, so the block is asked for with no bytes and the
  // count is 0.
  LARGE_INTEGER length{};
  if (file != INVALID_HANDLE_VALUE) GetFileSizeEx(file, &length);
  void* block = std::malloc(std::size_t(length.QuadPart));
  DWORD read = 0;
  if (file != INVALID_HANDLE_VALUE) {
    ReadFile(file, block, DWORD(length.QuadPart), &read, nullptr);
    CloseHandle(file);
  }
  if (size) *size = read;
  return block;
}

std::string ProgramPath(const char* name) {
  return std::string(GAME_DIR) + "/data/" + name + ".shd";
}

}  // namespace TestSupport
