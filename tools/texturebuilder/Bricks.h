#pragma once
// The brick floors of the level's tiles: running-bond bricks that tile seamlessly, in three
// colours, each with a glowing second look for when the tile's effect is on, and one normal map
// shared by all of them (they share the brick layout).

#include "Image.h"

namespace Content {

enum class BrickColor { Red, Green, Grey };

constexpr int brickTextureSize = 512;

Image PaintBrickFloor(BrickColor color);
// Same bricks, lit up: arrows pointing to +z (the top of the texture) on green, waves on red,
// a ring rune on grey.
Image PaintActiveBrickFloor(BrickColor color);
Image PaintBrickNormalMap();

}  // namespace Content
