// Draws the game's two icons (ids 107 and 108) and writes them as a C++ source
// that registers them as the executable's icon resources.
//
//   iconbuilder OUTPUT.cpp [ICON_FOLDER SIZE...]
//
// With ICON_FOLDER, the same pictures are also written there as quillon.ico, the
// icon file a Windows build compiles into its program, and as iconSIZE.png at
// each SIZE given (the desktop's icon sizes).
// The picture: a sword with golden quillons on a blue badge with a golden rim.
// Every shape is a distance function sampled 4 x 4 times per pixel, so each size
// is drawn for itself (not scaled) and the output is the same on every run. Each
// picture is kept in true colour and, with a palette made for it, at 8 and 4 bits
// per pixel for displays with fewer colours.
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb/stb_image_write.h>

#include "ByteWriter.h"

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

struct Rgb8 {
  uint8_t r, g, b;
};

int DistanceSquared(const Rgb8& a, const Rgb8& b) {
  const int dr = a.r - b.r, dg = a.g - b.g, db = a.b - b.b;
  return dr * dr + dg * dg + db * db;
}

// Median cut: the box of colours with the widest spread along one channel is
// split at its median, until there are `count` boxes; each gives its mean.
std::vector<Rgb8> MedianCut(std::vector<Rgb8> colours, size_t count) {
  struct Box {
    size_t begin, end;
  };
  auto channel = [](const Rgb8& c, int which) { return which == 0 ? c.r : which == 1 ? c.g : c.b; };
  auto widest = [&](const Box& box, int& which) {
    int best = -1;
    for (int w = 0; w < 3; ++w) {
      int low = 255, high = 0;
      for (size_t i = box.begin; i < box.end; ++i) {
        low = std::min<int>(low, channel(colours[i], w));
        high = std::max<int>(high, channel(colours[i], w));
      }
      if (high - low > best) best = high - low, which = w;
    }
    return best;
  };
  std::vector<Box> boxes;
  if (!colours.empty()) boxes.push_back({0, colours.size()});
  while (boxes.size() < count) {
    size_t split = boxes.size();
    int splitChannel = 0, splitSpread = 0;
    for (size_t b = 0; b < boxes.size(); ++b) {
      int which = 0;
      const int spread = widest(boxes[b], which);
      if (spread > splitSpread) split = b, splitChannel = which, splitSpread = spread;
    }
    if (split == boxes.size()) break;  // every box holds one colour
    Box& box = boxes[split];
    std::stable_sort(colours.begin() + long(box.begin), colours.begin() + long(box.end),
                     [&](const Rgb8& a, const Rgb8& b) {
                       return channel(a, splitChannel) < channel(b, splitChannel);
                     });
    size_t middle = box.begin + (box.end - box.begin) / 2;
    // Equal colours stay in one box, so both halves keep a spread to split.
    while (middle > box.begin + 1 &&
           channel(colours[middle - 1], splitChannel) == channel(colours[middle], splitChannel))
      --middle;
    boxes.push_back({middle, box.end});
    boxes[split].end = middle;
  }
  std::vector<Rgb8> palette;
  for (const Box& box : boxes) {
    long sum[3] = {0, 0, 0};
    for (size_t i = box.begin; i < box.end; ++i)
      for (int w = 0; w < 3; ++w) sum[w] += channel(colours[i], w);
    const long n = long(box.end - box.begin);
    palette.push_back({uint8_t((sum[0] + n / 2) / n), uint8_t((sum[1] + n / 2) / n),
                       uint8_t((sum[2] + n / 2) / n)});
  }
  return palette;
}

// A picture at 4 or 8 bits per pixel: a palette made for it, one index per
// pixel, and the transparency mask. Entry 0 of the palette is black, the colour
// under a transparent pixel.
struct PalettedImage {
  std::vector<Rgb8> palette;
  std::vector<uint8_t> indices;  // one per pixel
  std::vector<bool> transparent;
};

PalettedImage Quantize(const std::vector<uint8_t>& rgba, int bitsPerPixel) {
  const size_t pixelCount = rgba.size() / 4;
  PalettedImage image;
  std::vector<Rgb8> opaque;
  for (size_t i = 0; i < pixelCount; ++i) {
    image.transparent.push_back(rgba[i * 4 + 3] < 128);
    if (!image.transparent.back())
      opaque.push_back({rgba[i * 4], rgba[i * 4 + 1], rgba[i * 4 + 2]});
  }
  const size_t paletteSize = size_t(1) << bitsPerPixel;
  image.palette = {{0, 0, 0}};
  for (const Rgb8& c : MedianCut(opaque, paletteSize - 1)) image.palette.push_back(c);
  image.palette.resize(paletteSize, Rgb8{0, 0, 0});
  for (size_t i = 0; i < pixelCount; ++i) {
    uint8_t best = 0;
    if (!image.transparent[i]) {
      const Rgb8 c{rgba[i * 4], rgba[i * 4 + 1], rgba[i * 4 + 2]};
      for (size_t p = 1; p < paletteSize; ++p)
        if (DistanceSquared(c, image.palette[p]) < DistanceSquared(c, image.palette[best]))
          best = uint8_t(p);
    }
    image.indices.push_back(best);
  }
  return image;
}

// Rows packed to whole bytes, the leftmost pixel in the highest bits.
std::vector<uint8_t> Pack(const std::vector<uint8_t>& values, int width, int bits) {
  const int bytesPerRow = (width * bits + 7) / 8;
  const int height = int(values.size()) / width;
  std::vector<uint8_t> packed(size_t(bytesPerRow) * height, 0);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      const int bit = x * bits;
      const int shift = 8 - bits - bit % 8;
      packed[size_t(y) * bytesPerRow + bit / 8] |= uint8_t(values[size_t(y) * width + x] << shift);
    }
  }
  return packed;
}

void WriteArray(FILE* file, const std::string& name, const std::vector<uint8_t>& bytes) {
  std::fprintf(file, "const uint8_t %s[%zu] = {", name.c_str(), bytes.size());
  for (size_t i = 0; i < bytes.size(); ++i) {
    std::fprintf(file, "%s%u,", i % 24 == 0 ? "\n    " : "", unsigned(bytes[i]));
  }
  std::fprintf(file, "\n};\n\n");
}

struct Picture {
  int size;
  int bitsPerPixel;
};

// A picture drawn once, in every form the outputs need.
struct DrawnPicture {
  Picture picture;
  std::vector<uint8_t> rgba;
  PalettedImage paletted;            // empty at 32 bits per pixel
  std::vector<uint8_t> transparent;  // one per pixel, 1 where nothing shows
};

DrawnPicture DrawPicture(const Picture& picture) {
  DrawnPicture drawn{picture, Draw(picture.size), {}, {}};
  if (picture.bitsPerPixel < 32) {
    drawn.paletted = Quantize(drawn.rgba, picture.bitsPerPixel);
    for (bool transparent : drawn.paletted.transparent) drawn.transparent.push_back(transparent);
  } else {
    for (size_t i = 3; i < drawn.rgba.size(); i += 4)
      drawn.transparent.push_back(drawn.rgba[i] < 128);
  }
  return drawn;
}

// Writes one picture's arrays; returns its entry of the image table.
std::string WritePicture(FILE* file, const DrawnPicture& drawn) {
  const Picture& picture = drawn.picture;
  const std::string name =
      "image" + std::to_string(picture.size) + "x" + std::to_string(picture.bitsPerPixel);
  std::string entry = "{" + std::to_string(picture.size) + ", " + std::to_string(picture.size) +
                      ", " + std::to_string(picture.bitsPerPixel) + ", " + name;
  if (picture.bitsPerPixel == 32) {
    WriteArray(file, name, drawn.rgba);
    entry += ", nullptr, nullptr}";
  } else {
    std::vector<uint8_t> palette;
    for (const Rgb8& c : drawn.paletted.palette) palette.insert(palette.end(), {c.r, c.g, c.b});
    WriteArray(file, name, Pack(drawn.paletted.indices, picture.size, picture.bitsPerPixel));
    WriteArray(file, name + "palette", palette);
    WriteArray(file, name + "mask", Pack(drawn.transparent, picture.size, 1));
    entry += ", " + name + "palette, " + name + "mask}";
  }
  return entry;
}

// Rows packed top first to whole bytes, as a device-independent bitmap keeps
// them: bottom row first, each row padded to a multiple of four bytes.
void WriteBitmapRows(Content::ByteWriter& out, const std::vector<uint8_t>& packed, int height) {
  const size_t rowBytes = packed.size() / size_t(height);
  const size_t padding = (4 - rowBytes % 4) % 4;
  for (int y = height - 1; y >= 0; --y) {
    for (size_t x = 0; x < rowBytes; ++x) out.U8(packed[size_t(y) * rowBytes + x]);
    out.Zeros(padding);
  }
}

// One image of an icon file: a bitmap header whose height counts the colour
// rows and the mask rows, the palette (blue, green, red, 0), the colours, and
// the mask (1 where the picture is transparent).
Content::Bytes IconImage(const DrawnPicture& drawn) {
  const int size = drawn.picture.size, bits = drawn.picture.bitsPerPixel;
  Content::ByteWriter out;
  const uint32_t paletteSize = bits < 32 ? uint32_t(1) << bits : 0;
  out.U32(40);
  out.U32(uint32_t(size));
  out.U32(uint32_t(size) * 2);
  out.U16(1);
  out.U16(uint16_t(bits));
  out.U32(0);    // uncompressed
  out.U32(0);    // image size: may be 0 when uncompressed
  out.Zeros(8);  // pixels per metre
  out.U32(paletteSize);
  out.U32(0);
  std::vector<uint8_t> colours;
  if (bits == 32) {
    for (size_t i = 0; i < drawn.rgba.size(); i += 4) {
      colours.insert(colours.end(),
                     {drawn.rgba[i + 2], drawn.rgba[i + 1], drawn.rgba[i], drawn.rgba[i + 3]});
    }
  } else {
    for (const Rgb8& c : drawn.paletted.palette) {
      out.U8(c.b);
      out.U8(c.g);
      out.U8(c.r);
      out.U8(0);
    }
    colours = Pack(drawn.paletted.indices, size, bits);
  }
  WriteBitmapRows(out, colours, size);
  WriteBitmapRows(out, Pack(drawn.transparent, size, 1), size);
  return out.Take();
}

// An icon file: its directory (one entry per image) and then the images.
Content::Bytes IconFile(const std::vector<DrawnPicture>& pictures) {
  const size_t directoryBytes = 6 + 16 * pictures.size();
  Content::ByteWriter out;
  out.U16(0);
  out.U16(1);  // an icon, not a cursor
  out.U16(uint16_t(pictures.size()));
  std::vector<Content::Bytes> images;
  size_t offset = directoryBytes;
  for (const DrawnPicture& drawn : pictures) {
    images.push_back(IconImage(drawn));
    const int size = drawn.picture.size, bits = drawn.picture.bitsPerPixel;
    out.U8(uint8_t(size));  // sizes up to 255 (256 would be written as 0)
    out.U8(uint8_t(size));
    out.U8(bits < 8 ? uint8_t(1 << bits) : 0);  // colours, 0 for 256 and more
    out.U8(0);
    out.U16(1);  // planes
    out.U16(uint16_t(bits));
    out.U32(uint32_t(images.back().size()));
    out.U32(uint32_t(offset));
    offset += images.back().size();
  }
  Content::Bytes file = out.Take();
  for (const Content::Bytes& image : images) file.insert(file.end(), image.begin(), image.end());
  return file;
}

bool WriteFile(const std::string& path, const Content::Bytes& bytes) {
  FILE* file = std::fopen(path.c_str(), "wb");
  if (file == nullptr) {
    std::perror(path.c_str());
    return false;
  }
  const bool written = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
  return std::fclose(file) == 0 && written;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: iconbuilder OUTPUT.cpp [ICON_FOLDER SIZE...]\n");
    return 2;
  }
  // The pictures an icon carries, for displays of 16 colours, 256 colours and
  // true colour.
  std::vector<DrawnPicture> pictures;
  for (const Picture& picture :
       {Picture{32, 4}, Picture{16, 4}, Picture{48, 8}, Picture{32, 8}, Picture{16, 8},
        Picture{48, 32}, Picture{32, 32}, Picture{16, 32}}) {
    pictures.push_back(DrawPicture(picture));
  }
  FILE* file = std::fopen(argv[1], "w");
  if (file == nullptr) {
    std::perror(argv[1]);
    return 1;
  }
  std::fprintf(file,
               "// Generated by tools/iconbuilder; do not edit.\n"
               "// The executable's icon resources 107 (large) and 108 (small): the same\n"
               "// eight pictures each, registered before the entry point runs.\n"
               "#include \"Platform/WindowsStandIn/Icons.h\"\n\nnamespace {\n\n");
  std::string table;
  for (const DrawnPicture& picture : pictures)
    table += "    " + WritePicture(file, picture) + ",\n";
  const size_t count = pictures.size();
  std::fprintf(file,
               "const Platform::IconImage images[] = {\n%s};\n\n"
               "const Platform::IconResource largeIcon(107, images, %zu);\n"
               "const Platform::IconResource smallIcon(108, images, %zu);\n\n"
               "}  // namespace\n",
               table.c_str(), count, count);
  if (std::fclose(file) != 0) return 1;
  if (argc > 2 && !WriteFile(std::string(argv[2]) + "/quillon.ico", IconFile(pictures))) return 1;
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
