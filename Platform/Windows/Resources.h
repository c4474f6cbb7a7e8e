// Icon resources of the executable. On Windows they are compiled into the
// program file; here the executable registers them at static initialisation,
// from a source file generated at build time, and LoadIconA finds them by id.
#pragma once

#include <cstdint>

namespace Platform {

// One picture of an icon: straight (not premultiplied) RGBA8, rows top first.
struct IconImage {
  int width;
  int height;
  const uint8_t* rgba;
};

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
