/*
 * Builds actors and checks that the constructor stores its arguments as given, attaches nothing,
 * leaves the actor inactive and makes a quaternion from axis and angle: the axis times the sine of
 * half the angle, with the cosine as w.
 */
#include "Engine/Actor.h"

#include <gtest/gtest.h>

namespace {

TEST(Actor, StartsInactiveUnattachedAndOrientedByItsAngle) {
  const char* tag = "player";
  const char* materialPath = "data/character.material";
  const char* meshPath = "data/character.mesh.bin";
  Engine::Actor turned(tag, D3DXVECTOR3(1, 2, 3), D3DXVECTOR3(0, 1, 0), 180.0f, materialPath,
                       meshPath, 2.5f);
  EXPECT_EQ(turned.tag, tag);
  EXPECT_EQ(turned.materialPath, materialPath);
  EXPECT_EQ(turned.meshPath, meshPath);
  EXPECT_EQ(turned.position.z, 3.0f);
  EXPECT_EQ(turned.rotationAxis.y, 1.0f);
  EXPECT_EQ(turned.rotationAngle, 180.0f);
  EXPECT_EQ(turned.speed, 2.5f);
  EXPECT_FALSE(turned.isActive);
  EXPECT_EQ(turned.camera, nullptr);
  EXPECT_EQ(turned.light, nullptr);
  EXPECT_EQ(turned.controller, nullptr);
  // Half a turn in single precision falls just past pi/2 for the half-angle,
  // so w is a tiny negative number rather than 0.
  EXPECT_FLOAT_EQ(turned.orientation.y, 1.0f);
  EXPECT_EQ(turned.orientation.x, 0.0f);
  EXPECT_EQ(turned.orientation.z, 0.0f);
  // The cosine of half the float nearest pi is about -4.37e-8, so w has to lie between these
  // bounds.
  EXPECT_LT(turned.orientation.w, -4.0e-8f);
  EXPECT_GT(turned.orientation.w, -5.0e-8f);

  // No turn gives the identity exactly, so no tolerance is needed.
  Engine::Actor straight("fast", D3DXVECTOR3(0, 0, 5), D3DXVECTOR3(0, 1, 0), 0.0f, "m", "n", 1.0f);
  EXPECT_EQ(straight.orientation.x, 0.0f);
  EXPECT_EQ(straight.orientation.y, 0.0f);
  EXPECT_EQ(straight.orientation.z, 0.0f);
  EXPECT_EQ(straight.orientation.w, 1.0f);
}

}  // namespace
