/*
 * Checks the meshes the builder makes and the files the build wrote from them. The EveryMesh tests
 * run once for each entry of `meshes`, calling its build function afresh and testing rules common
 * to both: valid indices, unit frames, winding, texture directions and file layout. The plain
 * tests after them check the size, placement and orientation particular to the plane or the
 * character.
 */
#include "CharacterAtlas.h"
#include "Mesh.h"
#include "tests/support/BuiltFiles.h"

#include <gtest/gtest.h>

#include <algorithm>

using namespace Content;

namespace {

struct NamedMesh {
  const char* name;
  const char* fileName;
  Mesh (*build)();
};

// GoogleTest finds this by argument lookup and uses it to show the parameter; without it the
// struct would be printed as raw bytes.
void PrintTo(const NamedMesh& mesh, std::ostream* out) { *out << mesh.fileName; }

const NamedMesh meshes[] = {{"Plane", "plane.mesh.bin", BuildPlaneMesh},
                            {"Character", "character.mesh.bin", BuildCharacterMesh}};

class EveryMesh : public testing::TestWithParam<NamedMesh> {};

bool IsUnit(Vec3 v) { return std::fabs(Length(v) - 1) < 1e-4f; }

// The edges count as inside, so vertices lying exactly on the border of an atlas region are
// included.
bool IsInside(const MeshVertex& vertex, const UvRect& rect) {
  return vertex.u >= rect.u0 && vertex.u <= rect.u1 && vertex.v >= rect.v0 && vertex.v <= rect.v1;
}

TEST_P(EveryMesh, IndexesOnlyItsVerticesInWholeTriangles) {
  const Mesh mesh = GetParam().build();
  ASSERT_FALSE(mesh.indices.empty());
  // The triangle tests below step through the indices by three and look up vertices without
  // checking bounds, so they depend on what is established here.
  EXPECT_EQ(mesh.indices.size() % 3, 0u);
  for (std::uint32_t index : mesh.indices) ASSERT_LT(index, mesh.vertices.size());
}

TEST_P(EveryMesh, HasUnitPerpendicularTangentFrames) {
  for (const MeshVertex& vertex : GetParam().build().vertices) {
    ASSERT_TRUE(IsUnit(vertex.normal) && IsUnit(vertex.tangent) && IsUnit(vertex.binormal));
    ASSERT_NEAR(Dot(vertex.normal, vertex.tangent), 0, 1e-4f);
    ASSERT_NEAR(Dot(vertex.normal, vertex.binormal), 0, 1e-4f);
  }
}

// Drawn triangles run clockwise on screen, i.e. cross(b - a, c - a) points out of the surface.
TEST_P(EveryMesh, EveryTriangleFacesAlongItsNormals) {
  const Mesh mesh = GetParam().build();
  for (std::size_t i = 0; i < mesh.indices.size(); i += 3) {
    const MeshVertex& a = mesh.vertices[mesh.indices[i]];
    const MeshVertex& b = mesh.vertices[mesh.indices[i + 1]];
    const MeshVertex& c = mesh.vertices[mesh.indices[i + 2]];
    // With a at the origin, b at (0, 0, 1) and c at (1, 0, 0) the cross product is (0, 1, 0),
    // facing up. Only the sign of the dot product matters, so neither side is normalized; a
    // triangle without area gives 0 and fails.
    const Vec3 facing = Cross(b.position - a.position, c.position - a.position);
    ASSERT_GT(Dot(facing, a.normal + b.normal + c.normal), 0) << "triangle " << i / 3;
  }
}

// The tangent points where u grows and the binormal where v grows, so that a normal map decodes
// as normalize(t.x * T + t.y * B + t.z * N): each corner's frame agrees with its triangle's.
TEST_P(EveryMesh, TangentFramesFollowTheTextureCoordinates) {
  const Mesh mesh = GetParam().build();
  for (std::size_t i = 0; i < mesh.indices.size(); i += 3) {
    const MeshVertex* corner[3] = {&mesh.vertices[mesh.indices[i]],
                                   &mesh.vertices[mesh.indices[i + 1]],
                                   &mesh.vertices[mesh.indices[i + 2]]};
    const Vec3 edge1 = corner[1]->position - corner[0]->position,
               edge2 = corner[2]->position - corner[0]->position;
    const float du1 = corner[1]->u - corner[0]->u, dv1 = corner[1]->v - corner[0]->v;
    const float du2 = corner[2]->u - corner[0]->u, dv2 = corner[2]->v - corner[0]->v;
    // Each edge is du * T + dv * B, which makes two equations for the unknowns T and B, solved
    // here by Cramer's rule. With du1 = 1, dv1 = 0, du2 = 0 and dv2 = 1 the determinant is 1, so
    // uGrows is edge1 and vGrows is edge2.
    const float determinant = du1 * dv2 - du2 * dv1;
    const Vec3 uGrows = (edge1 * dv2 - edge2 * dv1) * (1 / determinant);
    const Vec3 vGrows = (edge2 * du1 - edge1 * du2) * (1 / determinant);
    for (const MeshVertex* vertex : corner) {
      // Any angle under 90 degrees passes, which leaves room for frames smoothed across
      // neighbouring triangles but catches a flipped one.
      ASSERT_GT(Dot(uGrows, vertex->tangent), 0) << "triangle " << i / 3;
      ASSERT_GT(Dot(vGrows, vertex->binormal), 0) << "triangle " << i / 3;
    }
  }
}

// The file the build wrote is the documented layout of exactly what the builder makes now.
TEST_P(EveryMesh, BuiltFileHoldsTheSameMeshInTheFileLayout) {
  const Bytes built = ReadBuiltFile(GetParam().fileName);
  const Mesh mesh = GetParam().build();
  // Two 4-byte counts, then 60 bytes a vertex and 4 an index: 4 vertices and 6 indices would take
  // 8 + 240 + 24 = 272 bytes.
  ASSERT_EQ(built.size(), 8 + 60 * mesh.vertices.size() + 4 * mesh.indices.size());
  EXPECT_EQ(ReadU32(built, 0), mesh.vertices.size());
  EXPECT_EQ(ReadU32(built, 4), mesh.indices.size());
  const MeshVertex& last = mesh.vertices.back();
  // The last vertex is the one sampled, because a wrong vertex size shifts it the furthest. The
  // binormal's z at offset 56 fills the final four of its 60 bytes.
  const std::size_t lastVertex = 8 + 60 * (mesh.vertices.size() - 1);
  EXPECT_EQ(ReadF32(built, lastVertex + 8), last.position.z);
  EXPECT_EQ(ReadU32(built, lastVertex + 12), last.color);
  EXPECT_EQ(ReadF32(built, lastVertex + 20), last.v);
  EXPECT_EQ(ReadF32(built, lastVertex + 56), last.binormal.z);
  EXPECT_EQ(ReadU32(built, built.size() - 4), mesh.indices.back());
  EXPECT_TRUE(built == SerializeMesh(mesh)) << "building again gave different bytes";
}

// The generated names become part of the test names, so they must be unique and hold only letters,
// digits and underscores.
INSTANTIATE_TEST_SUITE_P(Content, EveryMesh, testing::ValuesIn(meshes),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(PlaneMesh, IsAFiveUnitTileAtGroundLevelFacingUp) {
  const Mesh mesh = BuildPlaneMesh();
  // Starting from 0 is enough because the tile must reach to both sides of the origin; if it did
  // not, a bound would stay at 0 and fail below.
  float minX = 0, maxX = 0, minZ = 0, maxZ = 0;
  for (const MeshVertex& vertex : mesh.vertices) {
    minX = std::min(minX, vertex.position.x), maxX = std::max(maxX, vertex.position.x);
    minZ = std::min(minZ, vertex.position.z), maxZ = std::max(maxZ, vertex.position.z);
    EXPECT_EQ(vertex.position.y, 0);
    EXPECT_EQ(vertex.normal.y, 1);
    // The top row of the texture lies towards +z, away from the camera.
    EXPECT_NEAR(vertex.v, (2.5f - vertex.position.z) / 5, 1e-6f);
    EXPECT_NEAR(vertex.u, (vertex.position.x + 2.5f) / 5, 1e-6f);
  }
  EXPECT_EQ(minX, -2.5f);
  EXPECT_EQ(maxX, 2.5f);
  EXPECT_EQ(minZ, -2.5f);
  EXPECT_EQ(maxZ, 2.5f);
}

TEST(CharacterMesh, StandsOnTheGroundAboutOnePointEightTall) {
  const Mesh mesh = BuildCharacterMesh();
  float minY = 1, maxY = 0;
  for (const MeshVertex& vertex : mesh.vertices)
    minY = std::min(minY, vertex.position.y), maxY = std::max(maxY, vertex.position.y);
  EXPECT_NEAR(minY, 0, 1e-4f);
  EXPECT_NEAR(maxY, 1.8f, 0.1f);
  // Three indices make a triangle, so the accepted range is 6000 to 36000 indices.
  EXPECT_GE(mesh.indices.size() / 3, 2000u);
  EXPECT_LE(mesh.indices.size() / 3, 12000u);
}

// The game turns the player half a turn to walk towards +z, so in model space it looks towards
// -z: the middle of the helmet's paint (its face) is at the front, the backpack behind.
TEST(CharacterMesh, FacesMinusZWithTheBackpackBehind) {
  const Mesh mesh = BuildCharacterMesh();
  const UvRect helmet = AtlasRect(AtlasRegion::Helmet), pack = AtlasRect(AtlasRegion::PackBack);
  // The midpoint of the region on each axis: a rectangle from 0.2 to 0.6 would give 0.4.
  const float faceU = 0.5f * (helmet.u0 + helmet.u1), eyeV = 0.5f * (helmet.v0 + helmet.v1);
  int faceVertices = 0, packVertices = 0;
  for (const MeshVertex& vertex : mesh.vertices) {
    if (IsInside(vertex, helmet) && std::fabs(vertex.u - faceU) < 1e-3f &&
        std::fabs(vertex.v - eyeV) < 0.01f) {
      ++faceVertices;
      // A unit normal with z below -0.9 lies within about 26 degrees of straight towards -z.
      EXPECT_LT(vertex.normal.z, -0.9f);
    }
    if (IsInside(vertex, pack)) {
      ++packVertices;
      EXPECT_EQ(vertex.normal.z, 1);
      EXPECT_GT(vertex.position.z, 0.2f);
    }
  }
  // Without these counts the test would pass with nothing checked if no vertex fell in either
  // region.
  EXPECT_GT(faceVertices, 0);
  EXPECT_EQ(packVertices, 4);
}

}  // namespace
