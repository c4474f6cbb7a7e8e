#pragma once
// Building blocks of the meshes: a parametric surface sampled on a grid, and the solids made
// from such surfaces. Every surface is parametrised so that s grows to the right and t grows
// downwards as seen from outside; its triangles then come out clockwise from outside.

#include "CharacterAtlas.h"
#include "Mesh.h"

#include <functional>

namespace Content {

struct SurfacePoint {
  Vec3 position;
  Vec3 normal;
};

using Surface = std::function<SurfacePoint(float s, float t)>;

// Samples the surface on (columns + 1) x (rows + 1) vertices with texture coordinates spread over
// `uv`, places it and appends its triangles; triangles that collapse (at a pole) are left out.
void AddSurface(Mesh& mesh, const Surface& surface, int columns, int rows, const UvRect& uv,
                const Transform& placement);

struct Detail {
  int columns;  // around the part
  int rows;     // from top to bottom
};

// Solids centred on the origin with their axis along y, then placed.
void AddCapsule(Mesh& mesh, float radius, float cylinderLength, Detail detail, const UvRect& uv,
                const Transform& placement);
void AddSphere(Mesh& mesh, float radius, Detail detail, const UvRect& uv,
               const Transform& placement);
// A closed cylinder: side and both caps, with sharp edges between them.
void AddCylinder(Mesh& mesh, float radius, float length, int columns, const UvRect& uv,
                 const Transform& placement);
// A box with flat faces; `backFace` paints the +z face (the one the player sees from behind).
void AddBox(Mesh& mesh, Vec3 halfExtents, const UvRect& backFace, const UvRect& otherFaces,
            const Transform& placement);

}  // namespace Content
