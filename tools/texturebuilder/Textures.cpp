/*
 * Pairs each output file name with a callback that paints its image and encodes it as DDS.
 * Building the list paints nothing; the work happens when a product's callback runs.
 */
#include "Textures.h"

#include "Bricks.h"
#include "CharacterTexture.h"
#include "Dds.h"
#include "Logo.h"

namespace Content {

namespace {

// The callback holds its own copies of the function pointer and the kind, so it can run after this
// function has returned.
Product PaintedTexture(const char* fileName, Image (*paint)(), TextureKind kind) {
  return {fileName, [paint, kind] { return EncodeDds(paint(), kind); }};
}

Product BrickTexture(const char* fileName, BrickColor color, bool active) {
  return {fileName, [color, active] {
            return EncodeDds(active ? PaintActiveBrickFloor(color) : PaintBrickFloor(color),
                             TextureKind::OpaqueColor);
          }};
}

}  // namespace

// The kind must fit what the painter returns: a normal map listed as colour would be averaged
// without being made unit length again.
std::vector<Product> TextureProducts() {
  return {
      BrickTexture("redBrick.dds", BrickColor::Red, false),
      BrickTexture("redBrickActive.dds", BrickColor::Red, true),
      BrickTexture("greenBrick.dds", BrickColor::Green, false),
      BrickTexture("greenBrickActive.dds", BrickColor::Green, true),
      BrickTexture("greyBrick.dds", BrickColor::Grey, false),
      BrickTexture("greyBrickActive.dds", BrickColor::Grey, true),
      PaintedTexture("brickNormal.dds", PaintBrickNormalMap, TextureKind::NormalMap),
      PaintedTexture("character.dds", PaintCharacterAtlas, TextureKind::OpaqueColor),
      PaintedTexture("characterNormal.dds", PaintCharacterNormalMap, TextureKind::NormalMap),
      PaintedTexture("logo.dds", PaintLogo, TextureKind::ColorWithAlpha),
  };
}

}  // namespace Content
