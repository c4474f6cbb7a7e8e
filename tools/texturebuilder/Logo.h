#pragma once
// The game's logo: the name in gold letters with a dark outline and a soft shadow over a sword,
// on a transparent background. The drawing is 256 x 192; the texture is 256 x 256, the rows
// below the drawing transparent. Textures are made in sizes that are powers of two, which the
// game's texture loading keeps as they are (any other size it rounds up and stretches the image
// to), and the sprite takes its size from the texture: so it shows the drawing at its own size.

#include "Image.h"

namespace Content {

constexpr int logoWidth = 256, logoHeight = 192, logoTextureHeight = 256;

Image PaintLogo();

}  // namespace Content
