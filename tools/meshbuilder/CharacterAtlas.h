#pragma once
// Where each part of the character finds its paint in the character's texture atlas. Shared by
// the mesh builder (which maps every part's surface onto its rectangle) and the texture builder
// (which paints each rectangle), so the two cannot drift apart.
//
// Every part is laid out the same way inside its rectangle: u runs once around the part, with
// the back (+z) at the left and right edges and the front (-z, where the character looks) in the
// middle; v runs from the top of the part (0) to its bottom (1). Boxes map each face whole.

namespace Content {

struct UvRect {
  float u0, v0, u1, v1;
};

enum class AtlasRegion {
  Helmet,
  Suit,
  Trousers,
  Boot,
  Glove,
  PackBack,
  PackSide,
  Bedroll,
  Lamp,
  Shell,
  Metal
};

constexpr int characterAtlasSize = 512;

// Rectangles in atlas pixels (left, top, right, bottom) on a 512 x 512 atlas.
constexpr int atlasPixels[][4] = {
    {0, 0, 256, 128},      // Helmet
    {256, 0, 512, 128},    // Suit
    {0, 128, 256, 256},    // Trousers, sleeves and neck
    {256, 128, 384, 256},  // Boot, belt
    {384, 128, 512, 256},  // Glove
    {0, 256, 256, 512},    // PackBack: the backpack's face seen by the player
    {256, 256, 384, 384},  // PackSide
    {384, 256, 512, 320},  // Bedroll
    {384, 320, 512, 384},  // Lamp
    {256, 384, 384, 512},  // Shell: pads and pods in the helmet's colour
    {384, 384, 512, 512},  // Metal
};

// A margin of a few texels keeps filtering from reaching into the neighbouring rectangle.
constexpr float atlasMarginPixels = 3;

inline UvRect AtlasRect(AtlasRegion region) {
  const int* pixels = atlasPixels[static_cast<int>(region)];
  const float size = characterAtlasSize;
  return {(pixels[0] + atlasMarginPixels) / size, (pixels[1] + atlasMarginPixels) / size,
          (pixels[2] - atlasMarginPixels) / size, (pixels[3] - atlasMarginPixels) / size};
}

}  // namespace Content
