// The desktop's buffer swap; a web page has its own (Web/FrameSwapBrowser.cpp).
#include "Platform/Internal.h"

#include <SDL.h>

namespace Platform {

void SwapWindow(SDL_Window* window) { SDL_GL_SwapWindow(window); }

}  // namespace Platform
