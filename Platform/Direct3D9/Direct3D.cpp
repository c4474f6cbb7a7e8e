// The Direct3D interface: the factory of the one kind of device we offer, a
// hardware device drawing with OpenGL ES 3.0 into a window.
#include "Platform/Direct3D9/Device.h"
#include "Platform/Direct3D9/Log.h"
#include "Platform/Harness/TestSeamHooks.h"

namespace Direct3D9 {
namespace {

// The three flags are separate bits (0x20, 0x40 and 0x80), so the mask is 0xE0.
constexpr DWORD kVertexProcessingMask = D3DCREATE_SOFTWARE_VERTEXPROCESSING |
                                        D3DCREATE_HARDWARE_VERTEXPROCESSING |
                                        D3DCREATE_MIXED_VERTEXPROCESSING;

// True when exactly one of the three bits is set: 0x40 passes, while 0x60 (two modes) and 0 (none)
// equal no single flag. Bits outside the mask are ignored, so 0x50 passes as 0x40.
bool IsOneVertexProcessingMode(DWORD flags) {
  const DWORD mode = flags & kVertexProcessingMask;
  return mode == D3DCREATE_SOFTWARE_VERTEXPROCESSING ||
         mode == D3DCREATE_HARDWARE_VERTEXPROCESSING || mode == D3DCREATE_MIXED_VERTEXPROCESSING;
}

// The real API documents DEFAULT, ONE and IMMEDIATE for a window and reports
// those alone in its caps (PresentationIntervals is IMMEDIATE | ONE); Wine takes
// TWO to FOUR as well, the documentation holds.
bool IsPresentationIntervalOffered(UINT interval) {
  // The accepted values are 0, 1 and 0x80000000, so they are compared one by one and not as a
  // range.
  return interval == UINT(D3DPRESENT_INTERVAL_DEFAULT) || interval == D3DPRESENT_INTERVAL_ONE ||
         interval == UINT(D3DPRESENT_INTERVAL_IMMEDIATE);
}

bool IsBackBufferFormatKnown(D3DFORMAT format) {
  return format == D3DFMT_X8R8G8B8 || format == D3DFMT_A8R8G8B8 || format == D3DFMT_UNKNOWN;
}

// The object starts with one reference, which belongs to the caller of Direct3DCreate9. The
// destructor is private, so it can only end through Release.
class Direct3D final : public IDirect3D9 {
 public:
  Direct3D() { RegisterLabel(this, "d3d"); }

  ULONG AddRef() override {
    Log("AddRef", Ref{this});
    return ++references_;
  }

  ULONG Release() override {
    // Logged before the count drops, while the object and its label still exist.
    Log("Release", Ref{this});
    if (--references_ > 0) return references_;
    delete this;
    return 0;
  }

  HRESULT CreateDevice(UINT adapter, D3DDEVTYPE deviceType, HWND focusWindow, DWORD behaviorFlags,
                       D3DPRESENT_PARAMETERS* parameters, IDirect3DDevice9** device) override {
    constexpr const char* call = "CreateDevice";
    Log(call, adapter, deviceType, focusWindow ? "window" : "null", behaviorFlags);
    if (TestSeam::ShouldFail(FailableCall::CreateDevice))
      return Refuse(call, Refusal::ForcedByTestSeam, D3DERR_NOTAVAILABLE);
    // Up to the adapter check a refusal leaves `*device` unwritten; the later ones leave it null.
    if (parameters == nullptr || device == nullptr) return Refuse(call, Refusal::NullArgument);
    if (adapter != D3DADAPTER_DEFAULT) return Refuse(call, Refusal::NotDefaultAdapter);
    *device = nullptr;
    if (deviceType != D3DDEVTYPE_HAL)
      return Refuse(call, Refusal::NotHalDevice, D3DERR_NOTAVAILABLE);
    if (parameters->MultiSampleType != D3DMULTISAMPLE_NONE)
      return Refuse(call, Refusal::Multisampling, D3DERR_NOTAVAILABLE);
    // The device window wins over the focus window, which serves only as a fallback; the call is
    // refused when both are null.
    const HWND window = parameters->hDeviceWindow ? parameters->hDeviceWindow : focusWindow;
    if (window == nullptr) return Refuse(call, Refusal::NoWindow);
    if (!IsOneVertexProcessingMode(behaviorFlags))
      return Refuse(call, Refusal::NotOneVertexProcessingMode);
    if (!IsBackBufferFormatKnown(parameters->BackBufferFormat))
      return Refuse(call, Refusal::BackBufferFormat);
    if (!IsPresentationIntervalOffered(parameters->PresentationInterval))
      return Refuse(call, Refusal::PresentationInterval);
    // The depth format matters only when an automatic depth buffer is asked for; otherwise it is
    // ignored.
    if (parameters->EnableAutoDepthStencil && parameters->AutoDepthStencilFormat != D3DFMT_D16)
      return Refuse(call, Refusal::DepthFormat);
    const D3DDEVICE_CREATION_PARAMETERS creation{adapter, deviceType, focusWindow, behaviorFlags};
    Device* created = nullptr;
    // The device goes into a local first, so the caller's pointer stays null if creation fails,
    // whatever was left in `created`.
    const HRESULT result = Device::Create(window, *parameters, creation, &created);
    if (SUCCEEDED(result)) *device = created;
    return result;
  }

 private:
  ~Direct3D() override { ForgetLabel(this); }
  ULONG references_ = 1;
};

}  // namespace
}  // namespace Direct3D9

IDirect3D9* WINAPI Direct3DCreate9(UINT sdkVersion) {
  constexpr const char* call = "Direct3DCreate9";
  Direct3D9::Log(call, sdkVersion);
  // The result is a bare pointer, so null is the only way to report failure. The version is
  // checked before video is started, so a mismatched caller does not start it.
  if (TestSeam::ShouldFail(FailableCall::Direct3DCreate9) || sdkVersion != D3D_SDK_VERSION)
    return nullptr;
  // Windows are SDL windows with GL surfaces: without video there is no device.
  if (!Platform::InitializeVideo()) return nullptr;
  return new Direct3D9::Direct3D();
}
