// SDL's video start-up and shutdown: which driver, which GL attributes, and the
// order in which SDL goes away at process exit.
#include "Platform/Internal.h"
#include "Platform/WindowsStandIn/Core.h"

#include <SDL.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include <unistd.h>

#ifdef SDL_VIDEO_DRIVER_X11
#include <X11/Xlib.h>
#endif

namespace {

bool videoTried = false;
bool videoReady = false;

bool IsSet(const char* variable) {
  const char* value = std::getenv(variable);
  return value != nullptr && *value != '\0';
}

bool HasDisplay() { return IsSet("DISPLAY") || IsSet("WAYLAND_DISPLAY"); }

bool IsHeadlessDriver(const char* name) {
  return name != nullptr &&
         (std::strcmp(name, "offscreen") == 0 || std::strcmp(name, "dummy") == 0);
}

// Without a display the only driver that can give a GL context is the offscreen one
// (with EGL); SDL would otherwise fail over to "dummy", which has no GL.
void ChooseDriver() {
  if (!IsSet("SDL_VIDEODRIVER") && !HasDisplay()) SDL_SetHint(SDL_HINT_VIDEODRIVER, "offscreen");
}

// Set before any window exists: under X the window's visual is chosen from them.
// The Direct3D stand-in draws into its own framebuffer, so the window needs no depth.
void SetContextAttributes() {
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
  SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
  SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
  SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
  SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
}

// Xlib calls this once the connection to the X server is gone, and ends the
// process with exit() when it returns. The exit handlers would then shut SDL down
// over the dead connection and wait in it for an answer that never comes, using a
// core for ever. Nothing that needs the display can run any more, so the process
// ends here, with one line that says why (stdio may hold a lock: write(2)).
#ifdef SDL_VIDEO_DRIVER_X11
int EndOnLostDisplay(Display*) {
  static const char line[] = "platform: the connection to the display was lost; the game ends\n";
  if (write(STDERR_FILENO, line, sizeof(line) - 1) < 0) {
    // Nothing more can be said.
  }
  _exit(Platform::displayLostExitCode);
}
#endif

void WatchForLostDisplay() {
#ifdef SDL_VIDEO_DRIVER_X11
  if (std::strcmp(SDL_GetCurrentVideoDriver(), "x11") == 0) XSetIOErrorHandler(EndOnLostDisplay);
#endif
}

}  // namespace

namespace Platform {

bool InitializeVideo() {
  if (videoTried) return videoReady;
  videoTried = true;
  ChooseDriver();
  // A click that activates the window also counts as a click, as on Windows.
  SDL_SetHint(SDL_HINT_MOUSE_FOCUS_CLICKTHROUGH, "1");
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
    std::fprintf(stderr, "platform: no video driver works: %s\n", SDL_GetError());
    return false;
  }
  WatchForLostDisplay();
  SetContextAttributes();
  SDL_StopTextInput();  // characters come from TranslateMessage, not from text events
  videoReady = true;
  StartGamepads();
  return true;
}

bool IsVideoInitialized() { return videoReady; }

bool IsHeadless() {
  if (videoReady) return IsHeadlessDriver(SDL_GetCurrentVideoDriver());
  if (IsSet("SDL_VIDEODRIVER")) return IsHeadlessDriver(std::getenv("SDL_VIDEODRIVER"));
  return !HasDisplay();
}

// SDL_Quit also destroys every window still open, parked ones included.
void ShutDownSdl() {
  CloseSoundDevice();
  SDL_Quit();
}

}  // namespace Platform
