#pragma once
// Images as the texture builder paints them: floating-point RGBA, row 0 at the top.

#include <algorithm>
#include <cmath>
#include <vector>

namespace Content {

struct Color {
  float r = 0, g = 0, b = 0, a = 1;
};

inline Color operator+(Color x, Color y) { return {x.r + y.r, x.g + y.g, x.b + y.b, x.a + y.a}; }
inline Color operator*(Color x, float s) { return {x.r * s, x.g * s, x.b * s, x.a * s}; }
// Scales the colour channels only, leaving alpha alone: brightening and shading.
inline Color Shade(Color x, float s) { return {x.r * s, x.g * s, x.b * s, x.a}; }
inline Color Mix(Color x, Color y, float t) { return x * (1 - t) + y * t; }

inline float Clamp01(float x) { return std::min(1.0f, std::max(0.0f, x)); }
inline float Mix(float x, float y, float t) { return x + (y - x) * t; }
inline float SmoothStep(float edge0, float edge1, float x) {
  const float t = Clamp01((x - edge0) / (edge1 - edge0));
  return t * t * (3 - 2 * t);
}

// Porter-Duff "over" for straight (not premultiplied) alpha.
Color Over(Color top, Color bottom);

struct Image {
  int width = 0, height = 0;
  std::vector<Color> pixels;

  Image() = default;
  Image(int w, int h, Color fill = {}) : width(w), height(h), pixels(std::size_t(w) * h, fill) {}
  Color& At(int x, int y) { return pixels[std::size_t(y) * width + x]; }
  const Color& At(int x, int y) const { return pixels[std::size_t(y) * width + x]; }
};

// One value per texel, e.g. the height of a surface from which its normal map is made.
struct HeightField {
  int width = 0, height = 0;
  std::vector<float> values;

  HeightField(int w, int h) : width(w), height(h), values(std::size_t(w) * h, 0.0f) {}
  float& At(int x, int y) { return values[std::size_t(y) * width + x]; }
  float At(int x, int y) const { return values[std::size_t(y) * width + x]; }
};

// Paints every texel from a function of its column and row, at the texel's centre.
template <typename Paint>
Image PaintImage(int width, int height, Paint paint) {
  Image image(width, height);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) image.At(x, y) = paint(x + 0.5f, y + 0.5f);
  return image;
}

}  // namespace Content
