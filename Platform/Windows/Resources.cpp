// LoadIconA and LoadCursorA: icons from the executable's registered resources,
// and the system's arrow cursor.
#include "Platform/Windows/Resources.h"
#include "Platform/Internal.h"
#include "Platform/Windows/Core.h"

#include <SDL.h>

#include <map>
#include <vector>

namespace {

struct Icon {
  std::vector<Platform::IconImage> images;
};

// Never destroyed: handles given out stay valid for the whole run.
std::map<int, Icon>& icons() {
  static std::map<int, Icon>* instance = new std::map<int, Icon>;
  return *instance;
}

// The arrow is the only system cursor the game asks for; SDL shows it by default.
struct Cursor {
} arrowCursor;

const Platform::IconImage* LargestImage(const Icon& icon) {
  const Platform::IconImage* largest = nullptr;
  for (const Platform::IconImage& image : icon.images) {
    if (largest == nullptr || image.width > largest->width) largest = &image;
  }
  return largest;
}

}  // namespace

namespace Platform {

void RegisterIconResource(int id, const IconImage* images, int imageCount) {
  icons()[id].images.assign(images, images + imageCount);
}

const IconImage* LargestImageOf(HICON handle) {
  if (handle == nullptr) return nullptr;
  return LargestImage(*reinterpret_cast<const Icon*>(handle));
}

// The window system takes one picture: the largest.
void ApplyIconToWindow(HWND window, HICON handle) {
  SDL_Window* sdl = SdlWindowOf(window);
  const IconImage* image = LargestImageOf(handle);
  if (sdl == nullptr || image == nullptr) return;
  SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormatFrom(
      const_cast<uint8_t*>(image->rgba), image->width, image->height, 32, image->width * 4,
      SDL_PIXELFORMAT_RGBA32);
  if (surface == nullptr) return;
  SDL_SetWindowIcon(sdl, surface);
  SDL_FreeSurface(surface);
}

}  // namespace Platform

// Only integer ids name icons here; the executable is the one module, so any
// non-null instance finds its resources (a null one asks for system icons).
HICON WINAPI LoadIconA(HINSTANCE instance, LPCSTR name) {
  if (Platform::CallFails("LoadIconA")) return nullptr;
  if (instance == nullptr || !IS_INTRESOURCE(name)) {
    Platform::FailWith(ERROR_RESOURCE_TYPE_NOT_FOUND);
    return nullptr;
  }
  auto found = icons().find(int(reinterpret_cast<uintptr_t>(name)));
  if (found == icons().end() || found->second.images.empty()) {
    Platform::FailWith(ERROR_RESOURCE_NAME_NOT_FOUND);
    return nullptr;
  }
  return reinterpret_cast<HICON>(&found->second);
}

HCURSOR WINAPI LoadCursorA(HINSTANCE instance, LPCSTR name) {
  if (Platform::CallFails("LoadCursorA")) return nullptr;
  if (instance != nullptr || name != IDC_ARROW) {
    Platform::FailWith(ERROR_RESOURCE_NAME_NOT_FOUND);
    return nullptr;
  }
  return reinterpret_cast<HCURSOR>(&arrowCursor);
}
