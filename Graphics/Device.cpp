/*
 * Brings up and tears down Direct3D for the whole program. Initialize goes from the interface to
 * the device and then to the device's sampler state, and publishes the window only once the device
 * exists. ShutDown goes the other way and also cleans up after a failed device creation.
 */
#include "Graphics/Device.h"

#include "Engine/Time.h"
#include "UserSettings/UserSettings.h"

namespace Graphics {

IDirect3D9* direct3dInterface = nullptr;
IDirect3DDevice9* device = nullptr;
HWND renderingWindow = nullptr;

namespace {

// One back buffer of the settings' size, a 16-bit depth buffer, no multisampling.
D3DPRESENT_PARAMETERS PresentationParameters(HWND window) {
  D3DPRESENT_PARAMETERS parameters{};
  parameters.BackBufferWidth = UserSettings::GetWidth();
  parameters.BackBufferHeight = UserSettings::GetHeight();
  parameters.BackBufferFormat = D3DFMT_X8R8G8B8;
  parameters.BackBufferCount = 1;
  parameters.MultiSampleType = D3DMULTISAMPLE_NONE;
  parameters.MultiSampleQuality = 0;
  // With this swap effect the back buffer's contents are undefined after presenting, so each frame
  // has to be drawn in full.
  parameters.SwapEffect = D3DSWAPEFFECT_DISCARD;
  parameters.hDeviceWindow = window;
  parameters.Windowed = UserSettings::IsFullScreenModeEnabled() ? FALSE : TRUE;
  // The device creates and binds the depth buffer itself, so there is no separate surface to
  // release.
  parameters.EnableAutoDepthStencil = TRUE;
  parameters.AutoDepthStencilFormat = D3DFMT_D16;
  parameters.Flags = 0;
  parameters.FullScreen_RefreshRateInHz = 0;
  parameters.PresentationInterval = D3DPRESENT_INTERVAL_DEFAULT;
  return parameters;
}

void SetLinearFiltering() {
  for (DWORD stage = 0; stage < 8; ++stage) {
    device->SetSamplerState(stage, D3DSAMP_MINFILTER, D3DTEXF_LINEAR);
    device->SetSamplerState(stage, D3DSAMP_MAGFILTER, D3DTEXF_LINEAR);
    device->SetSamplerState(stage, D3DSAMP_MIPFILTER, D3DTEXF_LINEAR);
  }
}

}  // namespace

bool Initialize(HWND window) {
  Time::Initialize();
  direct3dInterface = Direct3DCreate9(D3D_SDK_VERSION);
  if (direct3dInterface == nullptr) {
    MessageBoxA(window, "DirectX failed to create a Direct3D9 interface", "No D3D9 Interface",
                MB_OK | MB_ICONERROR);
    return false;
  }
  D3DPRESENT_PARAMETERS parameters = PresentationParameters(window);
  // There is no fallback to software vertex processing: an adapter that refuses this mode ends
  // start-up. BufferUsage therefore adds no software flag for this device.
  const HRESULT result =
      direct3dInterface->CreateDevice(D3DADAPTER_DEFAULT, D3DDEVTYPE_HAL, window,
                                      D3DCREATE_HARDWARE_VERTEXPROCESSING, &parameters, &device);
  if (FAILED(result)) {
    MessageBoxA(window, "DirectX failed to create a Direct3D9 device", "No D3D9 Device",
                MB_OK | MB_ICONERROR);
    // Cleared first so that ShutDown releases only the interface.
    device = nullptr;
    ShutDown();
    return false;
  }
  renderingWindow = window;
  SetLinearFiltering();
  return true;
}

bool ShutDown() {
  // The device goes before the interface that created it. Both pointers are nulled, so a repeated
  // call releases nothing twice.
  if (direct3dInterface != nullptr) {
    if (device != nullptr) {
      device->Release();
      device = nullptr;
    }
    direct3dInterface->Release();
    direct3dInterface = nullptr;
  }
  renderingWindow = nullptr;
  return true;
}

}  // namespace Graphics
