// Draws the game's two icons (ids 107 and 108) and writes them as a C++ source
// that registers them as the executable's icon resources.
//
//   iconbuilder OUTPUT.cpp [PNG_FOLDER SIZE...]
//
// With PNG_FOLDER, the same picture is also written there as iconSIZE.png at each
// SIZE given (the desktop's icon sizes).
// The picture: a sword with golden quillons on a blue badge with a golden rim.
// Every shape is a distance function sampled 4 x 4 times per pixel, so each size
// is drawn for itself (not scaled) and the output is the same on every run.
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb/stb_image_write.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

struct Color {
  float r, g, b, a;
};

Color Mix(const Color& a, const Color& b, float t) {
  return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t,
          a.a + (b.a - a.a) * t};
}

Color Rgb(int r, int g, int b) { return {r / 255.0f, g / 255.0f, b / 255.0f, 1.0f}; }

// Signed distances (negative inside) in icon units: the icon spans 0..1, y down.
float Box(float x, float y, float centerX, float centerY, float halfWidth, float halfHeight,
          float radius) {
  const float dx = std::fabs(x - centerX) - halfWidth + radius;
  const float dy = std::fabs(y - centerY) - halfHeight + radius;
  const float outside = std::hypot(std::max(dx, 0.0f), std::max(dy, 0.0f));
  return outside + std::min(std::max(dx, dy), 0.0f) - radius;
}

float Circle(float x, float y, float centerX, float centerY, float radius) {
  return std::hypot(x - centerX, y - centerY) - radius;
}

// The blade: straight edges that narrow to a point at the top.
float Blade(float x, float y) {
  const float tip = 0.11f, shoulder = 0.24f, base = 0.61f, halfWidth = 0.068f;
  const float width =
      y < shoulder ? halfWidth * std::max(0.0f, (y - tip) / (shoulder - tip)) : halfWidth;
  const float across = std::fabs(x - 0.5f) - width;
  return std::max({across, tip - y, y - base});
}

// The crossguard bends up a little towards its ends.
float Guard(float x, float y) {
  const float bend = 0.35f * (x - 0.5f) * (x - 0.5f);
  return Box(x, y + bend, 0.5f, 0.635f, 0.27f, 0.033f, 0.03f);
}

float Grip(float x, float y) { return Box(x, y, 0.5f, 0.745f, 0.038f, 0.08f, 0.01f); }
float Pommel(float x, float y) { return Circle(x, y, 0.5f, 0.865f, 0.058f); }

float Sword(float x, float y) {
  return std::min({Blade(x, y), Guard(x, y), Grip(x, y), Pommel(x, y)});
}

const Color kGold = Rgb(242, 190, 64);
const Color kGoldShade = Rgb(176, 118, 30);
const Color kOutline = Rgb(16, 18, 32);

Color BadgeColor(float x, float y) {
  const float badge = Box(x, y, 0.5f, 0.5f, 0.47f, 0.47f, 0.19f);
  if (badge > 0.0f) return {0, 0, 0, 0};
  if (badge > -0.045f) return Mix(kGold, kGoldShade, y);
  const Color top = Rgb(52, 98, 176), bottom = Rgb(16, 28, 74);
  const float glow = std::max(0.0f, 1.0f - std::hypot(x - 0.5f, y - 0.35f) / 0.45f);
  return Mix(Mix(top, bottom, y), Rgb(98, 150, 220), 0.35f * glow);
}

Color SwordColor(float x, float y) {
  if (Pommel(x, y) <= 0.0f || Guard(x, y) <= 0.0f) {
    return Mix(kGold, kGoldShade, std::clamp((y - 0.6f) * 3.0f, 0.0f, 1.0f));
  }
  if (Grip(x, y) <= 0.0f) {
    const bool wrap = std::fmod(y * 40.0f, 2.0f) < 1.0f;
    return wrap ? Rgb(122, 66, 34) : Rgb(88, 44, 22);
  }
  // Two facets of steel, lit from the left, with the fuller down the middle.
  if (std::fabs(x - 0.5f) < 0.008f && y > 0.28f) return Rgb(150, 160, 176);
  return x < 0.5f ? Rgb(236, 240, 246) : Rgb(168, 178, 194);
}

Color Sample(float x, float y) {
  const float sword = Sword(x, y);
  if (sword <= 0.0f) return SwordColor(x, y);
  if (sword <= 0.022f) return kOutline;
  return BadgeColor(x, y);
}

// Straight RGBA8: samples are averaged with premultiplied alpha.
std::vector<uint8_t> Draw(int size) {
  const int grid = 4;
  std::vector<uint8_t> pixels(size_t(size) * size * 4);
  for (int py = 0; py < size; ++py) {
    for (int px = 0; px < size; ++px) {
      Color sum{0, 0, 0, 0};
      for (int sy = 0; sy < grid; ++sy) {
        for (int sx = 0; sx < grid; ++sx) {
          const Color c =
              Sample((px + (sx + 0.5f) / grid) / size, (py + (sy + 0.5f) / grid) / size);
          sum = {sum.r + c.r * c.a, sum.g + c.g * c.a, sum.b + c.b * c.a, sum.a + c.a};
        }
      }
      uint8_t* out = &pixels[(size_t(py) * size + px) * 4];
      const float alpha = sum.a / (grid * grid);
      const float divide = sum.a > 0.0f ? sum.a : 1.0f;
      out[0] = uint8_t(std::lround(255.0f * sum.r / divide));
      out[1] = uint8_t(std::lround(255.0f * sum.g / divide));
      out[2] = uint8_t(std::lround(255.0f * sum.b / divide));
      out[3] = uint8_t(std::lround(255.0f * alpha));
    }
  }
  return pixels;
}

void WriteArray(FILE* file, int size, const std::vector<uint8_t>& pixels) {
  std::fprintf(file, "const uint8_t image%d[%zu] = {", size, pixels.size());
  for (size_t i = 0; i < pixels.size(); ++i) {
    std::fprintf(file, "%s%u,", i % 24 == 0 ? "\n    " : "", unsigned(pixels[i]));
  }
  std::fprintf(file, "\n};\n\n");
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: iconbuilder OUTPUT.cpp [PNG_FOLDER SIZE...]\n");
    return 2;
  }
  const int sizes[] = {48, 32, 16};
  FILE* file = std::fopen(argv[1], "w");
  if (file == nullptr) {
    std::perror(argv[1]);
    return 1;
  }
  std::fprintf(file,
               "// Generated by tools/iconbuilder; do not edit.\n"
               "// The executable's icon resources 107 (large) and 108 (small): the same\n"
               "// three 32-bit pictures each, registered before the entry point runs.\n"
               "#include \"Platform/Windows/Resources.h\"\n\nnamespace {\n\n");
  for (int size : sizes) WriteArray(file, size, Draw(size));
  std::fprintf(file,
               "const Platform::IconImage images[] = {\n"
               "    {48, 48, image48}, {32, 32, image32}, {16, 16, image16}};\n\n"
               "const Platform::IconResource largeIcon(107, images, 3);\n"
               "const Platform::IconResource smallIcon(108, images, 3);\n\n"
               "}  // namespace\n");
  if (std::fclose(file) != 0) return 1;
  for (int i = 3; i < argc; ++i) {
    const int size = std::atoi(argv[i]);
    if (size < 1 || size > 1024) {
      std::fprintf(stderr, "iconbuilder: bad size %s\n", argv[i]);
      return 2;
    }
    const std::vector<uint8_t> pixels = Draw(size);
    const std::string path = std::string(argv[2]) + "/icon" + std::to_string(size) + ".png";
    if (!stbi_write_png(path.c_str(), size, size, 4, pixels.data(), size * 4)) {
      std::fprintf(stderr, "iconbuilder: could not write %s\n", path.c_str());
      return 1;
    }
  }
  return 0;
}
