#include "Surfaces.h"

namespace Content {

namespace {

constexpr float pi = 3.14159265358979f;

// A point of a profile curve, turned about the y axis to make a solid of revolution.
struct ProfilePoint {
  float radius;
  float height;
  float normalRadial;
  float normalHeight;
};

using Profile = std::function<ProfilePoint(float t)>;

// s = 0 and s = 1 are the back (+z); s = 0.5 is the front (-z). Going right from the front, as
// seen from outside, is +x, so s grows to the right.
Surface Revolve(Profile profile) {
  return [profile](float s, float t) {
    const ProfilePoint point = profile(t);
    // Rounding leaves a pole a hair off the axis; snapping it there lets its slivers collapse.
    const float radius = point.radius < 1e-6f ? 0.0f : point.radius;
    const float angle = 2 * pi * s;
    const Vec3 around{-std::sin(angle), 0, std::cos(angle)};
    return SurfacePoint{around * radius + Vec3{0, point.height, 0},
                        Normalize(around * point.normalRadial + Vec3{0, point.normalHeight, 0})};
  };
}

// Arc-length parametrised from the top pole to the bottom pole, so rows are evenly spaced.
Profile CapsuleProfile(float radius, float cylinderLength) {
  const float quarterArc = 0.5f * pi * radius;
  const float total = 2 * quarterArc + cylinderLength;
  const float halfLength = 0.5f * cylinderLength;
  return [=](float t) {
    const float distance = t * total;
    if (distance < quarterArc) {
      const float angle = distance / radius;
      return ProfilePoint{radius * std::sin(angle), halfLength + radius * std::cos(angle),
                          std::sin(angle), std::cos(angle)};
    }
    if (distance <= quarterArc + cylinderLength)
      return ProfilePoint{radius, halfLength - (distance - quarterArc), 1, 0};
    const float angle = (distance - quarterArc - cylinderLength) / radius;
    return ProfilePoint{radius * std::cos(angle), -halfLength - radius * std::sin(angle),
                        std::cos(angle), -std::sin(angle)};
  };
}

bool IsCollapsed(Vec3 a, Vec3 b, Vec3 c) { return Length(Cross(b - a, c - a)) < 1e-10f; }

void AddTriangleUnlessCollapsed(Mesh& mesh, std::uint32_t a, std::uint32_t b, std::uint32_t c) {
  if (IsCollapsed(mesh.vertices[a].position, mesh.vertices[b].position, mesh.vertices[c].position))
    return;
  mesh.indices.insert(mesh.indices.end(), {a, b, c});
}

struct BoxFace {
  Vec3 normal, right, down;  // right and down as seen from outside the face
};

// right x down = normal for every face, which makes the grid's triangles clockwise from outside.
constexpr BoxFace boxFaces[] = {
    {{0, 0, 1}, {-1, 0, 0}, {0, -1, 0}},   // back
    {{0, 0, -1}, {1, 0, 0}, {0, -1, 0}},   // front
    {{1, 0, 0}, {0, 0, 1}, {0, -1, 0}},    // right
    {{-1, 0, 0}, {0, 0, -1}, {0, -1, 0}},  // left
    {{0, 1, 0}, {1, 0, 0}, {0, 0, -1}},    // top
    {{0, -1, 0}, {1, 0, 0}, {0, 0, 1}},    // bottom
};

float Extent(Vec3 axis, Vec3 halfExtents) {
  return std::fabs(axis.x) * halfExtents.x + std::fabs(axis.y) * halfExtents.y +
         std::fabs(axis.z) * halfExtents.z;
}

Vec3 Multiply(Vec3 a, Vec3 b) { return {a.x * b.x, a.y * b.y, a.z * b.z}; }

}  // namespace

void AddSurface(Mesh& mesh, const Surface& surface, int columns, int rows, const UvRect& uv,
                const Transform& placement) {
  const auto first = static_cast<std::uint32_t>(mesh.vertices.size());
  for (int row = 0; row <= rows; ++row) {
    for (int column = 0; column <= columns; ++column) {
      const float s = float(column) / columns, t = float(row) / rows;
      const SurfacePoint point = surface(s, t);
      MeshVertex vertex;
      vertex.position = placement.Point(point.position);
      vertex.normal = placement.Normal(point.normal);
      vertex.u = uv.u0 + s * (uv.u1 - uv.u0);
      vertex.v = uv.v0 + t * (uv.v1 - uv.v0);
      mesh.vertices.push_back(vertex);
    }
  }
  const auto stride = static_cast<std::uint32_t>(columns + 1);
  for (int row = 0; row < rows; ++row) {
    for (int column = 0; column < columns; ++column) {
      const std::uint32_t topLeft = first + row * stride + column;
      const std::uint32_t topRight = topLeft + 1, bottomLeft = topLeft + stride,
                          bottomRight = bottomLeft + 1;
      AddTriangleUnlessCollapsed(mesh, topLeft, topRight, bottomLeft);
      AddTriangleUnlessCollapsed(mesh, topRight, bottomRight, bottomLeft);
    }
  }
}

void AddCapsule(Mesh& mesh, float radius, float cylinderLength, Detail detail, const UvRect& uv,
                const Transform& placement) {
  AddSurface(mesh, Revolve(CapsuleProfile(radius, cylinderLength)), detail.columns, detail.rows, uv,
             placement);
}

void AddSphere(Mesh& mesh, float radius, Detail detail, const UvRect& uv,
               const Transform& placement) {
  AddCapsule(mesh, radius, 0, detail, uv, placement);
}

void AddCylinder(Mesh& mesh, float radius, float length, int columns, const UvRect& uv,
                 const Transform& placement) {
  const float top = 0.5f * length, bottom = -top;
  const Profile topCap = [=](float t) { return ProfilePoint{radius * t, top, 0, 1}; };
  const Profile side = [=](float t) { return ProfilePoint{radius, top - t * length, 1, 0}; };
  const Profile bottomCap = [=](float t) { return ProfilePoint{radius * (1 - t), bottom, 0, -1}; };
  AddSurface(mesh, Revolve(topCap), columns, 1, uv, placement);
  AddSurface(mesh, Revolve(side), columns, 1, uv, placement);
  AddSurface(mesh, Revolve(bottomCap), columns, 1, uv, placement);
}

void AddBox(Mesh& mesh, Vec3 halfExtents, const UvRect& backFace, const UvRect& otherFaces,
            const Transform& placement) {
  for (const BoxFace& face : boxFaces) {
    const Vec3 centre = Multiply(face.normal, halfExtents);
    const Vec3 right = face.right * Extent(face.right, halfExtents);
    const Vec3 down = face.down * Extent(face.down, halfExtents);
    const Surface surface = [=](float s, float t) {
      return SurfacePoint{centre + right * (2 * s - 1) + down * (2 * t - 1), face.normal};
    };
    const bool isBack = face.normal.z > 0;
    AddSurface(mesh, surface, 1, 1, isBack ? backFace : otherFaces, placement);
  }
}

}  // namespace Content
