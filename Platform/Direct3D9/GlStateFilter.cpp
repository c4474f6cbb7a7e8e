/*
 * Connects the platform's frame counts and filtering switch to the Direct3D device behind the
 * interface; for a null or foreign device the counts are zero and the switch does nothing.
 */
#include "Platform/GlStateFilter.h"

#include "Platform/Direct3D9/Device.h"

namespace Platform {

GlCounts LastFrameGlCounts(IDirect3DDevice9* device) {
  auto* ours = Direct3D9::AsOurs<Direct3D9::Device>(device);
  return ours ? ours->LastFrameGlCounts() : GlCounts{};
}

void SetGlStateFilteringEnabled(IDirect3DDevice9* device, bool enabled) {
  if (auto* ours = Direct3D9::AsOurs<Direct3D9::Device>(device))
    ours->Gl().SetFilteringEnabled(enabled);
}

void SetGlStateFilteringForNewDevices(bool enabled) {
  Direct3D9::Device::SetGlStateFilteringForNewDevices(enabled);
}

}  // namespace Platform
