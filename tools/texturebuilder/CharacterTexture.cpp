/*
 * Paints the character's colour atlas and normal map from one set of painter functions. PaintAtlas
 * walks the rectangle table, picks a painter per region, turns each pixel into part coordinates s
 * and t, and hands the resulting colour and height to a callback; the two public functions differ
 * in which half they keep. A painter starts from a base material and stacks details with Layered,
 * so the order of its steps is the order of the layers: a later one hides what lies beneath.
 * Painters keep no state, so both passes see the same pattern.
 */
#include "CharacterTexture.h"

#include "CharacterAtlas.h"
#include "Noise.h"
#include "NormalMap.h"

#include <functional>

// Each rectangle of the atlas is painted from its own coordinates: s once around the part (back
// at 0 and 1, front at 0.5), t from the part's top (0) to its bottom (1); boxes use s right and t
// down as seen from outside. Every painter gives a colour and a height for the normal map.

namespace Content {

namespace {

struct Paint {
  Color color;
  float height;
};

using Painter = std::function<Paint(float s, float t, float x, float y)>;

const Color cream{0.93f, 0.91f, 0.85f}, orange{0.95f, 0.5f, 0.12f}, suitBlue{0.15f, 0.42f, 0.64f};
const Color navy{0.13f, 0.22f, 0.38f}, leather{0.42f, 0.26f, 0.13f},
    darkLeather{0.28f, 0.2f, 0.15f};
const Color canvas{0.88f, 0.47f, 0.13f}, olive{0.36f, 0.44f, 0.24f}, steel{0.62f, 0.64f, 0.68f};
const Color cyanGlow{0.35f, 0.95f, 1.0f};

// Distance around the part, taking the seam at the back into account.
float AroundDistance(float s, float centre) {
  // With centre 0, s = 0.95 gives d = 0.95 and a result of 0.05, the same as s = 0.05.
  const float d = std::fabs(s - centre);
  return std::min(d, 1 - d);
}

// 1 inside the band |value - centre| < halfWidth, with a soft edge of `soft`.
float Band(float value, float centre, float halfWidth, float soft = 0.004f) {
  return 1 - SmoothStep(halfWidth - soft, halfWidth + soft, std::fabs(value - centre));
}

float Box(float s, float t, float s0, float s1, float t0, float t1, float soft = 0.004f) {
  return Band(s, 0.5f * (s0 + s1), 0.5f * (s1 - s0), soft) *
         Band(t, 0.5f * (t0 + t1), 0.5f * (t1 - t0), soft);
}

// A brightness factor for Shade. It takes atlas pixels, not s and t, so the weave keeps one scale
// on large and small rectangles.
float Fabric(float x, float y, std::uint32_t seed) {
  const float weave = 0.04f * std::sin(x * 1.9f) * std::sin(y * 1.9f);
  return 0.9f + 0.18f * TilingFractalNoise(x / 8, y / 8, 64, 3, seed) + weave;
}

// A dashed line of stitches along a band.
float Stitches(float along, float across, float centre, float halfWidth, float dashesPerUnit) {
  const float dash = std::fmod(along * dashesPerUnit, 1.0f) < 0.6f ? 1.0f : 0.0f;
  return dash * Band(across, centre, halfWidth, 0.002f);
}

// Colour and height move by the same amount, which keeps the relief aligned with the paint; 0
// leaves the base, 1 replaces it.
Paint Layered(Paint base, Color color, float amount, float height) {
  return {Mix(base.color, color, amount), Mix(base.height, height, amount)};
}

Paint Helmet(float s, float t, float x, float y) {
  Paint paint{Shade(cream, 0.95f + 0.08f * TilingFractalNoise(x / 16, y / 16, 32, 3, 51)), 0.5f};
  const float stripe =
      std::max(Band(s, 0.5f, 0.03f) * (1 - SmoothStep(0.3f, 0.34f, t)),
               Band(AroundDistance(s, 0), 0, 0.03f) * (1 - SmoothStep(0.48f, 0.52f, t)));
  paint = Layered(paint, orange, stripe, 0.55f);
  // Back of the head, which the player sees: three vent slots.
  for (float slot : {0.56f, 0.61f, 0.66f})
    paint = Layered(paint, {0.2f, 0.2f, 0.22f},
                    Band(AroundDistance(s, 0), 0, 0.07f) * Band(t, slot, 0.012f), 0.2f);
  // Visor: dark glass in a raised rim, two glowing eyes and a small smile.
  const float visorS = std::fabs(s - 0.5f), visorT = t - 0.48f;
  const float rim = Box(visorS, visorT, -0.18f, 0.18f, -0.15f, 0.15f);
  const float glass = Box(visorS, visorT, -0.165f, 0.165f, -0.125f, 0.125f);
  paint = Layered(paint, {0.3f, 0.3f, 0.33f}, rim, 0.8f);
  const Color glassColor =
      Mix(Color{0.1f, 0.16f, 0.26f}, Color{0.03f, 0.05f, 0.1f}, Clamp01((visorT + 0.12f) * 4));
  paint = Layered(paint, glassColor, glass, 0.35f);
  const float glint = glass * Band(s + t * 0.6f, 0.72f, 0.012f) * 0.5f;
  paint.color = Mix(paint.color, {0.8f, 0.9f, 1.0f}, glint);
  // Dividing by unequal radii turns the circle into an ellipse. The eyes change only the colour,
  // so the glass stays smooth in the normal map.
  for (float eye : {0.445f, 0.555f}) {
    const float distance = std::hypot((s - eye) / 0.022f, (t - 0.46f) / 0.055f);
    paint.color = Mix(paint.color, cyanGlow, glass * (1 - SmoothStep(0.8f, 1.3f, distance)));
  }
  // An elliptical ring around (0.5, 0.5); the last factor removes what lies above t = 0.52,
  // leaving the lower arc as the mouth.
  const float smile = std::hypot((s - 0.5f) / 0.04f, (t - 0.5f) / 0.05f);
  paint.color = Mix(paint.color, cyanGlow,
                    glass * Band(smile, 1, 0.16f, 0.08f) * SmoothStep(0.52f, 0.54f, t));
  return Layered(paint, {0.25f, 0.25f, 0.27f}, SmoothStep(0.82f, 0.86f, t), 0.4f);
}

Paint Suit(float s, float t, float x, float y) {
  Paint paint{Shade(suitBlue, Fabric(x, y, 61)), 0.5f};
  paint = Layered(paint, Shade(suitBlue, 0.6f), 1 - SmoothStep(0.1f, 0.12f, t), 0.6f);  // collar
  for (float side : {0.25f, 0.75f}) paint = Layered(paint, orange, Band(s, side, 0.006f), 0.55f);
  // Passing 0 for s keeps that axis inside -1 to 1, so Box only limits the zip in t.
  paint = Layered(paint, {0.75f, 0.75f, 0.78f},
                  Band(s, 0.5f, 0.004f) * Box(0, t, -1, 1, 0.12f, 0.8f), 0.65f);  // zip
  const float badge = std::hypot((s - 0.42f) * 2, t - 0.32f);
  paint = Layered(paint, orange, 1 - SmoothStep(0.05f, 0.056f, badge), 0.6f);
  // A tall thin diamond: s counts six times as much as t, so it reaches 0.045 in t but only 0.0075
  // in s. The second factor below keeps it within the badge.
  const float star = std::fabs((s - 0.42f) * 2) * 3 + std::fabs(t - 0.32f);
  paint = Layered(paint, cream,
                  (1 - SmoothStep(0.045f, 0.05f, star)) * (1 - SmoothStep(0.05f, 0.056f, badge)),
                  0.65f);
  // The backpack's shoulder straps, over the chest and down the back.
  for (float strap : {0.38f, 0.62f, 0.07f, 0.93f}) {
    // 0.07 and 0.93 lie on either side of the back seam. Painted after the badge, the strap at
    // 0.38 covers the badge's edge, which begins at about 0.395.
    const float onStrap = Band(s, strap, 0.03f) * (1 - SmoothStep(0.68f, 0.7f, t));
    paint = Layered(paint, Shade(darkLeather, Fabric(y, x, 67)), onStrap, 0.75f);
  }
  return Layered(paint, Shade(suitBlue, 0.5f), SmoothStep(0.9f, 0.92f, t), 0.45f);
}

Paint Trousers(float s, float t, float x, float y) {
  Paint paint{Shade(navy, Fabric(x, y, 71)), 0.5f};
  for (float side : {0.25f, 0.75f})
    paint = Layered(paint, Shade(suitBlue, 1.2f), Band(s, side, 0.008f), 0.55f);
  return Layered(paint, Shade(navy, 0.7f), Band(t, 0.9f, 0.03f), 0.6f);
}

Paint Boot(float s, float t, float x, float y) {
  Paint paint{Shade(leather, 0.85f + 0.3f * TilingFractalNoise(x / 8, y / 8, 64, 3, 81)), 0.5f};
  paint = Layered(paint, {0.85f, 0.8f, 0.65f}, Stitches(s, t, 0.5f, 0.004f, 60), 0.55f);
  // Three masks multiplied: a strip at the front, a range of heights, and a repeat of 25 per unit
  // that puts a lace every 0.04 of t.
  const float laces = Band(s, 0.5f, 0.05f) * Box(0, t, -1, 1, 0.12f, 0.42f) *
                      Band(std::fmod(t * 25, 1.0f), 0.5f, 0.12f, 0.05f);
  paint = Layered(paint, {0.85f, 0.8f, 0.65f}, laces, 0.7f);
  const float tread = 0.25f + 0.15f * Band(std::fmod(s * 60, 1.0f), 0.5f, 0.25f, 0.1f);
  return Layered(paint, Shade({0.13f, 0.11f, 0.1f}, 1 + 0.3f * tread), SmoothStep(0.57f, 0.6f, t),
                 tread);
}

Paint Glove(float s, float t, float x, float y) {
  Paint paint{Shade(darkLeather, 0.9f + 0.2f * TilingFractalNoise(x / 8, y / 8, 64, 3, 91)), 0.5f};
  // The arguments are swapped so that the dashes run down the glove. The two lines can be added
  // because they never overlap, so the amount stays at most 1.
  return Layered(paint, Shade(darkLeather, 1.5f),
                 Stitches(t, s, 0.25f, 0.005f, 40) + Stitches(t, s, 0.75f, 0.005f, 40), 0.55f);
}

Paint CanvasWithBorder(float s, float t, float x, float y) {
  Paint paint{Shade(canvas, Fabric(x, y, 101)), 0.5f};
  const float edge = std::min(std::min(s, 1 - s), std::min(t, 1 - t));
  paint = Layered(paint, Shade(canvas, 0.65f), 1 - SmoothStep(0.025f, 0.03f, edge), 0.7f);
  // Using s + t lets one formula step the dashes along both the horizontal and the vertical
  // borders.
  const float stitch = std::fmod((s + t) * 40, 1.0f) < 0.6f ? 1.0f : 0.0f;
  return Layered(paint, cream, stitch * Band(edge, 0.05f, 0.004f, 0.002f), 0.55f);
}

Paint PackBack(float s, float t, float x, float y) {
  Paint paint = CanvasWithBorder(s, t, x, y);
  // Front pocket with a flap and a buckle.
  const float pocket = Box(s, t, 0.14f, 0.86f, 0.5f, 0.92f);
  paint = Layered(paint, Shade(canvas, 0.8f * Fabric(x, y, 103)), pocket, 0.65f);
  // Negative outside the pocket, where the pocket mask removes the stitches. The flap comes next
  // and hides the row at the top; the buckle then crosses the flap's lower edge.
  const float pocketEdge = std::min(std::min(s - 0.14f, 0.86f - s), std::min(t - 0.5f, 0.92f - t));
  paint = Layered(paint, cream, pocket * Stitches(s + t, pocketEdge, 0.02f, 0.004f, 40), 0.7f);
  paint = Layered(paint, Shade(canvas, 0.6f), Box(s, t, 0.14f, 0.86f, 0.5f, 0.6f), 0.8f);
  paint = Layered(paint, steel, Box(s, t, 0.45f, 0.55f, 0.57f, 0.65f), 0.9f);
  // Two compression straps and a compass-star patch between them.
  for (float strap : {0.28f, 0.72f})
    paint =
        Layered(paint, darkLeather, Band(s, strap, 0.04f) * (1 - SmoothStep(0.49f, 0.5f, t)), 0.8f);
  const float patch = std::hypot(s - 0.5f, (t - 0.25f) * 1.17f);
  paint = Layered(paint, {0.15f, 0.2f, 0.3f}, 1 - SmoothStep(0.12f, 0.127f, patch), 0.7f);
  // The smaller of two crossed thin diamonds gives a four-pointed star.
  const float star = std::min(std::fabs(s - 0.5f) * 4 + std::fabs(t - 0.25f),
                              std::fabs(s - 0.5f) + std::fabs(t - 0.25f) * 4);
  return Layered(paint, cream, 1 - SmoothStep(0.085f, 0.095f, star), 0.8f);
}

Paint Bedroll(float s, float t, float x, float y) {
  Paint paint{Shade(olive, Fabric(x, y, 111) * (0.9f + 0.1f * std::sin(s * 6.2831853f * 3))), 0.5f};
  for (float strap : {0.22f, 0.78f}) {
    paint = Layered(paint, darkLeather, Band(t, strap, 0.05f), 0.8f);
    paint =
        Layered(paint, steel, Band(t, strap, 0.05f) * Band(AroundDistance(s, 0), 0, 0.06f), 0.9f);
  }
  return paint;
}

Paint Lamp(float, float t, float, float) {
  return {Mix(Color{1.0f, 0.95f, 0.7f}, Color{1.0f, 0.75f, 0.3f}, t), 0.5f};
}

Paint Shell(float, float t, float x, float y) {
  Paint paint{Shade(cream, 0.95f + 0.08f * TilingFractalNoise(x / 16, y / 16, 32, 3, 121)), 0.5f};
  return Layered(paint, orange, Band(t, 0.45f, 0.06f), 0.6f);
}

Paint Metal(float s, float, float x, float y) {
  const float brushed = 0.85f + 0.2f * TilingNoise(x / 32, y, 16, 131) + 0.1f * std::sin(s * 30);
  return {Shade(steel, brushed), 0.5f};
}

// A region without its own case is painted as metal, as Metal itself is.
Painter PainterOf(AtlasRegion region) {
  switch (region) {
    case AtlasRegion::Helmet:
      return Helmet;
    case AtlasRegion::Suit:
      return Suit;
    case AtlasRegion::Trousers:
      return Trousers;
    case AtlasRegion::Boot:
      return Boot;
    case AtlasRegion::Glove:
      return Glove;
    case AtlasRegion::PackBack:
      return PackBack;
    case AtlasRegion::PackSide:
      return CanvasWithBorder;
    case AtlasRegion::Bedroll:
      return Bedroll;
    case AtlasRegion::Lamp:
      return Lamp;
    case AtlasRegion::Shell:
      return Shell;
    case AtlasRegion::Metal:
      break;
  }
  return Metal;
}

constexpr int regionCount = static_cast<int>(sizeof atlasPixels / sizeof atlasPixels[0]);

// Paints every rectangle of the atlas, margins included (they repeat the rectangle's edge).
template <typename Use>
void PaintAtlas(Use use) {
  for (int index = 0; index < regionCount; ++index) {
    // The index doubles as the region, so the rows of atlasPixels must stand in the order of
    // AtlasRegion.
    const auto region = static_cast<AtlasRegion>(index);
    const Painter painter = PainterOf(region);
    const int* pixels = atlasPixels[index];
    const float left = pixels[0] + atlasMarginPixels, top = pixels[1] + atlasMarginPixels;
    const float width = pixels[2] - pixels[0] - 2 * atlasMarginPixels,
                height = pixels[3] - pixels[1] - 2 * atlasMarginPixels;
    for (int y = pixels[1]; y < pixels[3]; ++y) {
      for (int x = pixels[0]; x < pixels[2]; ++x) {
        // Margin pixels fall outside 0 to 1 and are clamped to the edge; x and y are not, so the
        // grain runs on into the margin. A rectangle from 100 to 200 with a margin of 4 would have
        // left 104 and width 92: x = 101 gives s = 0, x = 150 gives 46.5 / 92, about 0.505. Each
        // rectangle must be larger than two margins.
        const float s = Clamp01((x + 0.5f - left) / width), t = Clamp01((y + 0.5f - top) / height);
        use(x, y, painter(s, t, x + 0.5f, y + 0.5f));
      }
    }
  }
}

}  // namespace

Image PaintCharacterAtlas() {
  Image atlas(characterAtlasSize, characterAtlasSize);
  PaintAtlas([&](int x, int y, const Paint& paint) {
    atlas.At(x, y) = {paint.color.r, paint.color.g, paint.color.b, 1};
  });
  return atlas;
}

Image PaintCharacterNormalMap() {
  HeightField height(characterAtlasSize, characterAtlasSize);
  PaintAtlas([&](int x, int y, const Paint& paint) { height.At(x, y) = paint.height; });
  return NormalMapFromHeight(height, 2, false);
}

}  // namespace Content
