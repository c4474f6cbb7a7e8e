// Mesh files in memory: the checks the loader makes before and after its
// buffers are filled, with no device.
#include "Graphics/Mesh.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  Graphics::FindMeshFileFault(data, size);
  return 0;
}
