#include "Mesh.h"
#include "Surfaces.h"

namespace Content {

// One floor tile: 5 x 5 units in the x-z plane at y = 0, centred on the origin, facing up. The
// top of the texture lies towards +z, away from the camera, so the floor reads upright.
Mesh BuildPlaneMesh() {
  constexpr float halfSide = 2.5f;
  constexpr int quadsPerSide = 4;
  const Surface floor = [](float s, float t) {
    return SurfacePoint{{-halfSide + 2 * halfSide * s, 0, halfSide - 2 * halfSide * t}, {0, 1, 0}};
  };
  Mesh mesh;
  AddSurface(mesh, floor, quadsPerSide, quadsPerSide, UvRect{0, 0, 1, 1}, Transform{});
  ComputeTangentFrames(mesh);
  return mesh;
}

}  // namespace Content
