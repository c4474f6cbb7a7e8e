// The game's Direct3D device, watched: Direct3DCreate9 is redirected so that the
// interface's CreateDevice is, and that one redirects the device's Present. The
// methods are replaced in the method tables the real objects share, so every
// later object of the same kind is watched too, whoever made it.
#define CINTERFACE
#include "Platform/Win32/Patch.h"
#include "Platform/Win32/WindowsAutomation.h"

#include <d3d9.h>

namespace Automation {
namespace {

using CreateFunction = IDirect3D9*(WINAPI*)(UINT);
using CreateDeviceMethod = decltype(IDirect3D9Vtbl::CreateDevice);
using PresentMethod = decltype(IDirect3DDevice9Vtbl::Present);

CreateFunction createDirect3D = nullptr;
CreateDeviceMethod createDevice = nullptr;
PresentMethod present = nullptr;

template <typename Method>
void Replace(const Method& slot, Method replacement, Method& original) {
  void* replaced = ReplacePointer(reinterpret_cast<void**>(const_cast<Method*>(&slot)),
                                  reinterpret_cast<void*>(replacement));
  if (original == nullptr) original = reinterpret_cast<Method>(replaced);
}

// Bytes of one pixel of a 32-bit back buffer, BGRA in memory, as RGBA; the unused
// byte of X8R8G8B8 reads as opaque.
void CopyRow(const BYTE* source, int width, bool hasAlpha, uint8_t* target) {
  for (int x = 0; x < width; ++x, source += 4, target += 4) {
    target[0] = source[2];
    target[1] = source[1];
    target[2] = source[0];
    target[3] = hasAlpha ? source[3] : 255;
  }
}

// The back buffer through a surface in system memory, the one kind the device
// copies a render target into (GetRenderTargetData).
bool ReadBackBuffer(IDirect3DDevice9* device, Image& image) {
  IDirect3DSurface9* backBuffer = nullptr;
  if (FAILED(device->lpVtbl->GetBackBuffer(device, 0, 0, D3DBACKBUFFER_TYPE_MONO, &backBuffer)))
    return false;
  D3DSURFACE_DESC description = {};
  IDirect3DSurface9* copy = nullptr;
  bool read = false;
  if (SUCCEEDED(backBuffer->lpVtbl->GetDesc(backBuffer, &description)) &&
      (description.Format == D3DFMT_X8R8G8B8 || description.Format == D3DFMT_A8R8G8B8) &&
      SUCCEEDED(device->lpVtbl->CreateOffscreenPlainSurface(device, description.Width,
                                                            description.Height, description.Format,
                                                            D3DPOOL_SYSTEMMEM, &copy, nullptr)) &&
      SUCCEEDED(device->lpVtbl->GetRenderTargetData(device, backBuffer, copy))) {
    D3DLOCKED_RECT locked = {};
    if (SUCCEEDED(copy->lpVtbl->LockRect(copy, &locked, nullptr, D3DLOCK_READONLY))) {
      image.width = int(description.Width);
      image.height = int(description.Height);
      image.rgba.resize(size_t(image.width) * size_t(image.height) * 4);
      for (int y = 0; y < image.height; ++y) {
        CopyRow(static_cast<const BYTE*>(locked.pBits) + size_t(y) * size_t(locked.Pitch),
                image.width, description.Format == D3DFMT_A8R8G8B8,
                &image.rgba[size_t(y) * size_t(image.width) * 4]);
      }
      copy->lpVtbl->UnlockRect(copy);
      read = true;
    }
  }
  if (copy) copy->lpVtbl->Release(copy);
  backBuffer->lpVtbl->Release(backBuffer);
  return read;
}

HRESULT STDMETHODCALLTYPE WatchedPresent(IDirect3DDevice9* device, const RECT* source,
                                         const RECT* destination, HWND window,
                                         const RGNDATA* dirty) {
  BeforePresent([device](Image& image) { return ReadBackBuffer(device, image); });
  const HRESULT result = present(device, source, destination, window, dirty);
  AfterPresent();
  return result;
}

HRESULT STDMETHODCALLTYPE WatchedCreateDevice(IDirect3D9* direct3d, UINT adapter, D3DDEVTYPE type,
                                              HWND focusWindow, DWORD flags,
                                              D3DPRESENT_PARAMETERS* parameters,
                                              IDirect3DDevice9** device) {
  const HRESULT result =
      createDevice(direct3d, adapter, type, focusWindow, flags, parameters, device);
  if (FAILED(result) || device == nullptr || *device == nullptr) return result;
  Replace((*device)->lpVtbl->Present, &WatchedPresent, present);
  const HWND window =
      parameters && parameters->hDeviceWindow ? parameters->hDeviceWindow : focusWindow;
  OnDeviceCreated(window);
  return result;
}

IDirect3D9* WINAPI WatchedDirect3DCreate9(UINT version) {
  IDirect3D9* direct3d = createDirect3D(version);
  if (direct3d != nullptr)
    Replace(direct3d->lpVtbl->CreateDevice, &WatchedCreateDevice, createDevice);
  return direct3d;
}

}  // namespace

bool WatchDevices() {
  return Redirect("d3d9.dll", "Direct3DCreate9", reinterpret_cast<void*>(&WatchedDirect3DCreate9),
                  reinterpret_cast<void**>(&createDirect3D));
}

}  // namespace Automation
