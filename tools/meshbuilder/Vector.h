#pragma once
// The little vector algebra the mesh builder needs, in Direct3D's left-handed model space:
// x right, y up, z forward. Cross products use the usual right-hand formula.

#include <cmath>

namespace Content {

struct Vec3 {
  float x = 0, y = 0, z = 0;
};

inline Vec3 operator+(Vec3 a, Vec3 b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
inline Vec3 operator-(Vec3 a, Vec3 b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
inline Vec3 operator-(Vec3 a) { return {-a.x, -a.y, -a.z}; }
inline Vec3 operator*(Vec3 a, float s) { return {a.x * s, a.y * s, a.z * s}; }
inline Vec3 operator*(float s, Vec3 a) { return a * s; }
inline Vec3& operator+=(Vec3& a, Vec3 b) { return a = a + b; }

inline float Dot(Vec3 a, Vec3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
inline Vec3 Cross(Vec3 a, Vec3 b) {
  return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}
inline float Length(Vec3 a) { return std::sqrt(Dot(a, a)); }
inline Vec3 Normalize(Vec3 a) {
  const float length = Length(a);
  return length > 0 ? a * (1.0f / length) : a;
}

// Rows are the images of the x, y and z axes (row vectors, as the engine's matrices).
struct Mat3 {
  Vec3 row[3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
};

inline Vec3 operator*(Vec3 v, const Mat3& m) {
  return m.row[0] * v.x + m.row[1] * v.y + m.row[2] * v.z;
}

// Placement of a part: scale along the part's own axes, then rotate, then move.
struct Transform {
  Mat3 linear;
  Vec3 translation;

  Vec3 Point(Vec3 p) const { return p * linear + translation; }
  // Normals follow the inverse transpose; its cofactor form keeps orientation without a division.
  Vec3 Normal(Vec3 n) const {
    const Vec3 cofactor[3] = {Cross(linear.row[1], linear.row[2]),
                              Cross(linear.row[2], linear.row[0]),
                              Cross(linear.row[0], linear.row[1])};
    return Normalize(cofactor[0] * n.x + cofactor[1] * n.y + cofactor[2] * n.z);
  }
};

Transform Scaled(Vec3 scale, Vec3 translation);
// Rotation about the z axis (tilting a part sideways), applied after the scale.
Transform ScaledTilted(Vec3 scale, float tiltRadians, Vec3 translation);
// Maps the part's y axis onto the segment from `top` to `bottom` (the part hangs from `top`).
Transform Between(Vec3 top, Vec3 bottom, Vec3 scale);

}  // namespace Content
