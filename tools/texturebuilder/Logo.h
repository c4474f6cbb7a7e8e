#pragma once
// The game's logo: the name in gold letters with a dark outline and a soft shadow over a sword,
// on a transparent background, 256 x 192.

#include "Image.h"

namespace Content {

constexpr int logoWidth = 256, logoHeight = 192;

Image PaintLogo();

}  // namespace Content
