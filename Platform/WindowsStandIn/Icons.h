// Icon resources of the executable. On Windows they are compiled into the
// program file; here the executable registers them at static initialisation,
// from a source file generated at build time, and LoadIconA finds them by id.
#pragma once

#include "Platform/Windows.h"

#include <cstdint>
#include <vector>

namespace Platform {

// One picture of an icon, rows top first, each row packed to whole bytes.
// At 32 bits per pixel `pixels` is straight (not premultiplied) RGBA8 and the
// alpha says what shows. At 4 and 8 bits it holds palette indices (at 4 bits two
// to a byte, the left pixel in the high half), `palette` holds 16 or 256 RGB
// triples, and `mask` one bit per pixel, high bit first: 1 where the picture is
// transparent.
struct IconImage {
  int width;
  int height;
  int bitsPerPixel;  // 4, 8 or 32
  const uint8_t* pixels;
  const uint8_t* palette;  // null at 32 bits
  const uint8_t* mask;     // null at 32 bits
};

// The picture as straight RGBA8, rows top first: what a paletted picture looks
// like, with alpha 0 where its mask says transparent and 255 elsewhere.
std::vector<uint8_t> IconImageRgba(const IconImage& image);

// The pictures an icon handle of LoadIconA carries, in the order registered.
std::vector<IconImage> IconImagesOf(HICON icon);

// Makes `images` the icon resource `id`. The arrays must live for the whole run
// (static data); registering an id again replaces it.
void RegisterIconResource(int id, const IconImage* images, int imageCount);

// Registers an icon resource when a static object of this type is initialised.
struct IconResource {
  IconResource(int id, const IconImage* images, int imageCount) {
    RegisterIconResource(id, images, imageCount);
  }
};

}  // namespace Platform
