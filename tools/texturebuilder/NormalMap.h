#pragma once
// Normal maps from height fields, in the convention shared with the game's shaders: u right, v
// down; a texel (r, g, b) decodes to t = rgb * 2 - 1 and the surface normal is
// normalize(t.x * T + t.y * B + t.z * N) with T, B, N the mesh's tangent, binormal and normal.

#include "Image.h"

namespace Content {

// n = normalize(-dh/du, -dh/dv, 1) with the slopes in height units per texel times `strength`,
// stored as rgb = n * 0.5 + 0.5. `wraps` makes the slopes at the borders read across the
// opposite border, for textures that tile.
Image NormalMapFromHeight(const HeightField& height, float strength, bool wraps);

}  // namespace Content
