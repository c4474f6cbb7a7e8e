// The usage of a buffer on a device: software processing is added exactly when
// the device was created to process vertices in software.
#pragma once

#include "Platform/Direct3D9.h"

namespace Graphics {

inline DWORD BufferUsage(const D3DDEVICE_CREATION_PARAMETERS& parameters, DWORD usage) {
  const DWORD vertexProcessingMask = 0xE0;
  const bool software = (parameters.BehaviorFlags & vertexProcessingMask) ==
                        static_cast<DWORD>(D3DCREATE_SOFTWARE_VERTEXPROCESSING);
  return software ? usage | D3DUSAGE_SOFTWAREPROCESSING : usage;
}

}  // namespace Graphics
