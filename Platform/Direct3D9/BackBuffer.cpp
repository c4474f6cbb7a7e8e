#include "Platform/BackBuffer.h"

#include "Platform/Direct3D9/Objects.h"

namespace Platform {

bool ReadBackBuffer(IDirect3DDevice9* device, Automation::Image& image) {
  auto* ours = dynamic_cast<D3dGl::Device*>(device);
  return ours != nullptr && ours->ReadBackBuffer(image);
}

bool SaveBackBufferPng(IDirect3DDevice9* device, const char* path) {
  Automation::Image image;
  return ReadBackBuffer(device, image) && Automation::SavePng(image, path);
}

void SetGlStateFilteringEnabled(bool enabled) { D3dGl::GlStateCache::SetFilteringEnabled(enabled); }

}  // namespace Platform
