/*
 * Builds the placements of mesh parts: each row of the matrix is a rotated axis already multiplied
 * by its scale, so Transform applies both in one product.
 */
#include "Vector.h"

namespace Content {

Transform Scaled(Vec3 scale, Vec3 translation) { return ScaledTilted(scale, 0, translation); }

Transform ScaledTilted(Vec3 scale, float tiltRadians, Vec3 translation) {
  const float c = std::cos(tiltRadians), s = std::sin(tiltRadians);
  Transform transform;
  transform.linear.row[0] = Vec3{c, s, 0} * scale.x;
  transform.linear.row[1] = Vec3{-s, c, 0} * scale.y;
  transform.linear.row[2] = Vec3{0, 0, 1} * scale.z;
  transform.translation = translation;
  return transform;
}

Transform Between(Vec3 top, Vec3 bottom, Vec3 scale) {
  const Vec3 up = Normalize(top - bottom);
  // An upright segment gives side = +x and a third row along +z, so the part is not turned; a
  // segment along z would leave side zero. Its length is not applied: only scale.y stretches the
  // part.
  const Vec3 side = Normalize(Cross(up, Vec3{0, 0, 1}));
  Transform transform;
  transform.linear.row[0] = side * scale.x;
  transform.linear.row[1] = up * scale.y;
  transform.linear.row[2] = Cross(side, up) * scale.z;
  transform.translation = (top + bottom) * 0.5f;
  return transform;
}

}  // namespace Content
