#pragma once
// A tiny stroke font of our own: each letter is a few polylines in an em box (cap height 1, y
// down), drawn by distance to its segments. It has the letters the game's texts need.

#include <string>
#include <vector>

namespace Content {

struct Point {
  float x, y;
};

struct Segment {
  Point a, b;
};

// The strokes of `text` laid out from `origin` (top left of the first letter) at `em` texels per
// cap height with `spacing` ems between letters. Letters the font lacks are laid out as blanks.
std::vector<Segment> LayOutText(const std::string& text, Point origin, float em, float spacing);
// Width of the laid out text in texels, without stroke thickness.
float TextWidth(const std::string& text, float em, float spacing);

float DistanceToSegments(Point p, const std::vector<Segment>& segments);

}  // namespace Content
