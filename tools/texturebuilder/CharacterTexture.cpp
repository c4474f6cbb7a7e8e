#include "CharacterTexture.h"

namespace Content {
Image PaintCharacterAtlas() { return Image(512, 512, {0.5f, 0.5f, 0.5f, 1}); }
Image PaintCharacterNormalMap() { return Image(512, 512, {0.5f, 0.5f, 1, 1}); }
}  // namespace Content
