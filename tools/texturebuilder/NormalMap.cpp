/*
 * Turns height differences between neighbouring texels into unit normals packed as colours.
 */
#include "NormalMap.h"

namespace Content {

static int Neighbour(int index, int size, bool wraps) {
  // Adding size keeps index -1 from giving a negative remainder.
  if (wraps) return (index + size) % size;
  return std::min(size - 1, std::max(0, index));
}

Image NormalMapFromHeight(const HeightField& height, float strength, bool wraps) {
  Image normals(height.width, height.height);
  for (int y = 0; y < height.height; ++y) {
    for (int x = 0; x < height.width; ++x) {
      const float left = height.At(Neighbour(x - 1, height.width, wraps), y);
      const float right = height.At(Neighbour(x + 1, height.width, wraps), y);
      const float up = height.At(x, Neighbour(y - 1, height.height, wraps));
      const float down = height.At(x, Neighbour(y + 1, height.height, wraps));
      // Halved because the two samples are two texels apart. With left 0, right 2, level rows and
      // strength 1, nx is -1, scale 0.707, and red and blue become about 0.146 and 0.854.
      const float nx = -(right - left) * 0.5f * strength, ny = -(down - up) * 0.5f * strength;
      const float scale = 1 / std::sqrt(nx * nx + ny * ny + 1);
      normals.At(x, y) = {nx * scale * 0.5f + 0.5f, ny * scale * 0.5f + 0.5f, scale * 0.5f + 0.5f,
                          1};
    }
  }
  return normals;
}

}  // namespace Content
