// Material files, text or precompiled, through the material loader, then drawn
// as an actor of the scene.
#include "fuzz/FuzzSupport.h"

void Fuzz::Prepare() { StartGraphics(); }

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  Fuzz::WriteInput("input.material", data, size);
  Fuzz::LoadAndDrawScene("input.material", "data/plane.mesh.bin");
  Fuzz::ForgetMessageBoxes();
  return 0;
}
