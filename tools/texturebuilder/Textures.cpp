/*
 * Lists the textures to build, pairing each file name with a function that paints and encodes it.
 * Building the list paints nothing; the work happens when a product's function is called. The
 * helpers differ in the mip kind they choose, which must suit the contents.
 */
#include "Textures.h"

#include "Bricks.h"
#include "CharacterTexture.h"
#include "Dds.h"
#include "Logo.h"

namespace Content {

namespace {

Product ColorTexture(const char* fileName, Image (*paint)()) {
  // The painter is captured by value, because the function outlives this call.
  return {fileName, [paint] { return EncodeDds(paint(), MipKind::Color); }};
}

Product NormalTexture(const char* fileName, Image (*paint)()) {
  // Averaging these as colours would leave shortened normals in the smaller levels.
  return {fileName, [paint] { return EncodeDds(paint(), MipKind::NormalMap); }};
}

Product BrickTexture(const char* fileName, BrickColor color, bool active) {
  // Brick painters take a colour, so they need their own capture.
  return {fileName, [color, active] {
            return EncodeDds(active ? PaintActiveBrickFloor(color) : PaintBrickFloor(color),
                             MipKind::Color);
          }};
}

}  // namespace

std::vector<Product> TextureProducts() {
  return {
      BrickTexture("redBrick.dds", BrickColor::Red, false),
      BrickTexture("redBrickActive.dds", BrickColor::Red, true),
      BrickTexture("greenBrick.dds", BrickColor::Green, false),
      BrickTexture("greenBrickActive.dds", BrickColor::Green, true),
      BrickTexture("greyBrick.dds", BrickColor::Grey, false),
      BrickTexture("greyBrickActive.dds", BrickColor::Grey, true),
      NormalTexture("brickNormal.dds", PaintBrickNormalMap),
      ColorTexture("character.dds", PaintCharacterAtlas),
      NormalTexture("characterNormal.dds", PaintCharacterNormalMap),
      ColorTexture("logo.dds", PaintLogo),
  };
}

}  // namespace Content
