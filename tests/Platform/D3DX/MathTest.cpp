// D3DX math against its documented results.
#include "Platform/D3DX9.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

// Checks the D3DX projection, quaternion, normalising and transformation functions against values
// worked out by hand, with no device needed. Points are row vectors, so a matrix keeps its
// translation in the fourth row.
TEST(D3dxMathTest, PerspectiveForTheDefaultWindowHasItsAspectRatio) {
  const float aspect = float(640u) / float(480u);
  EXPECT_EQ(aspect, 1.3333334f);
  D3DXMATRIX projection;
  D3DXMatrixPerspectiveFovLH(&projection, 0.785398163f, aspect, 0.1f, 100.0f);
  const float yScale = 1.0f / std::tan(0.785398163f / 2);
  EXPECT_FLOAT_EQ(projection._22, yScale);
  EXPECT_FLOAT_EQ(projection._11, yScale / aspect);
  EXPECT_FLOAT_EQ(projection._33, 100.0f / 99.9f);
  EXPECT_FLOAT_EQ(projection._34, 1.0f);
  // With _33 this maps the near plane to depth 0 and the far plane to 1: at z = 100, (100.1001 -
  // 0.1001) / w, where w = z = 100.
  EXPECT_FLOAT_EQ(projection._43, -0.1f * 100.0f / 99.9f);
  EXPECT_EQ(projection._44, 0.0f);
}

TEST(D3dxMathTest, HalfTurnAboutTheVerticalAxis) {
  D3DXQUATERNION q;
  const D3DXVECTOR3 up(0, 1, 0);
  D3DXQuaternionRotationAxis(&q, &up, 180 * 0.017453292f);
  EXPECT_EQ(q.x, 0.0f);
  EXPECT_FLOAT_EQ(q.y, 1.0f);
  EXPECT_EQ(q.z, 0.0f);
  // The float angle halves to slightly more than pi/2, so its cosine is a tiny negative number;
  // the tolerance is tight enough that an exact 0 fails.
  EXPECT_NEAR(q.w, -4.37e-8f, 0.01e-8f);
}

TEST(D3dxMathTest, NormalOfTheZeroVectorIsZero) {
  // Starts at nines so that an output left unwritten fails the zero checks.
  D3DXVECTOR3 out(9, 9, 9);
  const D3DXVECTOR3 zero(0, 0, 0), v(3, 0, 4);
  D3DXVec3Normalize(&out, &zero);
  EXPECT_EQ(out.x, 0.0f);
  EXPECT_EQ(out.y, 0.0f);
  EXPECT_EQ(out.z, 0.0f);
  D3DXVec3Normalize(&out, &v);
  EXPECT_FLOAT_EQ(out.x, 0.6f);
  EXPECT_FLOAT_EQ(out.z, 0.8f);
}

TEST(D3dxMathTest, TransformationRotatesThenTranslatesRowVectors) {
  D3DXQUATERNION quarter;
  const D3DXVECTOR3 up(0, 1, 0), position(10, 20, 30);
  D3DXQuaternionRotationAxis(&quarter, &up, 90 * 0.017453292f);
  D3DXMATRIX m;
  D3DXMatrixTransformation(&m, nullptr, nullptr, nullptr, nullptr, &quarter, &position);
  // Left-handed: a quarter turn about +y takes +x to -z. Then the translation.
  const float p[4] = {1, 0, 0, 1};
  float out[4];
  for (int c = 0; c < 4; ++c)
    out[c] = p[0] * m.m[0][c] + p[1] * m.m[1][c] + p[2] * m.m[2][c] + p[3] * m.m[3][c];
  EXPECT_NEAR(out[0], 10.0f, 1e-5f);
  EXPECT_NEAR(out[1], 20.0f, 1e-5f);
  // The rotated point's z of -1 plus the translation's 30.
  EXPECT_NEAR(out[2], 29.0f, 1e-5f);
  EXPECT_FLOAT_EQ(out[3], 1.0f);

  D3DXMATRIX translation;
  D3DXMatrixTransformation(&translation, nullptr, nullptr, nullptr, nullptr, nullptr, &position);
  // Null scaling and rotation count as identity, leaving only the translation row.
  const D3DXMATRIX expected(1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 10, 20, 30, 1);
  for (int r = 0; r < 4; ++r)
    for (int c = 0; c < 4; ++c) EXPECT_EQ(translation(r, c), expected(r, c));
}

TEST(D3dxMathTest, ScalingAboutACentreKeepsTheCentre) {
  const D3DXVECTOR3 centre(1, 1, 1), scale(2, 2, 2);
  D3DXMATRIX m;
  D3DXMatrixTransformation(&m, &centre, nullptr, &scale, nullptr, nullptr, nullptr);
  // The x of the transformed centre: 2 + 0 + 0 - 1 = 1, as _41 must be 1 - 2 * 1.
  EXPECT_FLOAT_EQ(1 * m._11 + 1 * m._21 + 1 * m._31 + m._41, 1.0f);
  EXPECT_FLOAT_EQ(m._11, 2.0f);
}

}  // namespace
