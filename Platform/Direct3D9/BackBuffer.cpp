/*
 * Forwards back-buffer reads and the retrace-wait switch to the Direct3D 9 device; a device AsOurs
 * does not recognise yields false.
 */
#include "Platform/BackBuffer.h"

#include "Platform/Direct3D9/Device.h"

namespace Platform {

bool ReadBackBuffer(IDirect3DDevice9* device, Automation::Image& image) {
  auto* ours = Direct3D9::AsOurs<Direct3D9::Device>(device);
  return ours != nullptr && ours->ReadBackBuffer(image);
}

void SetRetraceWaitEnabled(bool enabled) { Direct3D9::Device::SetRetraceWaitEnabled(enabled); }

}  // namespace Platform
