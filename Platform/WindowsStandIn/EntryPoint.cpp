// The process entry: main() hands over to the game's WinMain, as Windows would.
// Linked into the executable only.
#include "Platform/WindowsStandIn/Core.h"
#include "Platform/WindowsStandIn/Input.h"

#include <cstdlib>
#include <string>

namespace {

// Registered before any static object of the game exists, so that it runs after
// all of their destructors: the game releases device objects at process exit,
// which needs SDL (and the GL context in its windows) still alive.
__attribute__((constructor(101))) void ShutDownSdlLast() {
  std::atexit([] { Platform::ShutDownSdl(); });
}

// The one module of the process; its address is the instance handle.
char moduleIdentity;

std::string CommandLineOf(int argc, char** argv) {
  std::string commandLine;
  for (int i = 1; i < argc; ++i) {
    if (i > 1) commandLine += ' ';
    commandLine += argv[i];
  }
  return commandLine;
}

}  // namespace

int main(int argc, char** argv) {
  // A bad automation variable or recording, already reported.
  if (!Platform::ChooseInput()) return 2;
  std::string commandLine = CommandLineOf(argc, argv);
  HINSTANCE instance = reinterpret_cast<HINSTANCE>(&moduleIdentity);
  return WinMain(instance, nullptr, &commandLine[0], SW_SHOWDEFAULT);
}
