// The device's life: creation on a window's GL context, the back buffer, Clear,
// scenes, Present and reading the back buffer back.
#include "Platform/Direct3D9/Device.h"
#include "Platform/Direct3D9/Log.h"
#include "Platform/Harness/AutomationImage.h"
#include "Platform/Harness/TestSeamHooks.h"

#include <SDL.h>

#include <algorithm>
#include <cstring>

namespace Direct3D9 {

namespace {

// Every device call works on the GL context made current when the device was
// created; a second live device would take that context away from the first, so
// it is refused until the first has gone.
bool aDeviceIsLive = false;

bool retraceWaitEnabled = true;
bool glStateFilteringForNewDevices = true;

// DEFAULT and ONE wait for the retrace on the real API; IMMEDIATE does not
// (CreateDevice refuses every other interval).
bool WaitsForRetrace(UINT interval) {
  return retraceWaitEnabled && interval != UINT(D3DPRESENT_INTERVAL_IMMEDIATE);
}

bool HasExtension(const char* wanted) {
  GLint extensionCount = 0;
  glGetIntegerv(GL_NUM_EXTENSIONS, &extensionCount);
  for (GLint i = 0; i < extensionCount; ++i) {
    const char* name = reinterpret_cast<const char*>(glGetStringi(GL_EXTENSIONS, GLuint(i)));
    if (name != nullptr && std::strcmp(name, wanted) == 0) return true;
  }
  return false;
}

// The largest texture, and the compressed formats the context samples as
// Direct3D does (the sRGB variants would decode colours differently).
TextureSupport QueryTextureSupport() {
  TextureSupport support;
  GLint maxSize = 0;
  glGetIntegerv(GL_MAX_TEXTURE_SIZE, &maxSize);
  support.maxSize = uint32_t(maxSize > 0 ? maxSize : 0);
  // A WebGL 2 page names its extension so (Chromium has it).
  const bool s3tc = HasExtension("GL_EXT_texture_compression_s3tc") ||
                    HasExtension("GL_WEBGL_compressed_texture_s3tc");
  support.dxt1 = s3tc || HasExtension("GL_EXT_texture_compression_dxt1");
  support.dxt3 = s3tc || HasExtension("GL_ANGLE_texture_compression_dxt3");
  support.dxt5 = s3tc || HasExtension("GL_ANGLE_texture_compression_dxt5");
  return support;
}

// Border addressing is core from OpenGL ES 3.2 on; mirroring once and anisotropy are
// extensions in every version.
SamplerSupport QuerySamplerSupport() {
  SamplerSupport support;
  GLint major = 0, minor = 0;
  glGetIntegerv(GL_MAJOR_VERSION, &major);
  glGetIntegerv(GL_MINOR_VERSION, &minor);
  support.borderClamp = major > 3 || (major == 3 && minor >= 2) ||
                        HasExtension("GL_EXT_texture_border_clamp") ||
                        HasExtension("GL_OES_texture_border_clamp");
  support.mirrorOnce = HasExtension("GL_EXT_texture_mirror_clamp_to_edge");
  if (HasExtension("GL_EXT_texture_filter_anisotropic")) {
    GLfloat largest = 1;
    glGetFloatv(kGlMaxTextureMaxAnisotropy, &largest);
    support.maxAnisotropy = largest >= 1 ? GLint(largest) : 1;
  }
  return support;
}

}  // namespace

Device::Device(HWND window, const D3DPRESENT_PARAMETERS& parameters,
               const D3DDEVICE_CREATION_PARAMETERS& creation)
    : window_(window), presentation_(parameters), creation_(creation) {
  RegisterLabel(this, "device");
  gl_.SetFilteringEnabled(glStateFilteringForNewDevices);
}

Device::~Device() {
  DestroyContext();
  ForgetLabel(this);
}

HRESULT Device::Create(HWND window, const D3DPRESENT_PARAMETERS& parameters,
                       const D3DDEVICE_CREATION_PARAMETERS& creation, Device** device) {
  constexpr const char* call = "CreateDevice";
  SDL_Window* sdlWindow = Platform::SdlWindowOf(window);
  if (sdlWindow == nullptr) return Refuse(call, Refusal::ForeignWindow);
  if (aDeviceIsLive) return Refuse(call, Refusal::AnotherDeviceAlive, D3DERR_NOTAVAILABLE);
  D3DPRESENT_PARAMETERS presentation = parameters;
  if (presentation.BackBufferWidth == 0 || presentation.BackBufferHeight == 0) {
    // As on Direct3D: a zero size means the window's client size.
    int width = 0, height = 0;
    SDL_GetWindowSize(sdlWindow, &width, &height);
    if (presentation.BackBufferWidth == 0) presentation.BackBufferWidth = UINT(width);
    if (presentation.BackBufferHeight == 0) presentation.BackBufferHeight = UINT(height);
  }
  auto* created = new Device(window, presentation, creation);
  const HRESULT result = created->CreateContext(sdlWindow);
  if (FAILED(result)) {
    created->Release();
    return result;
  }
  *device = created;
  return D3D_OK;
}

void Device::SetRetraceWaitEnabled(bool enabled) { retraceWaitEnabled = enabled; }

void Device::SetGlStateFilteringForNewDevices(bool enabled) {
  glStateFilteringForNewDevices = enabled;
}

HRESULT Device::CreateContext(SDL_Window* window) {
  constexpr const char* call = "CreateDevice";
  if (!presentation_.Windowed && SDL_SetWindowFullscreen(window, SDL_WINDOW_FULLSCREEN) != 0)
    return Refuse(call, Refusal::NoFullScreen, D3DERR_NOTAVAILABLE);
  context_ = SDL_GL_CreateContext(window);
  if (context_ == nullptr) return Refuse(call, Refusal::NoGlContext, D3DERR_NOTAVAILABLE);
  GLint major = 0;
  glGetIntegerv(GL_MAJOR_VERSION, &major);
  if (major < 3) {
    DestroyContext();
    return Refuse(call, Refusal::NoGlContext, D3DERR_NOTAVAILABLE);
  }
  headless_ = Platform::IsHeadless();
  textureSupport_ = QueryTextureSupport();
  samplerSupport_ = QuerySamplerSupport();
  if (!headless_)
    frameSwap_ =
        Platform::FrameSwap::Create(window, WaitsForRetrace(presentation_.PresentationInterval));
  if (!CreateBackBuffer()) {
    DestroyContext();
    return Refuse(call, Refusal::NoBackBuffer, D3DERR_OUTOFVIDEOMEMORY);
  }
  gl_.CreateObjects(samplerSupport_);
  // Direct3D's front faces run clockwise on screen; GL draws the picture upside
  // down (BytecodeToGlsl.h), where they run counter-clockwise.
  glFrontFace(GL_CCW);
  SetDefaultStates();
  CheckGlErrors(call);
  aDeviceIsLive = true;
  return D3D_OK;
}

// The back buffer: an offscreen framebuffer of exactly the presentation size.
bool Device::CreateBackBuffer() {
  const GLsizei width = GLsizei(presentation_.BackBufferWidth);
  const GLsizei height = GLsizei(presentation_.BackBufferHeight);
  GLint maxSize = 0;
  glGetIntegerv(GL_MAX_RENDERBUFFER_SIZE, &maxSize);
  if (width <= 0 || height <= 0 || width > maxSize || height > maxSize) return false;
  glGenFramebuffers(1, &framebuffer_);
  gl_.BindFramebuffer(GL_FRAMEBUFFER, framebuffer_);
  glGenRenderbuffers(1, &colorBuffer_);
  glBindRenderbuffer(GL_RENDERBUFFER, colorBuffer_);
  glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, width, height);
  glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, colorBuffer_);
  if (presentation_.EnableAutoDepthStencil) {
    glGenRenderbuffers(1, &depthBuffer_);
    glBindRenderbuffer(GL_RENDERBUFFER, depthBuffer_);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT16, width, height);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, depthBuffer_);
  }
  glViewport(0, 0, width, height);
  return glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
}

// Direct3D's documented defaults for the states the layer honours.
void Device::SetDefaultStates() {
  renderStates_[D3DRS_ZENABLE] = presentation_.EnableAutoDepthStencil ? D3DZB_TRUE : D3DZB_FALSE;
  renderStates_[D3DRS_ZWRITEENABLE] = TRUE;
  renderStates_[D3DRS_ZFUNC] = D3DCMP_LESSEQUAL;
  renderStates_[D3DRS_CULLMODE] = D3DCULL_CCW;
  renderStates_[D3DRS_ALPHABLENDENABLE] = FALSE;
  renderStates_[D3DRS_SRCBLEND] = D3DBLEND_ONE;
  renderStates_[D3DRS_DESTBLEND] = D3DBLEND_ZERO;
  renderStates_[D3DRS_BLENDOP] = D3DBLENDOP_ADD;
  renderStates_[D3DRS_BLENDFACTOR] = 0xFFFFFFFF;
  renderStates_[D3DRS_SEPARATEALPHABLENDENABLE] = FALSE;
  renderStates_[D3DRS_SRCBLENDALPHA] = D3DBLEND_ONE;
  renderStates_[D3DRS_DESTBLENDALPHA] = D3DBLEND_ZERO;
  renderStates_[D3DRS_BLENDOPALPHA] = D3DBLENDOP_ADD;
  for (auto& stage : samplerStates_) {
    stage[D3DSAMP_ADDRESSU] = D3DTADDRESS_WRAP;
    stage[D3DSAMP_ADDRESSV] = D3DTADDRESS_WRAP;
    stage[D3DSAMP_MAGFILTER] = D3DTEXF_POINT;
    stage[D3DSAMP_MINFILTER] = D3DTEXF_POINT;
    stage[D3DSAMP_MIPFILTER] = D3DTEXF_NONE;
    stage[D3DSAMP_BORDERCOLOR] = 0;
    stage[D3DSAMP_MIPMAPLODBIAS] = 0;
    stage[D3DSAMP_MAXMIPLEVEL] = 0;
    stage[D3DSAMP_MAXANISOTROPY] = 1;
  }
}

void Device::DestroyContext() {
  if (context_ == nullptr) return;
  shaders_.Clear(true);
  frameSwap_.reset();
  gl_.DeleteObjects();
  glDeleteFramebuffers(1, &framebuffer_);
  glDeleteRenderbuffers(1, &colorBuffer_);
  if (depthBuffer_) glDeleteRenderbuffers(1, &depthBuffer_);
  SDL_GL_DeleteContext(context_);
  context_ = nullptr;
  aDeviceIsLive = false;
}

ULONG Device::AddRef() {
  Log("AddRef", Ref{this});
  return ++references_;
}

ULONG Device::Release() {
  Log("Release", Ref{this});
  if (references_ == 0) return 0;
  if (--references_ > 0) return references_;
  if (IsAlive()) CheckGlErrors("the last work before the device's release");
  DestroyContext();  // the resources still alive own no GL object from now on
  if (children_ == 0) delete this;
  return 0;
}

void Device::ReleaseChild() {
  if (--children_ == 0 && references_ == 0) delete this;
}

HRESULT Device::GetCreationParameters(D3DDEVICE_CREATION_PARAMETERS* parameters) {
  constexpr const char* call = "GetCreationParameters";
  Log(call);
  if (TestSeam::ShouldFail(FailableCall::GetCreationParameters))
    return Refuse(call, Refusal::ForcedByTestSeam);
  if (parameters == nullptr) return Refuse(call, Refusal::NullArgument);
  *parameters = creation_;
  return D3D_OK;
}

HRESULT Device::Clear(DWORD rectCount, const D3DRECT* rects, DWORD flags, D3DCOLOR color, float z,
                      DWORD stencil) {
  constexpr const char* call = "Clear";
  Log(call, rectCount, Ref{rects}, flags, color, z, stencil);
  if (!IsAlive()) return Refuse(call, Refusal::DeviceReleased);
  if ((flags & D3DCLEAR_ZBUFFER) && depthBuffer_ == 0)
    return Refuse(call, Refusal::NoDepthBufferToClear);
  // Documented to fail; Wine clears the rest (tests/Platform/Win32's conformance table).
  if (flags & D3DCLEAR_STENCIL) return Refuse(call, Refusal::NoStencilBufferToClear);
  GLbitfield mask = 0;
  if (flags & D3DCLEAR_TARGET) {
    gl_.ClearColor({float((color >> 16) & 0xFF) / 255.0f, float((color >> 8) & 0xFF) / 255.0f,
                    float(color & 0xFF) / 255.0f, float(color >> 24) / 255.0f});
    mask |= GL_COLOR_BUFFER_BIT;
  }
  if (flags & D3DCLEAR_ZBUFFER) {
    gl_.ClearDepth(z);
    gl_.DepthMask(true);  // Clear ignores D3DRS_ZWRITEENABLE; the next draw restores it
    mask |= GL_DEPTH_BUFFER_BIT;
  }
  // As the real API: no list clears everything whatever the count says, a count of 0
  // clears nothing of a list, and each rectangle is clipped to the target (an inverted one
  // holds nothing).
  if (rects == nullptr) {
    gl_.Clear(mask);
  } else {
    const LONG width = LONG(presentation_.BackBufferWidth);
    const LONG height = LONG(presentation_.BackBufferHeight);
    for (DWORD i = 0; i < rectCount; ++i) {
      const D3DRECT& r = rects[i];  // rows count from the top, as in the upside-down picture
      const LONG left = std::max<LONG>(r.x1, 0), top = std::max<LONG>(r.y1, 0);
      const LONG right = std::min(r.x2, width), bottom = std::min(r.y2, height);
      if (left >= right || top >= bottom) continue;
      gl_.Enable(GL_SCISSOR_TEST, true);
      gl_.Scissor(left, top, right - left, bottom - top);
      gl_.Clear(mask);
    }
    gl_.Enable(GL_SCISSOR_TEST, false);
  }
  CheckGlErrors(call);
  return D3D_OK;
}

HRESULT Device::BeginScene() {
  constexpr const char* call = "BeginScene";
  Log(call);
  if (!IsAlive()) return Refuse(call, Refusal::DeviceReleased);
  if (inScene_) return Refuse(call, Refusal::SceneAlreadyBegun);
  inScene_ = true;
  return D3D_OK;
}

HRESULT Device::EndScene() {
  constexpr const char* call = "EndScene";
  Log(call);
  if (!IsAlive()) return Refuse(call, Refusal::DeviceReleased);
  if (!inScene_) return Refuse(call, Refusal::NoSceneBegun);
  inScene_ = false;
  return D3D_OK;
}

HRESULT Device::Present(const RECT* sourceRect, const RECT* destRect, HWND destWindowOverride,
                        const RGNDATA* dirtyRegion) {
  constexpr const char* call = "Present";
  Log(call, Ref{sourceRect}, Ref{destRect}, Ref{destWindowOverride}, Ref{dirtyRegion});
  SDL_Window* window = Platform::SdlWindowOf(destWindowOverride ? destWindowOverride : window_);
  if (!IsAlive()) return Refuse(call, Refusal::DeviceReleased);
  if (window == nullptr) return Refuse(call, Refusal::ForeignWindow);
  if (headless_) {
    // Nothing can see a window without a display: skip the copy and the swap
    // (a full-screen blit is most of an empty frame's cost), and wait for the
    // frame, or llvmpipe would queue frames without bound.
    gl_.Finish();
  } else {
    CopyBackBufferTo(window);
    frameSwap_->Swap(window);
  }
  gl_.BindFramebuffer(GL_FRAMEBUFFER, framebuffer_);
  CheckGlErrors(call);
  lastFrameCounts_ = gl_.TakeCounts();
  Platform::OnFramePresented([this](Automation::Image& image) { return ReadBackBuffer(image); });
  return D3D_OK;
}

// The back buffer is exactly the presentation size; a window of another size
// (full screen on a larger display) gets it stretched.
void Device::CopyBackBufferTo(SDL_Window* window) {
  int width = 0, height = 0;
  SDL_GL_GetDrawableSize(window, &width, &height);
  const GLint backWidth = GLint(presentation_.BackBufferWidth);
  const GLint backHeight = GLint(presentation_.BackBufferHeight);
  const bool sameSize = width == backWidth && height == backHeight;
  gl_.BindFramebuffer(GL_READ_FRAMEBUFFER, framebuffer_);
  gl_.BindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
  gl_.BlitFramebuffer(backWidth, backHeight, width, height, sameSize ? GL_NEAREST : GL_LINEAR);
}

bool Device::ReadBackBuffer(Automation::Image& image) {
  if (!IsAlive()) return false;
  const int width = int(presentation_.BackBufferWidth);
  const int height = int(presentation_.BackBufferHeight);
  image.width = width;
  image.height = height;
  image.rgba.resize(size_t(width) * size_t(height) * 4);
  gl_.BindFramebuffer(GL_READ_FRAMEBUFFER, framebuffer_);
  gl_.ReadPixels(width, height, image.rgba.data());  // GL's first row is the top one
  for (size_t i = 3; i < image.rgba.size(); i += 4) image.rgba[i] = 0xFF;  // X8R8G8B8
  CheckGlErrors("ReadBackBuffer");
  return true;
}

}  // namespace Direct3D9
