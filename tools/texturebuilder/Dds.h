#pragma once
// DDS files as the game ships them: block-compressed with a full mip chain down to 1 x 1, the
// formats every Direct3D 9 device samples natively, a quarter (DXT5) or an eighth (DXT1) of the
// size of 32-bit texels.

#include "ByteWriter.h"
#include "Image.h"

namespace Content {

// What a texture holds decides its mip averaging and its block format:
//  - Opaque colour: DXT1, 4 bits a texel.
//  - Colour with alpha: DXT5, its alpha in a block of its own; texels are averaged weighted by
//    alpha, so that transparent texels do not darken the edges of what is drawn.
//  - Normal map: directions averaged and made unit length again, then stored as DXT5 with x in
//    alpha and y in green (red is 1, blue 0). Alpha has its own 8-bit end points and green the
//    colour block's finest channel, so both components keep their precision; the shader makes z
//    from them (z = sqrt(1 - x * x - y * y), the normals lean out of the surface).
enum class TextureKind { OpaqueColor, ColorWithAlpha, NormalMap };

// Number of levels in a full chain: down to 1 x 1.
int MipLevelCount(int width, int height);
Image HalveImage(const Image& image, TextureKind kind);
// The texel a normal map stores for a direction (r, g, b) = direction * 0.5 + 0.5.
Color NormalMapTexel(Color direction);
Bytes EncodeDds(const Image& image, TextureKind kind);

}  // namespace Content
