#pragma once
// The character's texture atlas and its normal map, painted rectangle by rectangle as the
// atlas layout shared with the mesh builder describes.

#include "Image.h"

namespace Content {

Image PaintCharacterAtlas();
Image PaintCharacterNormalMap();

}  // namespace Content
