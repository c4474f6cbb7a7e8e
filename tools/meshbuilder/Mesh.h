#pragma once
// The game's mesh file: headerless, little-endian; vertex count V, index count I (a multiple of
// 3), V 60-byte vertices, I 32-bit indices of a triangle list. A triangle faces the viewer when
// its corners run clockwise on screen, i.e. when cross(b - a, c - a) points out of the surface.

#include "ByteWriter.h"
#include "Vector.h"

#include <cstdint>
#include <vector>

namespace Content {

struct MeshVertex {
  Vec3 position;
  std::uint32_t color = 0xFFFFFFFF;  // D3DCOLOR, 0xAARRGGBB
  float u = 0, v = 0;                // v = 0 is the top row of the texture
  Vec3 normal;
  Vec3 tangent;   // direction of increasing u
  Vec3 binormal;  // direction of increasing v
};

constexpr std::uint32_t meshVertexSize = 60;

struct Mesh {
  std::vector<MeshVertex> vertices;
  std::vector<std::uint32_t> indices;
};

Bytes SerializeMesh(const Mesh& mesh);
// Reads a mesh file back; false when the bytes are short or the index count is not a multiple of 3.
bool ParseMesh(const Bytes& bytes, Mesh& mesh);

// Fills tangents and binormals from the texture coordinates of the triangles around each
// vertex, made unit length and perpendicular to the normal. Normals must already be set.
void ComputeTangentFrames(Mesh& mesh);

Mesh BuildPlaneMesh();
Mesh BuildCharacterMesh();

}  // namespace Content
