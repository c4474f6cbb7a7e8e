// PNG writing for captures, through stb_image_write (the one file that holds its
// implementation).
#include "Platform/Harness/AutomationImage.h"

#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb/stb_image_write.h>

namespace Automation {

bool SavePng(const Image& image, const char* path) {
  if (path == nullptr || image.width <= 0 || image.height <= 0) return false;
  const size_t expected = size_t(image.width) * size_t(image.height) * 4;
  if (image.rgba.size() != expected) return false;
  return stbi_write_png(path, image.width, image.height, 4, image.rgba.data(), image.width * 4) !=
         0;
}

}  // namespace Automation
