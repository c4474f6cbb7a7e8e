// The real API's back buffer, copied into system memory (an X8R8G8B8 surface, bytes blue,
// green, red, unused) and read there.
#include "tests/Platform/Win32/Conformance.h"

namespace Conformance {

bool ReadPixel(IDirect3DDevice9* device, int x, int y, uint8_t rgb[3]) {
  IDirect3DSurface9* target = nullptr;
  IDirect3DSurface9* copy = nullptr;
  bool read = false;
  D3DSURFACE_DESC description{};
  D3DLOCKED_RECT locked{};
  if (SUCCEEDED(device->GetRenderTarget(0, &target)) && SUCCEEDED(target->GetDesc(&description)) &&
      SUCCEEDED(device->CreateOffscreenPlainSurface(description.Width, description.Height,
                                                    description.Format, D3DPOOL_SYSTEMMEM, &copy,
                                                    nullptr)) &&
      SUCCEEDED(device->GetRenderTargetData(target, copy)) &&
      SUCCEEDED(copy->LockRect(&locked, nullptr, D3DLOCK_READONLY))) {
    const uint8_t* pixel = static_cast<const uint8_t*>(locked.pBits) + y * locked.Pitch + x * 4;
    rgb[0] = pixel[2];
    rgb[1] = pixel[1];
    rgb[2] = pixel[0];
    copy->UnlockRect();
    read = true;
  }
  if (copy) copy->Release();
  if (target) target->Release();
  return read;
}

}  // namespace Conformance
