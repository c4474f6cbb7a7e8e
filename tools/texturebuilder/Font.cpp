/*
 * Builds text as line segments and measures how far a point lies from them, so letters can be
 * drawn at any thickness by thresholding that distance. GlyphFor picks a letter's polylines in em
 * units, and LayOutText scales them to texels and splits them into segments. TextWidth advances by
 * the same glyph widths and spacing, so the two must change together or text centred by its width
 * will drift.
 */
#include "Font.h"

#include <algorithm>
#include <cmath>

namespace Content {

namespace {

using Polyline = std::vector<Point>;

struct Glyph {
  float width;
  std::vector<Polyline> strokes;
};

// Points on an elliptical arc, angles in radians measured with y down (0 = right, pi/2 = down).
Polyline Arc(Point centre, float radiusX, float radiusY, float from, float to, int steps) {
  // Both ends are included, giving steps + 1 points; from may exceed to, which walks the arc
  // backwards.
  Polyline arc;
  for (int i = 0; i <= steps; ++i) {
    const float angle = from + (to - from) * float(i) / steps;
    arc.push_back({centre.x + radiusX * std::cos(angle), centre.y + radiusY * std::sin(angle)});
  }
  return arc;
}

constexpr float pi = 3.14159265f;

Glyph LetterO() { return {0.76f, {Arc({0.38f, 0.5f}, 0.38f, 0.5f, 0, 2 * pi, 40)}}; }

Glyph LetterQ() {
  Glyph q = LetterO();
  // The tail runs past the glyph's width of 0.76 and below the baseline at 1, so it reaches into
  // the letter gap.
  q.strokes.push_back({{0.44f, 0.7f}, {0.8f, 1.06f}});
  return q;
}

Glyph LetterU() {
  Polyline u{{0, 0}, {0, 0.62f}};
  const Polyline bottom = Arc({0.34f, 0.62f}, 0.34f, 0.38f, pi, 0, 20);
  // The arc's first point repeats the end of the left stem, so it is skipped to avoid a
  // zero-length segment.
  u.insert(u.end(), bottom.begin() + 1, bottom.end());
  u.push_back({0.68f, 0});
  return {0.68f, {u}};
}

Glyph LetterI() {
  return {0.24f, {{{0.12f, 0}, {0.12f, 1}}, {{0, 0}, {0.24f, 0}}, {{0, 1}, {0.24f, 1}}}};
}
Glyph LetterL() { return {0.52f, {{{0, 0}, {0, 1}, {0.52f, 1}}}}; }
Glyph LetterN() { return {0.66f, {{{0, 1}, {0, 0}, {0.66f, 1}, {0.66f, 0}}}}; }

Glyph GlyphFor(char letter) {
  switch (letter) {
    case 'I':
      return LetterI();
    case 'L':
      return LetterL();
    case 'N':
      return LetterN();
    case 'O':
      return LetterO();
    case 'Q':
      return LetterQ();
    case 'U':
      return LetterU();
    default:
      return {0.5f, {}};
  }
}

}  // namespace

std::vector<Segment> LayOutText(const std::string& text, Point origin, float em, float spacing) {
  std::vector<Segment> segments;
  float penX = origin.x;
  for (char letter : text) {
    const Glyph glyph = GlyphFor(letter);
    for (const Polyline& stroke : glyph.strokes) {
      for (std::size_t i = 0; i + 1 < stroke.size(); ++i) {
        const Point a{penX + stroke[i].x * em, origin.y + stroke[i].y * em};
        const Point b{penX + stroke[i + 1].x * em, origin.y + stroke[i + 1].y * em};
        segments.push_back({a, b});
      }
    }
    penX += (glyph.width + spacing) * em;
  }
  return segments;
}

float TextWidth(const std::string& text, float em, float spacing) {
  float width = 0;
  for (char letter : text) width += (GlyphFor(letter).width + spacing) * em;
  // The loop adds a gap after the last letter too, which is removed here; empty text has no such
  // gap and would come out negative.
  return text.empty() ? 0 : width - spacing * em;
}

float DistanceToSegments(Point p, const std::vector<Segment>& segments) {
  float nearest = 1e9f;
  for (const Segment& s : segments) {
    const float dx = s.b.x - s.a.x, dy = s.b.y - s.a.y;
    const float lengthSquared = dx * dx + dy * dy;
    // Position of the nearest point along the segment, clamped below to its ends. A zero-length
    // segment counts as its start point.
    float t = lengthSquared > 0 ? ((p.x - s.a.x) * dx + (p.y - s.a.y) * dy) / lengthSquared : 0;
    t = std::min(1.0f, std::max(0.0f, t));
    nearest = std::min(nearest, std::hypot(p.x - (s.a.x + t * dx), p.y - (s.a.y + t * dy)));
  }
  return nearest;
}

}  // namespace Content
