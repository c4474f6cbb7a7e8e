// The Direct3D 9 objects of the stand-in: the device and the resources it makes.
// Internal to Platform/Direct3D9.
//
// Lifetime: the game holds the one counted reference to the device; every
// resource also keeps the device alive (uncounted by Release's result), because
// resources are released after the device at process exit and still call it then.
// When the game's count reaches 0 the GL context is destroyed at once; the
// remaining resources then only free their memory, and calls on the device fail
// with D3DERR_INVALIDCALL.
#pragma once

#include "Platform/Direct3D9.h"
#include "Platform/Direct3D9/Gl.h"
#include "Platform/Direct3D9/ShaderModel.h"
#include "Platform/Direct3D9/TextureDecoder.h"
#include "Platform/Internal.h"

#include <array>
#include <map>
#include <memory>
#include <string>
#include <tuple>
#include <type_traits>
#include <typeinfo>
#include <unordered_map>
#include <utility>
#include <vector>

struct SDL_Window;
typedef void* SDL_GLContext;

namespace Direct3D9 {

class Device;

// The call log line "Name(arg, arg...)" while the test seam records device calls.
bool IsLogging();
void LogCall(const std::string& line);
std::string LabelOf(const void* object);  // an object's label, or "null"

// The layer's own object behind an interface pointer; null for null and for an
// object of another implementation. The classes are final, so comparing the
// dynamic type is exact, and costs a comparison where a dynamic_cast would
// search the class graph at every Set* call of every draw.
template <class Ours, class Interface>
Ours* AsOurs(Interface* object) {
  static_assert(std::is_final_v<Ours>);
  return object != nullptr && typeid(*object) == typeid(Ours) ? static_cast<Ours*>(object)
                                                              : nullptr;
}

// Reference counting and the log label ("vb#3") shared by every device child.
template <class Interface>
class DeviceChild : public Interface {
 public:
  DeviceChild(Device& device, const char* kind);
  ULONG AddRef() override;
  ULONG Release() override;
  const std::string& Label() const { return label_; }

 protected:
  ~DeviceChild() override;
  Device& device_;

 private:
  ULONG references_ = 1;
  std::string label_;
};

// ---- Resources ----------------------------------------------------------------

// What a buffer holds: its bytes and the GL buffer they were uploaded to. Every
// actor loads its own copy of the same mesh, so buffers whose contents are equal
// when unlocked share one: drawing them one after another binds nothing new. The
// buffers using it own it; the last one gone deletes the GL buffer.
struct BufferContents : std::enable_shared_from_this<BufferContents> {
  BufferContents(Device& device, GLenum target, std::vector<uint8_t> bytes);
  ~BufferContents();
  BufferContents(const BufferContents&) = delete;
  BufferContents& operator=(const BufferContents&) = delete;
  // A GL buffer of the bytes' size; false when GL cannot make one.
  bool CreateGlBuffer(const void* initial, DWORD usage);
  void Bind();

  Device& device;
  const GLenum target;
  std::vector<uint8_t> bytes;
  GLuint name = 0;
  bool shareable = false;  // in the device's list of contents to share
  size_t hash = 0;
};

// A vertex or index buffer: CPU memory while locked, a GL buffer for drawing.
// The buffer is only ever bound to its own target (vertices: GL_ARRAY_BUFFER,
// indices: GL_ELEMENT_ARRAY_BUFFER): WebGL fixes a buffer's target at its first
// binding and refuses any other. Unlocking offers the contents for sharing;
// locking takes them back, as a copy of its own where others share them.
class BufferStorage {
 public:
  BufferStorage(Device& device, UINT length, DWORD usage, GLenum target);
  bool Create();
  // `call` names the caller in a refusal.
  HRESULT Lock(const char* call, UINT offset, UINT size, void** data);
  HRESULT Unlock(const char* call);
  GLuint Name() const { return contents_->name; }
  UINT Length() const { return UINT(contents_->bytes.size()); }

 private:
  bool TakeOwnContents();

  Device& device_;
  DWORD usage_;
  std::shared_ptr<BufferContents> contents_;
  bool locked_ = false;
};

class VertexBuffer final : public DeviceChild<IDirect3DVertexBuffer9> {
 public:
  VertexBuffer(Device& device, UINT length, DWORD usage);
  HRESULT Lock(UINT offsetToLock, UINT sizeToLock, void** data, DWORD flags) override;
  HRESULT Unlock() override;
  BufferStorage storage;
};

class IndexBuffer final : public DeviceChild<IDirect3DIndexBuffer9> {
 public:
  IndexBuffer(Device& device, UINT length, DWORD usage, D3DFORMAT format);
  HRESULT Lock(UINT offsetToLock, UINT sizeToLock, void** data, DWORD flags) override;
  HRESULT Unlock() override;
  BufferStorage storage;
  GLenum indexType;  // GL_UNSIGNED_SHORT or GL_UNSIGNED_INT
  UINT indexSize;
};

struct VertexElement {
  WORD stream;
  WORD offset;
  int location;
  GLint size;
  GLenum type;
  GLboolean normalized;
};

class VertexDeclaration final : public DeviceChild<IDirect3DVertexDeclaration9> {
 public:
  VertexDeclaration(Device& device, std::vector<VertexElement> elements);
  const std::vector<VertexElement> elements;
};

// What makes a file the same file: a changed file has another size or time.
struct FileIdentity {
  uint64_t device = 0, inode = 0, size = 0;
  int64_t modifiedSeconds = 0, modifiedNanoseconds = 0;
  bool operator<(const FileIdentity& other) const {
    return std::tie(device, inode, size, modifiedSeconds, modifiedNanoseconds) <
           std::tie(other.device, other.inode, other.size, other.modifiedSeconds,
                    other.modifiedNanoseconds);
  }
};

// A GL texture and what GetLevelDesc reports of it. Texture objects made from
// one file share it; the last one released deletes the GL texture.
class TextureStorage {
 public:
  TextureStorage(Device& device, UINT width, UINT height, UINT levelCount, D3DFORMAT format);
  ~TextureStorage();
  TextureStorage(const TextureStorage&) = delete;
  TextureStorage& operator=(const TextureStorage&) = delete;
  // Uploads the levels; a single level gets a full generated mip chain.
  bool Upload(const DecodedTexture& texture);
  GLuint Name() const { return name_; }

  const UINT width, height, levelCount;
  const D3DFORMAT format;

 private:
  Device& device_;
  GLuint name_ = 0;
};

class Texture final : public DeviceChild<IDirect3DTexture9> {
 public:
  Texture(Device& device, std::shared_ptr<const TextureStorage> storage);
  DWORD GetLevelCount() override;
  HRESULT GetLevelDesc(UINT level, D3DSURFACE_DESC* description) override;
  GLuint Name() const { return storage_->Name(); }

 private:
  std::shared_ptr<const TextureStorage> storage_;
};

// ---- Shaders ------------------------------------------------------------------

// A GL shader's text with what the device feeds it: the float registers of its
// uniform array and the sampler stages it reads.
struct ShaderSource {
  ProgramKind kind = ProgramKind::Vertex;
  std::string text;
  uint32_t registerCount = 0;
  uint32_t samplerMask = 0;
};

// A compiled GL shader with what its source says about it.
struct CompiledShader {
  GLuint name = 0;
  ProgramKind kind = ProgramKind::Vertex;
  uint32_t registerCount = 0;
  uint32_t samplerMask = 0;  // sampler stages the program reads
};

class VertexShader final : public DeviceChild<IDirect3DVertexShader9> {
 public:
  VertexShader(Device& device, const CompiledShader* compiled);
  const CompiledShader* const compiled;
};

class PixelShader final : public DeviceChild<IDirect3DPixelShader9> {
 public:
  PixelShader(Device& device, const CompiledShader* compiled);
  const CompiledShader* const compiled;
};

// A linked vertex/pixel pair.
struct LinkedProgram {
  GLuint name = 0;
  ProgramRegisters vertexRegisters, pixelRegisters;
  uint32_t samplerMask = 0;
};

// Compiles each program body once and links each pair once, for the context's life.
class ShaderCache {
 public:
  ~ShaderCache();
  const CompiledShader* Compile(const ShaderSource& source);
  // `width` x `height`: the render target, whose pixel centres the program keeps.
  LinkedProgram* Link(const CompiledShader* vertex, const CompiledShader* pixel, GlStateCache& gl,
                      UINT width, UINT height);
  void Clear(bool contextAlive);

 private:
  LinkedProgram* LinkPair(const CompiledShader* vertex, const CompiledShader* pixel,
                          GlStateCache& gl, UINT width, UINT height);

  std::unordered_map<std::string, CompiledShader> shaders_;
  std::map<std::pair<GLuint, GLuint>, LinkedProgram> programs_;
  const CompiledShader* lastVertex_ = nullptr;
  const CompiledShader* lastPixel_ = nullptr;
  LinkedProgram* lastProgram_ = nullptr;
};

// The GL source of a program handed to CreateVertexShader or CreatePixelShader:
// its Direct3D 9 bytecode translated. Empty when it is bytecode the translator
// takes, else why it is refused.
std::string ShaderSourceOf(const DWORD* function, ShaderSource& source);

// ---- Device -------------------------------------------------------------------

struct StreamSource {
  VertexBuffer* buffer = nullptr;
  UINT offset = 0;
  UINT stride = 0;
};

class Device final : public IDirect3DDevice9 {
 public:
  static HRESULT Create(HWND window, const D3DPRESENT_PARAMETERS& parameters,
                        const D3DDEVICE_CREATION_PARAMETERS& creation, Device** device);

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

  // For the layer's own pieces.
  // Texture storage for decoded levels; null (with the failure code) when GL refuses them.
  HRESULT CreateTextureStorage(const DecodedTexture& decoded,
                               std::shared_ptr<TextureStorage>& storage);
  // The storage made from a file still in use, or null: the file is read anew.
  std::shared_ptr<TextureStorage> FindTextureFile(const FileIdentity& file);
  void RememberTextureFile(const FileIdentity& file,
                           const std::shared_ptr<TextureStorage>& storage);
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
  // Equal contents already in GL, or null; `contents` is listed for sharing then.
  std::shared_ptr<BufferContents> ShareBufferContents(
      const std::shared_ptr<BufferContents>& contents);
  void StopSharing(BufferContents& contents);

 private:
  Device(HWND window, const D3DPRESENT_PARAMETERS& parameters,
         const D3DDEVICE_CREATION_PARAMETERS& creation);
  ~Device();
  HRESULT CreateContext(SDL_Window* window);
  bool CreateBackBuffer();
  void SetDefaultStates();
  void DestroyContext();
  void CopyBackBufferTo(SDL_Window* window);
  template <class Shader>
  HRESULT CreateShader(const char* call, const DWORD* function, ProgramKind kind, Shader** shader);

  // Drawing (DeviceDraw.cpp).
  struct DrawnVertices {
    INT baseVertexIndex;
    uint64_t first;  // the first vertex read, the base vertex index included
    UINT count;
    const char* pastTheEnd;  // the refusal when they run past a vertex buffer
  };
  HRESULT PrepareDraw(const char* call, const DrawnVertices& vertices);
  void ApplyRenderStates();
  void ApplySamplers(uint32_t samplerMask);
  const char* VertexInputOf(INT baseVertexIndex, VertexInput& input) const;
  bool VerticesFit(uint64_t firstVertex, UINT vertexCount) const;

  ULONG references_ = 1;
  ULONG children_ = 0;
  int objectCount_ = 0;
  HWND window_;
  D3DPRESENT_PARAMETERS presentation_;
  D3DDEVICE_CREATION_PARAMETERS creation_;
  SDL_GLContext context_ = nullptr;
  bool headless_ = false;
  GLuint framebuffer_ = 0, colorBuffer_ = 0, depthBuffer_ = 0;
  GlStateCache gl_;
  Platform::GlCounts lastFrameCounts_;
  ShaderCache shaders_;
  TextureSupport textureSupport_;
  std::map<FileIdentity, std::weak_ptr<TextureStorage>> textureFiles_;
  // Buffer contents that others may share, by the hash of their bytes; each leaves
  // when its last buffer goes or is locked again.
  std::unordered_multimap<size_t, BufferContents*> sharedBuffers_;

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
  bool inScene_ = false;
};

}  // namespace Direct3D9
