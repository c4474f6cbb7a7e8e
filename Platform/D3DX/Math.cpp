// D3DX's matrix, quaternion and vector math, from the documented formulas:
// row vectors (p' = p x M), left-handed coordinates, quaternions x, y, z, w.
#include "Platform/D3DX9.h"

#include <cmath>

namespace {

// Builds projection, transformation and rotation values out of small helpers that return their
// results by value. Because vectors are rows, the left factor of a product acts first, and
// D3DXMatrixTransformation chains its steps in that order. The WINAPI functions store through
// `out` and also return it, so calls can be nested.
D3DXMATRIX Identity() { return D3DXMATRIX(1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1); }

// The product is a separate matrix, so a caller may assign it over one of the operands.
D3DXMATRIX Multiply(const D3DXMATRIX& a, const D3DXMATRIX& b) {
  D3DXMATRIX product;
  for (int row = 0; row < 4; ++row)
    for (int column = 0; column < 4; ++column)
      product.m[row][column] = a.m[row][0] * b.m[0][column] + a.m[row][1] * b.m[1][column] +
                               a.m[row][2] * b.m[2][column] + a.m[row][3] * b.m[3][column];
  return product;
}

// The offset sits in the fourth row, where a row vector's w of 1 picks it up.
D3DXMATRIX Translation(float x, float y, float z) {
  D3DXMATRIX matrix = Identity();
  matrix._41 = x;
  matrix._42 = y;
  matrix._43 = z;
  return matrix;
}

D3DXMATRIX Scaling(const D3DXVECTOR3& s) {
  D3DXMATRIX matrix = Identity();
  matrix._11 = s.x;
  matrix._22 = s.y;
  matrix._33 = s.z;
  return matrix;
}

// The rotation of a unit quaternion, for row vectors.
D3DXMATRIX Rotation(const D3DXQUATERNION& q) {
  // A quarter turn about z has z = w = 0.7071, so zz and wz are 0.5 and the first row becomes (0,
  // 1, 0, 0): x turns to y.
  const float xx = q.x * q.x, yy = q.y * q.y, zz = q.z * q.z;
  const float xy = q.x * q.y, xz = q.x * q.z, yz = q.y * q.z;
  const float wx = q.w * q.x, wy = q.w * q.y, wz = q.w * q.z;
  return D3DXMATRIX(1 - 2 * (yy + zz), 2 * (xy + wz), 2 * (xz - wy), 0, 2 * (xy - wz),
                    1 - 2 * (xx + zz), 2 * (yz + wx), 0, 2 * (xz + wy), 2 * (yz - wx),
                    1 - 2 * (xx + yy), 0, 0, 0, 0, 1);
}

// This is the inverse only for a quaternion of unit length.
D3DXQUATERNION Conjugate(const D3DXQUATERNION& q) { return D3DXQUATERNION(-q.x, -q.y, -q.z, q.w); }

}  // namespace

D3DXMATRIX* WINAPI D3DXMatrixPerspectiveFovLH(D3DXMATRIX* out, float fovY, float aspect,
                                              float zNear, float zFar) {
  // `fovY` is the whole vertical angle in radians; a right angle gives a scale of 1.
  const float yScale = 1.0f / std::tan(fovY / 2.0f);
  const float xScale = yScale / aspect;
  // Depth runs from 0 at zNear to 1 at zFar after the division by w, which is the view z. With 1
  // and 5 it is 1.25: z = 5 gives (6.25 - 1.25) / 5 = 1. The two distances must differ.
  const float depth = zFar / (zFar - zNear);
  *out = D3DXMATRIX(xScale, 0, 0, 0, 0, yScale, 0, 0, 0, 0, depth, 1, 0, 0, -zNear * depth, 0);
  return out;
}

// M = Tsc^-1 Rsr^-1 S Rsr Tsc Trc^-1 R Trc T, where a missing part is the identity.
D3DXMATRIX* WINAPI D3DXMatrixTransformation(D3DXMATRIX* out, const D3DXVECTOR3* scalingCenter,
                                            const D3DXQUATERNION* scalingRotation,
                                            const D3DXVECTOR3* scaling,
                                            const D3DXVECTOR3* rotationCenter,
                                            const D3DXQUATERNION* rotation,
                                            const D3DXVECTOR3* translation) {
  D3DXMATRIX result = Identity();
  // Without a scaling, its centre and rotation would cancel out, so they are ignored.
  if (scaling) {
    const D3DXVECTOR3 c = scalingCenter ? *scalingCenter : D3DXVECTOR3(0, 0, 0);
    const D3DXQUATERNION r = scalingRotation ? *scalingRotation : D3DXQUATERNION(0, 0, 0, 1);
    // Turning back first lines the scaling's own axes up with x, y and z; the turn is redone after
    // the scale.
    result = Multiply(Translation(-c.x, -c.y, -c.z), Rotation(Conjugate(r)));
    result = Multiply(result, Scaling(*scaling));
    result = Multiply(result, Rotation(r));
    result = Multiply(result, Translation(c.x, c.y, c.z));
  }
  if (rotation) {
    const D3DXVECTOR3 c = rotationCenter ? *rotationCenter : D3DXVECTOR3(0, 0, 0);
    // Moving the centre to the origin before the turn, and back after it, keeps that point fixed.
    result = Multiply(result, Translation(-c.x, -c.y, -c.z));
    result = Multiply(result, Rotation(*rotation));
    result = Multiply(result, Translation(c.x, c.y, c.z));
  }
  if (translation)
    result = Multiply(result, Translation(translation->x, translation->y, translation->z));
  *out = result;
  return out;
}

D3DXQUATERNION* WINAPI D3DXQuaternionRotationAxis(D3DXQUATERNION* out, const D3DXVECTOR3* axis,
                                                  float angle) {
  D3DXVECTOR3 unit;
  D3DXVec3Normalize(&unit, axis);
  // Quaternions hold half the angle, as it acts twice when a vector is rotated.
  const float s = std::sin(angle / 2.0f);
  *out = D3DXQUATERNION(unit.x * s, unit.y * s, unit.z * s, std::cos(angle / 2.0f));
  return out;
}

// The new vector is complete before it is stored, so `out` may be `vector` itself. A length of
// exactly zero yields the zero vector instead of a division by zero.
D3DXVECTOR3* WINAPI D3DXVec3Normalize(D3DXVECTOR3* out, const D3DXVECTOR3* vector) {
  const float length =
      std::sqrt(vector->x * vector->x + vector->y * vector->y + vector->z * vector->z);
  if (length == 0.0f) {
    *out = D3DXVECTOR3(0, 0, 0);
  } else {
    *out = D3DXVECTOR3(vector->x / length, vector->y / length, vector->z / length);
  }
  return out;
}
