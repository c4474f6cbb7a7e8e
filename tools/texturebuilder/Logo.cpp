/*
 * Paints the logo texel by texel from signed distances, with no bitmap source. Each shape has a
 * distance function that is negative inside; Coverage turns it into an alpha, Layer attaches that
 * to a colour, and Over stacks the layers from the shadow up to the title. Growing a shape is just
 * subtracting from its distance, which is how outlines are made. PaintLogo then pads the drawing
 * to the texture's height.
 */
#include "Logo.h"

#include "Font.h"

#include <cstddef>
#include <string>

namespace Content {

namespace {

constexpr char title[] = "QUILLON";
constexpr float em = 40, letterSpacing = 0.22f, strokeHalfWidth = 3.6f, outlineWidth = 2.2f;
constexpr float titleTop = 44;
constexpr float swordY = 124, bladeStart = 70, bladeEnd = 226, bladeHalfWidth = 5;
constexpr Point shadowOffset{3, 4};

// Anti-aliased coverage of a shape from the signed distance to its edge (negative inside).
float Coverage(float signedDistance) { return Clamp01(0.5f - signedDistance); }

// Laid out once on first use, since the distance is needed at least twice for each texel. The
// title is 5.46 ems wide, or 218.4 texels, so it starts at x = 18.8.
const std::vector<Segment>& TitleStrokes() {
  static const std::vector<Segment> strokes = LayOutText(
      title, {(logoWidth - TextWidth(title, em, letterSpacing)) / 2, titleTop}, em, letterSpacing);
  return strokes;
}

float TitleDistance(Point p) { return DistanceToSegments(p, TitleStrokes()) - strokeHalfWidth; }

float BladeDistance(Point p) {
  const float along = Clamp01((p.x - bladeStart) / (bladeEnd - bladeStart));
  // Full width up to 80% of the length, x = 194.8, then narrowing smoothly to nothing at the tip.
  const float halfWidth = bladeHalfWidth * (1 - SmoothStep(0.8f, 1.0f, along));
  const float beyond = std::max(bladeStart - p.x, p.x - bladeEnd);
  // Taking the larger distance intersects the blade's band with its span in x, cutting it off
  // square at the guard.
  return std::max(std::fabs(p.y - swordY) - halfWidth, beyond);
}

float CircleDistance(Point p, Point centre, float radius) {
  return std::hypot(p.x - centre.x, p.y - centre.y) - radius;
}

float GuardDistance(Point p) {
  const float bar = DistanceToSegments(p, {{{66, swordY - 14}, {66, swordY + 14}}}) - 3.5f;
  const float ends = std::min(CircleDistance(p, {66, swordY - 15}, 4.5f),
                              CircleDistance(p, {66, swordY + 15}, 4.5f));
  return std::min(bar, ends);
}

float GripDistance(Point p) { return DistanceToSegments(p, {{{40, swordY}, {62, swordY}}}) - 3.5f; }
float PommelDistance(Point p) { return CircleDistance(p, {33, swordY}, 6.5f); }

float GoldDistance(Point p) { return std::min(GuardDistance(p), PommelDistance(p)); }

float EverythingDistance(Point p) {
  return std::min(std::min(TitleDistance(p), BladeDistance(p)),
                  std::min(GoldDistance(p), GripDistance(p)));
}

// Coverage replaces the colour's own alpha rather than multiplying it.
Color Layer(Color color, float coverage) { return {color.r, color.g, color.b, coverage}; }

Color Gold(float y, float top, float height) {
  const float t = Clamp01((y - top) / height);
  return Mix(Color{1.0f, 0.92f, 0.5f, 1}, Color{0.92f, 0.48f, 0.08f, 1}, t);
}

Color PaintLogoTexel(float x, float y) {
  const Point p{x, y};
  const Color outline{0.16f, 0.08f, 0.03f, 1};
  // Sampling up and to the left moves the shadow down and to the right. It is grown by the
  // outline's width so that it follows the outlined title.
  const float shadowDistance =
      EverythingDistance({x - shadowOffset.x, y - shadowOffset.y}) - outlineWidth;
  // Full strength from 2 texels inside the edge, fading out by 5 texels outside.
  Color texel = Layer({0, 0, 0, 1}, 0.55f * (1 - SmoothStep(-2, 5, shadowDistance)));
  // Sword: a silver blade with a darker fuller, a leather grip, gold guard and pommel.
  const float blade = BladeDistance(p), grip = GripDistance(p), gold = GoldDistance(p);
  // One outline around the union of the parts, painted first so that the parts cover its inside
  // and no dark line is left where they meet.
  texel = Over(Layer(outline, Coverage(std::min(std::min(blade, grip), gold) - 1.5f)), texel);
  // A groove two texels high, the rows centred at 123.5 and 124.5, ending at x = 187 before the
  // taper.
  const bool fuller = std::fabs(y - swordY) < 1 && x < bladeStart + 0.75f * (bladeEnd - bladeStart);
  const Color steel = Mix(Color{0.95f, 0.97f, 1.0f, 1}, Color{0.55f, 0.6f, 0.68f, 1},
                          Clamp01((y - swordY + 5) / 10));
  texel = Over(Layer(fuller ? Shade(steel, 0.7f) : steel, Coverage(blade)), texel);
  texel = Over(Layer({0.4f, 0.22f, 0.1f, 1}, Coverage(grip)), texel);
  texel = Over(Layer(Gold(y, swordY - 19, 38), Coverage(gold)), texel);
  // Title: gold letters with a dark outline.
  const float letters = TitleDistance(p);
  texel = Over(Layer(outline, Coverage(letters - outlineWidth)), texel);
  return Over(Layer(Gold(y, titleTop, em), Coverage(letters)), texel);
}

}  // namespace

Image PaintLogo() {
  Image logo = PaintImage(logoWidth, logoHeight, PaintLogoTexel);
  logo.height = logoTextureHeight;
  // Pixels are stored row by row and the width is unchanged, so growing the vector appends
  // transparent rows below the drawing without moving any texel.
  logo.pixels.resize(std::size_t(logo.width) * std::size_t(logo.height), Color{0, 0, 0, 0});
  return logo;
}

}  // namespace Content
