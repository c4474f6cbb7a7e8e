/*
 * Computes each texel of the brick textures from its position and the chosen colour, with no
 * stored state. LocateBrick turns a position into a brick number and a distance to the mortar, and
 * both the colours and the height field start from it, so the normal map's bevels fall on the
 * painted joints. The lit look paints the bricks first and lays a glowing line pattern over them,
 * picked by colour as a distance function. The patterns must repeat after 512 texels: each noise
 * divisor times the count beside it gives 512, as in x / 8 with 64.
 */
#include "Bricks.h"

#include "Noise.h"
#include "NormalMap.h"

namespace Content {

namespace {

constexpr float size = brickTextureSize;
constexpr int brickRows = 8, bricksPerRow = 4;
constexpr float brickWidth = size / bricksPerRow, brickHeight = size / brickRows;
constexpr float mortarHalfWidth = 3.0f, bevelWidth = 7.0f;

// Where a texel lies in the brick pattern.
struct BrickPoint {
  std::uint32_t brick;  // identifies the brick, the same across the texture's wrap-around
  float edgeDistance;   // texels to the nearest mortar line, roughened
};

// Expects x and y from 0 up to but not including 512; y is not wrapped here. For (460, 70) the row
// is 1, so x shifts by 64 to 524 and wraps to 12: column 0, brick 4, and an edge distance of 6
// before roughening.
BrickPoint LocateBrick(float x, float y) {
  const int row = static_cast<int>(y / brickHeight);
  // Without the wrap, the half brick at the right border would get column 4, which is the number
  // of the next row's first brick, and its two halves would differ in colour.
  const float shifted = std::fmod(x + (row % 2 ? brickWidth / 2 : 0), size);
  const int column = static_cast<int>(shifted / brickWidth);
  const float localX = shifted - column * brickWidth, localY = y - row * brickHeight;
  const float distance =
      std::min(std::min(localX, brickWidth - localX), std::min(localY, brickHeight - localY));
  const float roughness = (TilingFractalNoise(x / 8, y / 8, 64, 3, 7) - 0.5f) * 5;
  return {static_cast<std::uint32_t>(row * bricksPerRow + column), distance + roughness};
}

// 0 in the mortar, rising over the bevel to 1 on the brick's face.
float FaceAmount(const BrickPoint& point) {
  return SmoothStep(mortarHalfWidth - 0.5f, mortarHalfWidth + bevelWidth, point.edgeDistance);
}

float BrickHeightAt(float x, float y) {
  const BrickPoint point = LocateBrick(x, y);
  const float top = 0.8f + 0.2f * HashUnit(point.brick, 1, 11);
  const float pitting = TilingFractalNoise(x / 16, y / 16, 32, 4, 13);
  const float mortar = 0.08f * TilingFractalNoise(x / 4, y / 4, 128, 2, 17);
  return Mix(mortar, top - 0.12f * pitting, FaceAmount(point));
}

struct Palette {
  Color brick, mortar;
  float hueVariation;  // 0 keeps every brick the same hue: grey stays grey
};

Palette PaletteOf(BrickColor color) {
  switch (color) {
    case BrickColor::Red:
      return {{0.62f, 0.20f, 0.13f}, {0.46f, 0.36f, 0.32f}, 1};
    case BrickColor::Green:
      return {{0.21f, 0.52f, 0.19f}, {0.29f, 0.36f, 0.28f}, 1};
    case BrickColor::Grey:
      break;
  }
  return {{0.52f, 0.52f, 0.52f}, {0.33f, 0.33f, 0.33f}, 0};
}

Color BrickTint(const Palette& palette, std::uint32_t brick) {
  const float brightness = 0.82f + 0.3f * HashUnit(brick, 2, 19);
  const float warm = (HashUnit(brick, 3, 23) - 0.5f) * 0.12f * palette.hueVariation;
  const float burnt = HashUnit(brick, 4, 29) < 0.15f ? 0.72f : 1.0f;
  const Color& base = palette.brick;
  return Shade({base.r + warm, base.g + warm * 0.5f, base.b, 1}, brightness * burnt);
}

Color PaintBrickTexel(const Palette& palette, float x, float y) {
  const BrickPoint point = LocateBrick(x, y);
  const float face = FaceAmount(point);
  const float grain = 0.85f + 0.3f * TilingFractalNoise(x / 16, y / 16, 32, 4, 31);
  const float speckle =
      HashUnit(static_cast<std::uint32_t>(x), static_cast<std::uint32_t>(y), 37) > 0.93f ? 0.85f
                                                                                         : 1.0f;
  // Darkens the brick towards the joint: 0.7 at the mortar line, rising to 1 at 3 + 2 * 7 = 17
  // texels. The mortar itself is left out.
  const float occlusion =
      0.7f + 0.3f * SmoothStep(0, mortarHalfWidth + 2 * bevelWidth, point.edgeDistance);
  const Color brick = Shade(BrickTint(palette, point.brick), grain * speckle * occlusion);
  const float mortarGrain = 0.9f + 0.2f * TilingNoise(x / 2, y / 2, 256, 41);
  return Mix(Shade(palette.mortar, mortarGrain), brick, face);
}

// Distance in texels from (x, y) to the segment a-b.
float SegmentDistance(float x, float y, float ax, float ay, float bx, float by) {
  const float dx = bx - ax, dy = by - ay;
  // Clamping t makes points beyond an end measure to that end. The two ends must differ, since a
  // zero length would divide by zero.
  const float t = Clamp01(((x - ax) * dx + (y - ay) * dy) / (dx * dx + dy * dy));
  return std::hypot(x - (ax + t * dx), y - (ay + t * dy));
}

// The nearest of the four copies of a point across the texture's wrap-around: patterns stay
// continuous from one tile to the next.
float WrappedDistance(float x, float y, float (*distance)(float, float)) {
  // A shape near one border also glows across the opposite one: the last chevron's arms end at y =
  // 496, and their light spills past 512 onto the top rows.
  float nearest = distance(x, y);
  for (float shift : {-size, size})
    nearest = std::min(nearest, std::min(distance(x, y + shift), distance(x + shift, y)));
  return nearest;
}

// Four chevrons pointing to the top of the texture, where the player walks to.
float ChevronDistance(float x, float y) {
  float nearest = 1e9f;
  for (int i = 0; i < 4; ++i) {
    const float apexY = 40 + 128.0f * i;
    nearest = std::min(nearest, SegmentDistance(x, y, 256, apexY, 156, apexY + 72));
    nearest = std::min(nearest, SegmentDistance(x, y, 256, apexY, 356, apexY + 72));
  }
  return nearest;
}

// Four slow waves across the texture; a whole number of periods keeps them seamless.
float WaveDistance(float x, float y) {
  constexpr float amplitude = 16, twoPi = 6.2831853f, period = size / 2;
  float nearest = 1e9f;
  for (int i = 0; i < 4; ++i) {
    const float phase = twoPi * x / period;
    const float offset = y - (64 + 128.0f * i + amplitude * std::sin(phase));
    // Dividing the vertical offset by the root below approximates the distance at right angles to
    // the curve; without it the line would thin on its slopes.
    const float slope = amplitude * twoPi / period * std::cos(phase);
    nearest = std::min(nearest, std::fabs(offset) / std::sqrt(1 + slope * slope));
  }
  return nearest;
}

// Two rings, eight spokes between them and a diamond in the middle.
float RuneDistance(float x, float y) {
  const float dx = x - size / 2, dy = y - size / 2;
  const float radius = std::hypot(dx, dy);
  float nearest = std::min(std::fabs(radius - 190), std::fabs(radius - 140));
  for (int i = 0; i < 8; ++i) {
    const float angle = 0.78539816f * i;
    const float c = std::cos(angle), s = std::sin(angle);
    nearest = std::min(nearest, SegmentDistance(dx, dy, 140 * c, 140 * s, 190 * c, 190 * s));
  }
  // The factor, 1 / sqrt(2), turns the sum into texels at right angles to the sides: at (60, 60)
  // it is 40 * 0.7071 = 28.3. The absolute value leaves an outline instead of a filled shape.
  const float diamond = (std::fabs(dx) + std::fabs(dy) - 80) * 0.70710678f;
  return std::min(nearest, std::fabs(diamond));
}

struct Glow {
  Color color;
  float (*distance)(float, float);
  float halfWidth;
};

Glow GlowOf(BrickColor color) {
  switch (color) {
    case BrickColor::Red:
      return {{1.0f, 0.42f, 0.25f}, WaveDistance, 8};
    case BrickColor::Green:
      return {{0.55f, 1.0f, 0.35f}, ChevronDistance, 12};
    case BrickColor::Grey:
      break;
  }
  return {{0.96f, 0.96f, 0.96f}, RuneDistance, 6};
}

Color PaintActiveTexel(const Palette& palette, const Glow& glow, float x, float y) {
  const BrickPoint point = LocateBrick(x, y);
  // Energy runs through the mortar joints, and the bricks themselves are lit a little.
  const Palette lit{palette.brick, Mix(palette.mortar, glow.color, 0.6f), palette.hueVariation};
  const Color base =
      Mix(Shade(PaintBrickTexel(lit, x, y), 1.18f), glow.color, 0.08f * FaceAmount(point));
  const float distance = WrappedDistance(x, y, glow.distance);
  // Full strength until 1.5 texels inside the line's edge and gone 1.5 texels outside it, which
  // smooths the border.
  const float core = 1 - SmoothStep(glow.halfWidth - 1.5f, glow.halfWidth + 1.5f, distance);
  // The halo is 0.5 up to the line's edge and falls by a factor of e every 14 texels, to about
  // 0.18 after the first 14. It is added, not mixed, so the channels need clamping.
  const float halo = 0.5f * std::exp(-std::max(0.0f, distance - glow.halfWidth) / 14);
  const Color withCore = Mix(base, glow.color, core);
  return {Clamp01(withCore.r + glow.color.r * halo * 0.6f),
          Clamp01(withCore.g + glow.color.g * halo * 0.6f),
          Clamp01(withCore.b + glow.color.b * halo * 0.6f), 1};
}

}  // namespace

Image PaintBrickFloor(BrickColor color) {
  const Palette palette = PaletteOf(color);
  return PaintImage(brickTextureSize, brickTextureSize,
                    [&](float x, float y) { return PaintBrickTexel(palette, x, y); });
}

Image PaintActiveBrickFloor(BrickColor color) {
  const Palette palette = PaletteOf(color);
  const Glow glow = GlowOf(color);
  return PaintImage(brickTextureSize, brickTextureSize,
                    [&](float x, float y) { return PaintActiveTexel(palette, glow, x, y); });
}

Image PaintBrickNormalMap() {
  HeightField height(brickTextureSize, brickTextureSize);
  // Heights are taken at texel centres, hence the added half.
  for (int y = 0; y < brickTextureSize; ++y)
    for (int x = 0; x < brickTextureSize; ++x) height.At(x, y) = BrickHeightAt(x + 0.5f, y + 0.5f);
  return NormalMapFromHeight(height, 5, true);
}

}  // namespace Content
