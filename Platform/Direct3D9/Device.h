// The Direct3D 9 device of the stand-in. Internal to Platform/Direct3D9.
//
// Lifetime: the game holds the one counted reference to the device; every
// resource also keeps the device alive (uncounted by Release's result), because
// resources are released after the device at process exit and still call it then.
// When the game's count reaches 0 the GL context is destroyed at once; the
// remaining resources then only free their memory, and calls on the device fail
// with D3DERR_INVALIDCALL.
#pragma once

#include "Platform/BackBuffer.h"
#include "Platform/Direct3D9.h"
#include "Platform/Direct3D9/ConstantRegisters.h"
#include "Platform/Direct3D9/DeviceResources.h"
#include "Platform/Direct3D9/Gl.h"
#include "Platform/Direct3D9/ShaderModel.h"
#include "Platform/Direct3D9/Shaders.h"
#include "Platform/FailableCalls.h"
#include "Platform/Internal.h"
#include "Platform/Refusals.h"
#include "Platform/Variant.h"

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <unordered_map>

struct SDL_Window;
typedef void* SDL_GLContext;

namespace Direct3D9 {

struct StreamSource {
  VertexBuffer* buffer = nullptr;
  UINT offset = 0;
  UINT stride = 0;
};

class Device final : public IDirect3DDevice9 {
 public:
  static HRESULT Create(HWND window, const D3DPRESENT_PARAMETERS& parameters,
                        const D3DDEVICE_CREATION_PARAMETERS& creation, Device** device);
  // For devices created from then on (Platform::SetRetraceWaitEnabled).
  static void SetRetraceWaitEnabled(bool enabled);
  // Likewise (Platform::SetGlStateFilteringForNewDevices).
  static void SetGlStateFilteringForNewDevices(bool enabled);

  ULONG AddRef() override;
  ULONG Release() override;
  HRESULT GetCreationParameters(D3DDEVICE_CREATION_PARAMETERS* parameters) override;
  HRESULT SetSamplerState(DWORD sampler, D3DSAMPLERSTATETYPE type, DWORD value) override;
  HRESULT SetRenderState(D3DRENDERSTATETYPE state, DWORD value) override;
  HRESULT GetRenderState(D3DRENDERSTATETYPE state, DWORD* value) override;
  HRESULT Clear(DWORD rectCount, const D3DRECT* rects, DWORD flags, D3DCOLOR color, float z,
                DWORD stencil) override;
  HRESULT BeginScene() override;
  HRESULT EndScene() override;
  HRESULT Present(const RECT* sourceRect, const RECT* destRect, HWND destWindowOverride,
                  const RGNDATA* dirtyRegion) override;
  HRESULT CreateVertexDeclaration(const D3DVERTEXELEMENT9* elements,
                                  IDirect3DVertexDeclaration9** declaration) override;
  HRESULT SetVertexDeclaration(IDirect3DVertexDeclaration9* declaration) override;
  HRESULT CreateVertexBuffer(UINT length, DWORD usage, DWORD fvf, D3DPOOL pool,
                             IDirect3DVertexBuffer9** buffer, HANDLE* sharedHandle) override;
  HRESULT CreateIndexBuffer(UINT length, DWORD usage, D3DFORMAT format, D3DPOOL pool,
                            IDirect3DIndexBuffer9** buffer, HANDLE* sharedHandle) override;
  HRESULT CreateVertexShader(const DWORD* function, IDirect3DVertexShader9** shader) override;
  HRESULT CreatePixelShader(const DWORD* function, IDirect3DPixelShader9** shader) override;
  HRESULT CreateTexture(UINT width, UINT height, UINT levels, DWORD usage, D3DFORMAT format,
                        D3DPOOL pool, IDirect3DTexture9** texture, HANDLE* sharedHandle) override;
  HRESULT SetVertexShader(IDirect3DVertexShader9* shader) override;
  HRESULT SetPixelShader(IDirect3DPixelShader9* shader) override;
  HRESULT SetTexture(DWORD stage, IDirect3DBaseTexture9* texture) override;
  HRESULT SetStreamSource(UINT streamNumber, IDirect3DVertexBuffer9* buffer, UINT offsetInBytes,
                          UINT stride) override;
  HRESULT SetIndices(IDirect3DIndexBuffer9* indexData) override;
  HRESULT SetVertexShaderConstantF(UINT startRegister, const float* data,
                                   UINT vector4fCount) override;
  HRESULT SetPixelShaderConstantF(UINT startRegister, const float* data,
                                  UINT vector4fCount) override;
  HRESULT DrawPrimitive(D3DPRIMITIVETYPE primitiveType, UINT startVertex,
                        UINT primitiveCount) override;
  HRESULT DrawIndexedPrimitive(D3DPRIMITIVETYPE primitiveType, INT baseVertexIndex,
                               UINT minVertexIndex, UINT numVertices, UINT startIndex,
                               UINT primitiveCount) override;
  HRESULT SetVertexShaderConstantI(UINT startRegister, const int* data,
                                   UINT vector4iCount) override;
  HRESULT SetVertexShaderConstantB(UINT startRegister, const BOOL* data, UINT boolCount) override;
  HRESULT SetPixelShaderConstantI(UINT startRegister, const int* data, UINT vector4iCount) override;
  HRESULT SetPixelShaderConstantB(UINT startRegister, const BOOL* data, UINT boolCount) override;
  HRESULT GetVertexShaderConstantF(UINT startRegister, float* data, UINT vector4fCount) override;
  HRESULT GetVertexShaderConstantI(UINT startRegister, int* data, UINT vector4iCount) override;
  HRESULT GetVertexShaderConstantB(UINT startRegister, BOOL* data, UINT boolCount) override;
  HRESULT GetPixelShaderConstantF(UINT startRegister, float* data, UINT vector4fCount) override;
  HRESULT GetPixelShaderConstantI(UINT startRegister, int* data, UINT vector4iCount) override;
  HRESULT GetPixelShaderConstantB(UINT startRegister, BOOL* data, UINT boolCount) override;

  // For the layer's own pieces.
  // The largest texture and the compressed formats this context samples.
  const TextureSupport& TextureLimits() const { return textureSupport_; }
  bool ReadBackBuffer(Automation::Image& image);
  Platform::GlCounts LastFrameGlCounts() const { return lastFrameCounts_; }
  bool IsAlive() const { return context_ != nullptr; }
  GlStateCache& Gl() { return gl_; }
  int NextObjectNumber() { return ++objectCount_; }
  void AddChild() { ++children_; }
  void ReleaseChild();
  // Tells the device a resource is going, so that no binding points at it.
  void Unbind(const void* object);
  SharedContents<BufferContents>& SharedBuffers() { return sharedBuffers_; }
  SharedContents<TextureContents>& SharedTextures() { return sharedTextures_; }

 private:
  Device(HWND window, const D3DPRESENT_PARAMETERS& parameters,
         const D3DDEVICE_CREATION_PARAMETERS& creation);
  ~Device();
  HRESULT CreateContext(SDL_Window* window);
  bool CreateBackBuffer();
  void SetDefaultStates();
  // Null when the layer samples `value` of sampler state `type` as the real API does; else why not.
  std::optional<Refusal> SamplerStateRefusal(D3DSAMPLERSTATETYPE type, DWORD value) const;
  void DestroyContext();
  void CopyBackBufferTo(SDL_Window* window);
  template <class Shader>
  HRESULT CreateShader(FailableCall call, const DWORD* function, ProgramKind kind, Shader** shader);

  // Drawing (DeviceDraw.cpp).
  struct DrawnVertices {
    INT baseVertexIndex;
    uint64_t first;  // the first vertex read, the base vertex index included
    UINT count;
    Refusal pastTheEnd;  // when they run past a vertex buffer
  };
  HRESULT PrepareDraw(const char* call, const DrawnVertices& vertices);
  void ApplyRenderStates();
  BlendParameters BlendOf() const;
  void ApplySamplers(uint32_t samplerMask);
  std::optional<Refusal> VertexInputOf(INT baseVertexIndex, VertexInput& input,
                                       uint32_t& colorInputs) const;
  bool VerticesFit(uint64_t firstVertex, UINT vertexCount) const;

  ULONG references_ = 1;
  ULONG children_ = 0;
  int objectCount_ = 0;
  HWND window_;
  D3DPRESENT_PARAMETERS presentation_;
  D3DDEVICE_CREATION_PARAMETERS creation_;
  SDL_GLContext context_ = nullptr;
  bool headless_ = false;
  std::unique_ptr<Platform::FrameSwap> frameSwap_;  // null headless: nothing is swapped
  GLuint framebuffer_ = 0, colorBuffer_ = 0, depthBuffer_ = 0;
  GlStateCache gl_;
  Platform::GlCounts lastFrameCounts_;
  ShaderCache shaders_;
  TextureSupport textureSupport_;
  SamplerSupport samplerSupport_;
  SharedContents<BufferContents> sharedBuffers_;
  SharedContents<TextureContents> sharedTextures_;

  // Direct3D state as the game sees it.
  std::array<DWORD, 256> renderStates_{};
  std::array<std::array<DWORD, 14>, kTextureUnits> samplerStates_{};
  std::array<Texture*, kTextureUnits> textures_{};
  VertexShader* vertexShader_ = nullptr;
  PixelShader* pixelShader_ = nullptr;
  VertexDeclaration* declaration_ = nullptr;
  std::array<StreamSource, kTextureUnits> streams_{};
  IndexBuffer* indices_ = nullptr;
  ConstantRegisters vertexRegisters_{kVertexRegisterCount};
  ConstantRegisters pixelRegisters_{kPixelRegisterCount};
  FlowRegisters vertexFlow_, pixelFlow_;
  bool inScene_ = false;
};

}  // namespace Direct3D9
