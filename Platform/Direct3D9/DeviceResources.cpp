// The device's resources: buffers, vertex declarations and textures.
#include "Platform/Direct3D9/DeviceResources.h"
#include "Platform/Direct3D9/Device.h"
#include "Platform/Direct3D9/Log.h"
#include "Platform/Harness/TestSeam.h"

#include <cstring>
#include <string_view>

namespace Direct3D9 {

// ---- Counting ----------------------------------------------------------------

template <class Interface>
DeviceChild<Interface>::DeviceChild(Device& device, const char* kind)
    : device_(device), label_(std::string(kind) + "#" + std::to_string(device.NextObjectNumber())) {
  device_.AddChild();
  RegisterLabel(this, label_);
}

template <class Interface>
DeviceChild<Interface>::~DeviceChild() {
  ForgetLabel(this);
}

template <class Interface>
ULONG DeviceChild<Interface>::AddRef() {
  Log("AddRef", label_);
  return ++references_;
}

template <class Interface>
ULONG DeviceChild<Interface>::Release() {
  constexpr const char* call = "Release";
  Log(call, label_);
  if (references_ == 0) return 0;
  if (--references_ > 0) return references_;
  Device& device = device_;
  device.Unbind(static_cast<Interface*>(this));
  delete this;
  if (device.IsAlive()) CheckGlErrors(call);
  device.ReleaseChild();  // may delete the device: last
  return 0;
}

template class DeviceChild<IDirect3DVertexBuffer9>;
template class DeviceChild<IDirect3DIndexBuffer9>;
template class DeviceChild<IDirect3DVertexDeclaration9>;
template class DeviceChild<IDirect3DTexture9>;
template class DeviceChild<IDirect3DVertexShader9>;
template class DeviceChild<IDirect3DPixelShader9>;

// ---- Buffers -----------------------------------------------------------------

BufferContents::BufferContents(Device& device, GLenum target, std::vector<uint8_t> bytes)
    : device(device), target(target), bytes(std::move(bytes)) {}

BufferContents::~BufferContents() {
  if (shareable) device.StopSharing(*this);
  if (name == 0 || !device.IsAlive()) return;
  device.Gl().ForgetBuffer(name);
  glDeleteBuffers(1, &name);
}

// Through the cache, which tracks both bindings (the element one is draw state).
void BufferContents::Bind() {
  if (target == GL_ELEMENT_ARRAY_BUFFER)
    device.Gl().BindElementBuffer(name);
  else
    device.Gl().BindArrayBuffer(name);
}

bool BufferContents::CreateGlBuffer(const void* initial, DWORD usage) {
  glGenBuffers(1, &name);
  Bind();
  glBufferData(target, GLsizeiptr(bytes.size()), initial,
               (usage & D3DUSAGE_DYNAMIC) ? GL_DYNAMIC_DRAW : GL_STATIC_DRAW);
  CheckGlErrors("CreateBuffer");
  return name != 0;
}

std::shared_ptr<BufferContents> Device::ShareBufferContents(
    const std::shared_ptr<BufferContents>& contents) {
  const std::vector<uint8_t>& bytes = contents->bytes;
  const size_t hash =
      std::hash<std::string_view>()({reinterpret_cast<const char*>(bytes.data()), bytes.size()});
  const auto [first, last] = sharedBuffers_.equal_range(hash);
  for (auto entry = first; entry != last; ++entry)
    if (entry->second->target == contents->target && entry->second->bytes == bytes)
      return entry->second->shared_from_this();
  contents->hash = hash;
  contents->shareable = true;
  sharedBuffers_.emplace(hash, contents.get());
  return nullptr;
}

void Device::StopSharing(BufferContents& contents) {
  const auto [first, last] = sharedBuffers_.equal_range(contents.hash);
  for (auto entry = first; entry != last; ++entry) {
    if (entry->second != &contents) continue;
    sharedBuffers_.erase(entry);
    break;
  }
  contents.shareable = false;
}

BufferStorage::BufferStorage(Device& device, UINT length, DWORD usage, GLenum target)
    : device_(device),
      usage_(usage),
      contents_(std::make_shared<BufferContents>(device, target, std::vector<uint8_t>(length))) {}

bool BufferStorage::Create() { return contents_->CreateGlBuffer(nullptr, usage_); }

// Contents others share are copied, GL buffer included, so that writing them
// changes no other buffer's drawing; unshared ones leave the list, as they are
// about to change.
bool BufferStorage::TakeOwnContents() {
  if (contents_.use_count() == 1) {
    if (contents_->shareable) device_.StopSharing(*contents_);
    return true;
  }
  auto own = std::make_shared<BufferContents>(device_, contents_->target, contents_->bytes);
  if (device_.IsAlive() && !own->CreateGlBuffer(own->bytes.data(), usage_)) return false;
  contents_ = std::move(own);
  return true;
}

HRESULT BufferStorage::Lock(const char* call, UINT offset, UINT size, void** data) {
  if (data == nullptr) return Refuse(call, kNullArgument);
  if (offset > Length() || size > Length() - offset)
    return Refuse(call, "the range runs past the end of the buffer");
  if (!TakeOwnContents())
    return Refuse(call, "GL cannot make the buffer a copy of its own", D3DERR_OUTOFVIDEOMEMORY);
  locked_ = true;
  *data = contents_->bytes.data() + offset;
  return D3D_OK;
}

// Uploads the whole buffer (Lock hands out all of it and the game writes it
// once), unless a buffer with the same contents already holds them in GL. A
// dynamic buffer is written again and again: sharing would cost a copy of its
// own at every Lock, so it never takes part.
HRESULT BufferStorage::Unlock(const char* call) {
  if (!locked_) return Refuse(call, "the buffer is not locked");
  locked_ = false;
  if (!device_.IsAlive()) return Refuse(call, kDeviceReleased);
  if (!(usage_ & D3DUSAGE_DYNAMIC)) {
    if (auto equal = device_.ShareBufferContents(contents_)) {
      contents_ = std::move(equal);
      return D3D_OK;
    }
  }
  contents_->Bind();
  device_.Gl().BufferSubData(contents_->target, GLsizeiptr(Length()), contents_->bytes.data());
  CheckGlErrors("Unlock");
  return D3D_OK;
}

namespace {

// A buffer's Lock and Unlock as the log and the test seam see them; `call` is the
// buffer kind's own name for it.
template <class Buffer>
HRESULT LockBuffer(Buffer& buffer, const char* call, UINT offset, UINT size, void** data,
                   DWORD flags) {
  Log(call, buffer.Label(), offset, size, flags);
  if (TestSeam::ShouldFail(call)) return Refuse(call, kForcedByTestSeam);
  return buffer.storage.Lock(call, offset, size, data);
}

template <class Buffer>
HRESULT UnlockBuffer(Buffer& buffer, const char* call) {
  Log(call, buffer.Label());
  if (TestSeam::ShouldFail(call)) return Refuse(call, kForcedByTestSeam);
  return buffer.storage.Unlock(call);
}

}  // namespace

VertexBuffer::VertexBuffer(Device& device, UINT length, DWORD usage)
    : DeviceChild(device, "vb"), storage(device, length, usage, GL_ARRAY_BUFFER) {}

HRESULT VertexBuffer::Lock(UINT offsetToLock, UINT sizeToLock, void** data, DWORD flags) {
  return LockBuffer(*this, "VertexBuffer::Lock", offsetToLock, sizeToLock, data, flags);
}

HRESULT VertexBuffer::Unlock() { return UnlockBuffer(*this, "VertexBuffer::Unlock"); }

IndexBuffer::IndexBuffer(Device& device, UINT length, DWORD usage, D3DFORMAT format)
    : DeviceChild(device, "ib"),
      storage(device, length, usage, GL_ELEMENT_ARRAY_BUFFER),
      indexType(format == D3DFMT_INDEX32 ? GL_UNSIGNED_INT : GL_UNSIGNED_SHORT),
      indexSize(format == D3DFMT_INDEX32 ? 4 : 2) {}

HRESULT IndexBuffer::Lock(UINT offsetToLock, UINT sizeToLock, void** data, DWORD flags) {
  return LockBuffer(*this, "IndexBuffer::Lock", offsetToLock, sizeToLock, data, flags);
}

HRESULT IndexBuffer::Unlock() { return UnlockBuffer(*this, "IndexBuffer::Unlock"); }

namespace {

// Direct3D refuses empty buffers; so do we, and buffers beyond what GL can address.
constexpr UINT kMaxBufferLength = 1u << 30;

// Why a buffer cannot be made as asked; null when it can.
template <class Buffer>
const char* BufferRequestFault(bool deviceAlive, Buffer** buffer, HANDLE* sharedHandle,
                               UINT length) {
  if (!deviceAlive) return kDeviceReleased;
  if (buffer == nullptr) return kNullArgument;
  if (sharedHandle != nullptr) return "shared handles are not offered";
  if (length == 0) return "the length is 0";
  if (length > kMaxBufferLength) return "the length is beyond 1 GiB";
  return nullptr;
}

}  // namespace

HRESULT Device::CreateVertexBuffer(UINT length, DWORD usage, DWORD fvf, D3DPOOL pool,
                                   IDirect3DVertexBuffer9** buffer, HANDLE* sharedHandle) {
  constexpr const char* call = "CreateVertexBuffer";
  Log(call, length, usage, fvf, pool);
  if (TestSeam::ShouldFail(call)) return Refuse(call, kForcedByTestSeam, D3DERR_OUTOFVIDEOMEMORY);
  if (const char* reason = BufferRequestFault(IsAlive(), buffer, sharedHandle, length))
    return Refuse(call, reason);
  auto* created = new VertexBuffer(*this, length, usage);
  if (!created->storage.Create()) {
    created->Release();
    return Refuse(call, "GL cannot make the buffer", D3DERR_OUTOFVIDEOMEMORY);
  }
  *buffer = created;
  return D3D_OK;
}

HRESULT Device::CreateIndexBuffer(UINT length, DWORD usage, D3DFORMAT format, D3DPOOL pool,
                                  IDirect3DIndexBuffer9** buffer, HANDLE* sharedHandle) {
  constexpr const char* call = "CreateIndexBuffer";
  Log(call, length, usage, format, pool);
  if (TestSeam::ShouldFail(call)) return Refuse(call, kForcedByTestSeam, D3DERR_OUTOFVIDEOMEMORY);
  if (const char* reason = BufferRequestFault(IsAlive(), buffer, sharedHandle, length))
    return Refuse(call, reason);
  if (format != D3DFMT_INDEX16 && format != D3DFMT_INDEX32)
    return Refuse(call, "the format is neither D3DFMT_INDEX16 nor D3DFMT_INDEX32");
  auto* created = new IndexBuffer(*this, length, usage, format);
  if (!created->storage.Create()) {
    created->Release();
    return Refuse(call, "GL cannot make the buffer", D3DERR_OUTOFVIDEOMEMORY);
  }
  *buffer = created;
  return D3D_OK;
}

// ---- Vertex declarations -----------------------------------------------------

VertexDeclaration::VertexDeclaration(Device& device, std::vector<VertexElement> elements)
    : DeviceChild(device, "decl"), elements(std::move(elements)) {}

const VertexElement* VertexDeclaration::Find(uint32_t usage, uint32_t usageIndex) const {
  for (const VertexElement& element : elements)
    if (element.usage == usage && element.usageIndex == usageIndex) return &element;
  return nullptr;
}

namespace {

constexpr WORD kEndStream = 0xFF;
constexpr size_t kMaxElements = 64;

// GL's reading of a declaration type; false for one GL cannot read (UDEC3, DEC3N: GL's
// packed formats take the fourth component from the data) or one Direct3D 9 does not have.
bool AttributeFormat(BYTE type, VertexElement& element) {
  struct Format {
    BYTE type;
    GLint size;
    GLenum glType;
    GLboolean normalized;
    uint32_t bytes;
  };
  static const Format formats[] = {
      {D3DDECLTYPE_FLOAT1, 1, GL_FLOAT, GL_FALSE, 4},
      {D3DDECLTYPE_FLOAT2, 2, GL_FLOAT, GL_FALSE, 8},
      {D3DDECLTYPE_FLOAT3, 3, GL_FLOAT, GL_FALSE, 12},
      {D3DDECLTYPE_FLOAT4, 4, GL_FLOAT, GL_FALSE, 16},
      {D3DDECLTYPE_D3DCOLOR, 4, GL_UNSIGNED_BYTE, GL_TRUE, 4},
      {D3DDECLTYPE_UBYTE4, 4, GL_UNSIGNED_BYTE, GL_FALSE, 4},
      {D3DDECLTYPE_SHORT2, 2, GL_SHORT, GL_FALSE, 4},
      {D3DDECLTYPE_SHORT4, 4, GL_SHORT, GL_FALSE, 8},
      {D3DDECLTYPE_UBYTE4N, 4, GL_UNSIGNED_BYTE, GL_TRUE, 4},
      {D3DDECLTYPE_SHORT2N, 2, GL_SHORT, GL_TRUE, 4},
      {D3DDECLTYPE_SHORT4N, 4, GL_SHORT, GL_TRUE, 8},
      {D3DDECLTYPE_USHORT2N, 2, GL_UNSIGNED_SHORT, GL_TRUE, 4},
      {D3DDECLTYPE_USHORT4N, 4, GL_UNSIGNED_SHORT, GL_TRUE, 8},
      {D3DDECLTYPE_FLOAT16_2, 2, GL_HALF_FLOAT, GL_FALSE, 4},
      {D3DDECLTYPE_FLOAT16_4, 4, GL_HALF_FLOAT, GL_FALSE, 8},
  };
  for (const Format& format : formats) {
    if (format.type != type) continue;
    element.size = format.size;
    element.type = format.glType;
    element.normalized = format.normalized;
    element.bytes = format.bytes;
    element.color = type == D3DDECLTYPE_D3DCOLOR;
    return true;
  }
  return false;
}

}  // namespace

// Any usage, index and stream is taken, as on Direct3D 9: what a draw reads is matched to
// the vertex program's inputs at the draw. The real API's own refusals come with its codes.
HRESULT Device::CreateVertexDeclaration(const D3DVERTEXELEMENT9* elements,
                                        IDirect3DVertexDeclaration9** declaration) {
  size_t count = 0;
  while (elements != nullptr && count <= kMaxElements && elements[count].Stream != kEndStream)
    ++count;
  constexpr const char* call = "CreateVertexDeclaration";
  Log(call, count);
  if (TestSeam::ShouldFail(call)) return Refuse(call, kForcedByTestSeam, E_OUTOFMEMORY);
  if (!IsAlive()) return Refuse(call, kDeviceReleased);
  if (elements == nullptr || declaration == nullptr) return Refuse(call, kNullArgument);
  if (count > kMaxElements) return Refuse(call, "more than 64 elements, or no D3DDECL_END");
  std::vector<VertexElement> converted;
  for (size_t i = 0; i < count; ++i) {
    const D3DVERTEXELEMENT9& element = elements[i];
    VertexElement out{
        element.Stream, element.Offset, element.Usage, element.UsageIndex, 0, 0, GL_FALSE, 0,
        false};
    if (element.Type > D3DDECLTYPE_FLOAT16_4)
      return Refuse(call, "an element's type is not a Direct3D 9 type", E_FAIL);
    if (element.Offset % 4 != 0)
      return Refuse(call, "an element's offset is not a multiple of 4", E_FAIL);
    if (!AttributeFormat(element.Type, out))
      return Refuse(call, "an element's type (UDEC3 or DEC3N) is not drawn");
    converted.push_back(out);
  }
  *declaration = new VertexDeclaration(*this, std::move(converted));
  return D3D_OK;
}

// ---- Textures ----------------------------------------------------------------

namespace {

// The compressed formats' values, from their GL extensions.
constexpr GLenum kCompressedRgbaDxt1 = 0x83F1, kCompressedRgbaDxt3 = 0x83F2,
                 kCompressedRgbaDxt5 = 0x83F3;

// DXT1 as Direct3D reads it: the three-colour mode's fourth entry is transparent.
GLenum CompressedFormat(PixelData pixels) {
  switch (pixels) {
    case PixelData::Dxt1:
      return kCompressedRgbaDxt1;
    case PixelData::Dxt3:
      return kCompressedRgbaDxt3;
    default:
      return kCompressedRgbaDxt5;
  }
}

}  // namespace

TextureStorage::TextureStorage(Device& device, UINT width, UINT height, UINT levelCount,
                               D3DFORMAT format)
    : width(width), height(height), levelCount(levelCount), format(format), device_(device) {}

TextureStorage::~TextureStorage() {
  if (name_ == 0 || !device_.IsAlive()) return;
  device_.Gl().ForgetTexture(name_);
  glDeleteTextures(1, &name_);
}

bool TextureStorage::Upload(const DecodedTexture& texture) {
  // An error left by someone else must not count as this upload's.
  CheckGlErrors("the work before a texture upload");
  TakeGlErrors();
  glGenTextures(1, &name_);
  if (name_ == 0) return false;
  device_.Gl().BindTexture(0, name_);
  device_.Gl().PixelStore(GL_UNPACK_ALIGNMENT, 1);
  const std::vector<ImageLevel>& levels = texture.levels;
  for (size_t i = 0; i < levels.size(); ++i) {
    const GLsizei levelWidth = GLsizei(levels[i].width), levelHeight = GLsizei(levels[i].height);
    if (texture.pixels == PixelData::Rgba8)
      glTexImage2D(GL_TEXTURE_2D, GLint(i), GL_RGBA8, levelWidth, levelHeight, 0, GL_RGBA,
                   GL_UNSIGNED_BYTE, levels[i].bytes.data());
    else
      glCompressedTexImage2D(GL_TEXTURE_2D, GLint(i), CompressedFormat(texture.pixels), levelWidth,
                             levelHeight, 0, GLsizei(levels[i].bytes.size()),
                             levels[i].bytes.data());
  }
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, GLint(levelCount - 1));
  if (levels.size() == 1 && levelCount > 1) glGenerateMipmap(GL_TEXTURE_2D);
  return !TakeGlErrors();
}

Texture::Texture(Device& device, std::shared_ptr<const TextureStorage> storage)
    : DeviceChild(device, "tex"), storage_(std::move(storage)) {}

DWORD Texture::GetLevelCount() {
  Log("GetLevelCount", Label());
  return storage_->levelCount;
}

HRESULT Texture::GetLevelDesc(UINT level, D3DSURFACE_DESC* description) {
  constexpr const char* call = "GetLevelDesc";
  Log(call, Label(), level);
  if (description == nullptr) return Refuse(call, kNullArgument);
  if (level >= storage_->levelCount) return Refuse(call, "no such level");
  *description = D3DSURFACE_DESC{};
  description->Format = storage_->format;
  description->Type = D3DRTYPE_SURFACE;
  description->Pool = D3DPOOL_MANAGED;
  description->MultiSampleType = D3DMULTISAMPLE_NONE;
  description->Width = storage_->width >> level ? storage_->width >> level : 1;
  description->Height = storage_->height >> level ? storage_->height >> level : 1;
  return D3D_OK;
}

HRESULT Device::CreateTextureStorage(const DecodedTexture& decoded,
                                     std::shared_ptr<TextureStorage>& storage) {
  constexpr const char* call = "D3DXCreateTextureFromFileA";
  storage.reset();
  if (!IsAlive()) return Refuse(call, kDeviceReleased);
  if (decoded.levels.empty()) return Refuse(call, "the image has no levels");
  const UINT width = decoded.levels[0].width, height = decoded.levels[0].height;
  if (!FitsTextureLimits(width, height, textureSupport_))
    return Refuse(call, "the image is empty or larger than the texture limits",
                  D3DERR_NOTAVAILABLE);
  UINT fullChain = 1;
  for (UINT size = width > height ? width : height; size > 1; size >>= 1) ++fullChain;
  const UINT levelCount = decoded.levels.size() == 1 ? fullChain : UINT(decoded.levels.size());
  auto created = std::make_shared<TextureStorage>(*this, width, height, levelCount, decoded.format);
  if (!created->Upload(decoded))
    return Refuse(call, "GL refused the upload", D3DERR_OUTOFVIDEOMEMORY);
  storage = std::move(created);
  return D3D_OK;
}

std::shared_ptr<TextureStorage> Device::FindTextureFile(const FileIdentity& file) {
  const auto found = textureFiles_.find(file);
  if (found == textureFiles_.end()) return nullptr;
  std::shared_ptr<TextureStorage> storage = found->second.lock();
  if (!storage) textureFiles_.erase(found);
  return storage;
}

void Device::RememberTextureFile(const FileIdentity& file,
                                 const std::shared_ptr<TextureStorage>& storage) {
  // Entries whose textures have all gone are dropped here, so the map never
  // outgrows the files in use.
  for (auto entry = textureFiles_.begin(); entry != textureFiles_.end();)
    entry = entry->second.expired() ? textureFiles_.erase(entry) : std::next(entry);
  textureFiles_[file] = storage;
}

}  // namespace Direct3D9
