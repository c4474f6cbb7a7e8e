// LoadIconA and LoadCursorA: icons from the executable's registered resources,
// and the system's arrow cursor.
#include "Platform/WindowsStandIn/Icons.h"
#include "Platform/Internal.h"
#include "Platform/WindowsStandIn/Core.h"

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

// The window system takes one picture: the largest, at its deepest colours.
const Platform::IconImage* BestImage(const Icon& icon) {
  const Platform::IconImage* best = nullptr;
  for (const Platform::IconImage& image : icon.images) {
    if (best == nullptr || image.width > best->width ||
        (image.width == best->width && image.bitsPerPixel > best->bitsPerPixel)) {
      best = &image;
    }
  }
  return best;
}

int BytesPerRow(int width, int bitsPerPixel) { return (width * bitsPerPixel + 7) / 8; }

}  // namespace

namespace Platform {

void RegisterIconResource(int id, const IconImage* images, int imageCount) {
  icons()[id].images.assign(images, images + imageCount);
}

const IconImage* LargestImageOf(HICON handle) {
  if (handle == nullptr) return nullptr;
  return BestImage(*reinterpret_cast<const Icon*>(handle));
}

std::vector<uint8_t> IconImageRgba(const IconImage& image) {
  const size_t count = size_t(image.width) * size_t(image.height);
  if (image.bitsPerPixel == 32) return std::vector<uint8_t>(image.pixels, image.pixels + count * 4);
  std::vector<uint8_t> rgba(count * 4);
  const int indexBytes = BytesPerRow(image.width, image.bitsPerPixel);
  const int maskBytes = BytesPerRow(image.width, 1);
  for (int y = 0; y < image.height; ++y) {
    for (int x = 0; x < image.width; ++x) {
      const uint8_t packed = image.pixels[y * indexBytes + x * image.bitsPerPixel / 8];
      const int index = image.bitsPerPixel == 8 ? packed : (x % 2 == 0 ? packed >> 4 : packed & 15);
      const bool transparent = (image.mask[y * maskBytes + x / 8] >> (7 - x % 8)) & 1;
      uint8_t* out = &rgba[(size_t(y) * image.width + x) * 4];
      for (int channel = 0; channel < 3; ++channel)
        out[channel] = image.palette[index * 3 + channel];
      out[3] = transparent ? 0 : 255;
    }
  }
  return rgba;
}

std::vector<IconImage> IconImagesOf(HICON handle) {
  if (handle == nullptr) return {};
  return reinterpret_cast<const Icon*>(handle)->images;
}

void ApplyIconToWindow(HWND window, HICON handle) {
  SDL_Window* sdl = SdlWindowOf(window);
  const IconImage* image = LargestImageOf(handle);
  if (sdl == nullptr || image == nullptr) return;
  std::vector<uint8_t> rgba = IconImageRgba(*image);
  SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormatFrom(
      rgba.data(), image->width, image->height, 32, image->width * 4, SDL_PIXELFORMAT_RGBA32);
  if (surface == nullptr) return;
  SDL_SetWindowIcon(sdl, surface);
  SDL_FreeSurface(surface);
}

}  // namespace Platform

// Only integer ids name icons here; the executable is the one module, so any
// non-null instance finds its resources (a null one asks for system icons).
HICON WINAPI LoadIconA(HINSTANCE instance, LPCSTR name) {
  if (Platform::CallFails(FailableCall::LoadIconA)) return nullptr;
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
  if (Platform::CallFails(FailableCall::LoadCursorA)) return nullptr;
  if (instance != nullptr || name != IDC_ARROW) {
    Platform::FailWith(ERROR_RESOURCE_NAME_NOT_FOUND);
    return nullptr;
  }
  return reinterpret_cast<HCURSOR>(&arrowCursor);
}
