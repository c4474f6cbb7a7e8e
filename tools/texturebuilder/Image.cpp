/*
 * Composites one straight-alpha colour over another, averaging their channels by how much each
 * contributes to the result.
 */
#include "Image.h"

namespace Content {

Color Over(Color top, Color bottom) {
  const float alpha = top.a + bottom.a * (1 - top.a);
  // Both are fully transparent, and dividing by alpha would fail.
  if (alpha <= 0) return {bottom.r, bottom.g, bottom.b, 0};
  const float bottomWeight = bottom.a * (1 - top.a);
  return {(top.r * top.a + bottom.r * bottomWeight) / alpha,
          (top.g * top.a + bottom.g * bottomWeight) / alpha,
          (top.b * top.a + bottom.b * bottomWeight) / alpha, alpha};
}

}  // namespace Content
