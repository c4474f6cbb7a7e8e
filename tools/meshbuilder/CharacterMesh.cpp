/*
 * Assembles the character from overlapping spheres, capsules, cylinders and boxes, appended one
 * after another to a single mesh. BuildCharacterMesh starts with an empty mesh and passes it
 * through the part functions, which place each primitive in world units and choose its atlas
 * rectangle. Parts are pushed into one another and share no vertices, so moving one can open a
 * gap. Tangent frames come last because they are computed from the finished triangles and normals.
 */
#include "Mesh.h"
#include "Surfaces.h"

// A little explorer about 1.8 units tall, standing on y = 0 and looking towards -z; the game turns
// it half a turn so that the player sees its back, which carries a backpack with a bedroll.
// Measurements are in world units; x > 0 is the figure's left hand side as it faces -z.

namespace Content {

namespace {

constexpr Detail limbDetail{12, 10};
constexpr Detail roundDetail{12, 8};

Transform At(Vec3 position) { return Scaled({1, 1, 1}, position); }

// A capsule whose axis runs from `top` to `bottom`.
void AddLimb(Mesh& mesh, Vec3 top, Vec3 bottom, float radius, AtlasRegion region) {
  // The length covers only the straight section, and the round ends reach one radius past both
  // points. Limbs that meet at a knee or elbow therefore overlap there.
  AddCapsule(mesh, radius, Length(top - bottom), limbDetail, AtlasRect(region),
             Between(top, bottom, {1, 1, 1}));
}

void AddTube(Mesh& mesh, Vec3 top, Vec3 bottom, float radius, AtlasRegion region,
             Vec3 scale = {1, 1, 1}) {
  AddCylinder(mesh, radius, Length(top - bottom), 14, AtlasRect(region),
              Between(top, bottom, scale));
}

void AddHead(Mesh& mesh) {
  AddSphere(mesh, 0.18f, {28, 16}, AtlasRect(AtlasRegion::Helmet),
            Scaled({1, 0.96f, 1}, {0, 1.54f, 0}));
  for (float side : {-1.0f, 1.0f}) {
    // The inner end, at 0.15, lies within the helmet's radius of 0.18, so its flat cap stays
    // hidden.
    const Vec3 outer{side * 0.205f, 1.54f, 0.01f}, inner{side * 0.15f, 1.54f, 0.01f};
    AddTube(mesh, outer, inner, 0.06f, AtlasRegion::Shell);
  }
  AddTube(mesh, {0.075f, 1.83f, 0.05f}, {0.06f, 1.66f, 0.04f}, 0.011f, AtlasRegion::Metal);
  AddSphere(mesh, 0.026f, {12, 8}, AtlasRect(AtlasRegion::Lamp), At({0.076f, 1.845f, 0.05f}));
  // The helmet ends near y = 1.367 (1.54 - 0.18 * 0.96) and the torso rises to 1.43, so the neck
  // reaches into both.
  AddTube(mesh, {0, 1.46f, 0}, {0, 1.36f, 0}, 0.065f, AtlasRegion::Trousers);
}

void AddBody(Mesh& mesh) {
  AddCapsule(mesh, 0.2f, 0.24f, {24, 14}, AtlasRect(AtlasRegion::Suit),
             Scaled({1.1f, 1, 0.75f}, {0, 1.11f, 0}));
  AddTube(mesh, {0, 0.95f, 0}, {0, 0.88f, 0}, 0.205f, AtlasRegion::Boot, {1.1f, 1, 0.78f});
  // With a radius of 1, the scale gives the ellipsoid's half extents directly.
  AddSphere(mesh, 1, {20, 10}, AtlasRect(AtlasRegion::Trousers),
            Scaled({0.19f, 0.11f, 0.14f}, {0, 0.84f, 0}));
}

// `side` is -1 or 1 and mirrors positions only. A negative scale would mirror the shape too, but
// it would also reverse the triangles' winding and turn them inside out.
void AddLeg(Mesh& mesh, float side) {
  const Vec3 hip{side * 0.1f, 0.82f, 0}, knee{side * 0.11f, 0.48f, -0.005f},
      ankle{side * 0.12f, 0.14f, 0};
  AddLimb(mesh, hip, knee, 0.075f, AtlasRegion::Trousers);
  AddLimb(mesh, knee, ankle, 0.066f, AtlasRegion::Trousers);
  AddSphere(mesh, 0.062f, {12, 8}, AtlasRect(AtlasRegion::Shell),
            Scaled({1, 1.15f, 0.8f}, knee + Vec3{0, 0, -0.035f}));
  AddTube(mesh, {side * 0.12f, 0.22f, 0}, {side * 0.12f, 0.1f, 0}, 0.078f, AtlasRegion::Boot);
  // Centre height and vertical half extent are both 0.075, so the sole just touches y = 0; change
  // them together.
  AddSphere(mesh, 1, {16, 10}, AtlasRect(AtlasRegion::Boot),
            Scaled({0.085f, 0.075f, 0.145f}, {side * 0.12f, 0.075f, -0.035f}));
}

void AddArm(Mesh& mesh, float side) {
  const Vec3 shoulder{side * 0.27f, 1.33f, 0}, elbow{side * 0.31f, 1.08f, -0.01f},
      wrist{side * 0.33f, 0.87f, -0.04f};
  AddSphere(mesh, 0.09f, roundDetail, AtlasRect(AtlasRegion::Shell),
            ScaledTilted({1.15f, 0.8f, 1}, side * -0.35f, {side * 0.255f, 1.37f, 0}));
  AddLimb(mesh, shoulder, elbow, 0.058f, AtlasRegion::Trousers);
  AddLimb(mesh, elbow, wrist, 0.052f, AtlasRegion::Trousers);
  AddTube(mesh, wrist + Vec3{0, 0.04f, 0}, wrist - Vec3{0, 0.03f, 0}, 0.062f, AtlasRegion::Glove);
  AddSphere(mesh, 0.06f, {12, 10}, AtlasRect(AtlasRegion::Glove),
            Scaled({0.85f, 1.15f, 1}, wrist + Vec3{0.005f * side, -0.075f, -0.005f}));
}

void AddBackpack(Mesh& mesh) {
  const UvRect side = AtlasRect(AtlasRegion::PackSide);
  // The pack spans z = 0.14 to 0.32 and the torso's back is at 0.15 (0.2 * 0.75), so the two
  // overlap by 0.01.
  AddBox(mesh, {0.17f, 0.21f, 0.09f}, AtlasRect(AtlasRegion::PackBack), side,
         At({0, 1.12f, 0.23f}));
  for (float x : {-1.0f, 1.0f})
    AddBox(mesh, {0.035f, 0.08f, 0.06f}, side, side, At({x * 0.195f, 1.02f, 0.23f}));
  AddTube(mesh, {0.21f, 1.37f, 0.235f}, {-0.21f, 1.37f, 0.235f}, 0.075f, AtlasRegion::Bedroll);
  AddSphere(mesh, 0.03f, {12, 8}, AtlasRect(AtlasRegion::Lamp),
            Scaled({1, 1, 0.6f}, {0.11f, 1.25f, 0.325f}));
}

}  // namespace

Mesh BuildCharacterMesh() {
  Mesh mesh;
  AddHead(mesh);
  AddBody(mesh);
  AddBackpack(mesh);
  for (float side : {-1.0f, 1.0f}) {
    AddLeg(mesh, side);
    AddArm(mesh, side);
  }
  ComputeTangentFrames(mesh);
  return mesh;
}

}  // namespace Content
