// Texture files (DDS, PNG, JPEG, TGA, BMP) through the texture loader: as the
// logo sprite's texture, whose size places the sprite, and drawn alone.
#include "fuzz/FuzzSupport.h"

void Fuzz::Prepare() { StartGraphics(); }

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  Fuzz::WriteInput("input.texture", data, size);
  Fuzz::LoadAndDrawScene(nullptr, nullptr, "input.texture");
  Fuzz::ForgetMessageBoxes();
  return 0;
}
