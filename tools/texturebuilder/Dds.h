#pragma once
// DDS files as the game loads them: uncompressed 32-bit A8R8G8B8 (bytes blue, green, red, alpha)
// with a full mip chain down to 1 x 1.

#include "ByteWriter.h"
#include "Image.h"

namespace Content {

// Colour textures average their texels (weighted by alpha, so transparent texels do not darken
// the edges of what is drawn); normal maps average directions and make them unit length again.
enum class MipKind { Color, NormalMap };

// Number of levels in a full chain: down to 1 x 1.
int MipLevelCount(int width, int height);
Image HalveImage(const Image& image, MipKind kind);
Bytes EncodeDds(const Image& image, MipKind kind);

}  // namespace Content
