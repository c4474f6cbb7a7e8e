/*
 * Converts meshes to and from the bytes of the mesh file and derives the tangent frames that a
 * mesh needs before it is saved. SerializeMesh and ParseMesh must agree on field order and
 * offsets, since the file carries no description of its layout. ComputeTangentFrames works in two
 * passes: it sums texture directions from the triangles into their corners, then turns each sum
 * into unit vectors perpendicular to the vertex normal.
 */
#include "Mesh.h"

namespace Content {

static void WriteVec3(ByteWriter& writer, Vec3 v) {
  writer.F32(v.x);
  writer.F32(v.y);
  writer.F32(v.z);
}

static Vec3 ReadVec3(const Bytes& bytes, std::size_t offset) {
  return {ReadF32(bytes, offset), ReadF32(bytes, offset + 4), ReadF32(bytes, offset + 8)};
}

Bytes SerializeMesh(const Mesh& mesh) {
  ByteWriter writer;
  writer.U32(static_cast<std::uint32_t>(mesh.vertices.size()));
  writer.U32(static_cast<std::uint32_t>(mesh.indices.size()));
  // Fields are written one by one, so the order here defines the format, not the memory layout of
  // MeshVertex.
  for (const MeshVertex& vertex : mesh.vertices) {
    WriteVec3(writer, vertex.position);
    writer.U32(vertex.color);
    writer.F32(vertex.u);
    writer.F32(vertex.v);
    WriteVec3(writer, vertex.normal);
    WriteVec3(writer, vertex.tangent);
    WriteVec3(writer, vertex.binormal);
  }
  for (std::uint32_t index : mesh.indices) writer.U32(index);
  return writer.Take();
}

bool ParseMesh(const Bytes& bytes, Mesh& mesh) {
  if (bytes.size() < 8) return false;
  // 64-bit counts keep the size sum below from wrapping. For 4 vertices and 6 indices it is 8 +
  // 240 + 24 = 272 bytes; longer input passes and the rest is ignored. A rejected file leaves
  // `mesh` untouched.
  const std::uint64_t vertexCount = ReadU32(bytes, 0);
  const std::uint64_t indexCount = ReadU32(bytes, 4);
  if (indexCount % 3 != 0 || bytes.size() < 8 + vertexCount * meshVertexSize + indexCount * 4)
    return false;
  mesh.vertices.resize(vertexCount);
  std::size_t offset = 8;
  for (MeshVertex& vertex : mesh.vertices) {
    vertex.position = ReadVec3(bytes, offset);
    vertex.color = ReadU32(bytes, offset + 12);
    vertex.u = ReadF32(bytes, offset + 16);
    vertex.v = ReadF32(bytes, offset + 20);
    vertex.normal = ReadVec3(bytes, offset + 24);
    vertex.tangent = ReadVec3(bytes, offset + 36);
    vertex.binormal = ReadVec3(bytes, offset + 48);
    offset += meshVertexSize;
  }
  mesh.indices.resize(indexCount);
  for (std::uint32_t& index : mesh.indices) {
    index = ReadU32(bytes, offset);
    offset += 4;
  }
  return true;
}

// Gram-Schmidt: the part of `direction` perpendicular to `normal`, unit length, or `fallback`
// where nothing is left (a pole, or texture coordinates that do not change).
static Vec3 PerpendicularUnit(Vec3 direction, Vec3 normal, Vec3 fallback) {
  // Removes the whole normal component only if `normal` has unit length. The fallback is returned
  // as it is, so it must already be a perpendicular unit vector.
  const Vec3 perpendicular = direction - normal * Dot(direction, normal);
  return Length(perpendicular) > 1e-6f ? Normalize(perpendicular) : fallback;
}

static Vec3 AnyPerpendicular(Vec3 normal) {
  // A normal close to the x axis would give a cross product near zero, so y is used there: (1, 0,
  // 0) yields (0, 0, 1).
  const Vec3 axis = std::fabs(normal.x) < 0.9f ? Vec3{1, 0, 0} : Vec3{0, 1, 0};
  return Normalize(Cross(normal, axis));
}

void ComputeTangentFrames(Mesh& mesh) {
  std::vector<Vec3> uDirections(mesh.vertices.size()), vDirections(mesh.vertices.size());
  for (std::size_t i = 0; i + 2 < mesh.indices.size(); i += 3) {
    const std::uint32_t corner[3] = {mesh.indices[i], mesh.indices[i + 1], mesh.indices[i + 2]};
    const MeshVertex& a = mesh.vertices[corner[0]];
    const MeshVertex& b = mesh.vertices[corner[1]];
    const MeshVertex& c = mesh.vertices[corner[2]];
    const Vec3 edge1 = b.position - a.position, edge2 = c.position - a.position;
    const float du1 = b.u - a.u, dv1 = b.v - a.v, du2 = c.u - a.u, dv2 = c.v - a.v;
    const float determinant = du1 * dv2 - du2 * dv1;
    // The texture coordinates span no area here, so there is no direction to solve for and the
    // division would blow up. Corners that get nothing from other triangles end with the fallbacks
    // below.
    if (std::fabs(determinant) < 1e-12f) continue;
    // Solving edge = du * dP/du + dv * dP/dv for both edges; the triangle's area weights it.
    const float weight = Length(Cross(edge1, edge2)) / std::fabs(determinant);
    const Vec3 dPdu = (edge1 * dv2 - edge2 * dv1) * (weight / determinant);
    const Vec3 dPdv = (edge2 * du1 - edge1 * du2) * (weight / determinant);
    for (std::uint32_t index : corner) {
      uDirections[index] += dPdu;
      vDirections[index] += dPdv;
    }
  }
  for (std::size_t i = 0; i < mesh.vertices.size(); ++i) {
    MeshVertex& vertex = mesh.vertices[i];
    // The tangent must be set first, because the binormal's fallback uses it. With normal (0, 1,
    // 0) and tangent (1, 0, 0) that fallback is (0, 0, -1).
    vertex.tangent =
        PerpendicularUnit(uDirections[i], vertex.normal, AnyPerpendicular(vertex.normal));
    vertex.binormal =
        PerpendicularUnit(vDirections[i], vertex.normal, Cross(vertex.normal, vertex.tangent));
  }
}

}  // namespace Content
