// Mesh files through the mesh loader, then drawn as an actor of the scene.
#include "fuzz/FuzzSupport.h"

void Fuzz::Prepare() { StartGraphics(); }

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  Fuzz::WriteInput("input.mesh.bin", data, size);
  Fuzz::LoadAndDrawScene("data/greyBrick.material", "input.mesh.bin");
  Fuzz::ForgetMessageBoxes();
  return 0;
}
