// The one translation unit that holds stb_image's implementation.
#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_PNG
#define STBI_ONLY_JPEG
#define STBI_ONLY_TGA
#define STBI_ONLY_BMP
#define STBI_NO_STDIO
#include <stb/stb_image.h>

#include "Platform/Direct3D9/TextureDecoder.h"

#include <climits>
#include <cstring>

namespace Direct3D9 {

bool DecodeWithStb(const uint8_t* data, size_t size, DecodedTexture& texture) {
  // stb_image takes the length as an int, so a larger size would be mangled by the casts below.
  if (size == 0 || size > size_t(INT_MAX)) return false;
  int width = 0, height = 0, channels = 0;
  // Reads just the dimensions, so an oversized image is refused before stb_image allocates its
  // pixels.
  if (!stbi_info_from_memory(data, int(size), &width, &height, &channels)) return false;
  if (width <= 0 || height <= 0 || uint32_t(width) > kMaxTextureSize ||
      uint32_t(height) > kMaxTextureSize)
    return false;
  // The final 4 forces RGBA output, while `channels` still receives the file's own count.
  stbi_uc* pixels = stbi_load_from_memory(data, int(size), &width, &height, &channels, 4);
  if (pixels == nullptr) return false;
  ImageLevel level;
  level.width = UINT(width);
  level.height = UINT(height);
  level.rgba.assign(pixels, pixels + size_t(width) * size_t(height) * 4);
  stbi_image_free(pixels);
  texture.levels = {std::move(level)};
  // Two channels are grey with alpha, so they count as having alpha just as four do.
  texture.format = (channels == 2 || channels == 4) ? D3DFMT_A8R8G8B8 : D3DFMT_X8R8G8B8;
  return true;
}

}  // namespace Direct3D9
