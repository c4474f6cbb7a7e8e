// The device's resources: buffers, vertex declarations and textures.
#include "Platform/Direct3D9/DeviceResources.h"
#include "Platform/Direct3D9/Device.h"
#include "Platform/Direct3D9/Log.h"
#include "Platform/DxtBlocks.h"
#include "Platform/Harness/TestSeamHooks.h"

#include <cstring>
#include <string_view>

namespace Direct3D9 {

// ---- Counting ----------------------------------------------------------------

template <class Interface>
DeviceChild<Interface>::DeviceChild(Device& device, const char* kind)
    : device_(device), label_(std::string(kind) + "#" + std::to_string(device.NextObjectNumber())) {
  // Counts this object on the device. Release gives the count back with ReleaseChild, so an object
  // has to end through Release, not through a bare delete, or the device would go on counting it.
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
  // The count is a plain integer, so AddRef and Release on one object must not run on two threads
  // at once.
  return ++references_;
}

// The last reference takes the object out of the device, deletes it and then gives up its place in
// the device's child count, in that order. An object starts with one reference, so one Release
// without an AddRef ends it.
template <class Interface>
ULONG DeviceChild<Interface>::Release() {
  constexpr const char* call = "Release";
  Log(call, label_);
  // At 0 the object is already on its way out: a Release that came in from the steps below would
  // stop here rather than delete it twice.
  if (references_ == 0) return 0;
  if (--references_ > 0) return references_;
  // device_ is a member and is gone after delete this; the steps after it need a reference of
  // their own.
  Device& device = device_;
  // Draws read the bound buffers, textures, shaders and declaration through pointers, so the
  // device must let go of this one while it still exists.
  device.Unbind(static_cast<Interface*>(this));
  delete this;
  // The destructor may have deleted GL objects, so errors are looked for here, but only while the
  // device is alive.
  if (device.IsAlive()) CheckGlErrors(call);
  device.ReleaseChild();  // may delete the device: last
  return 0;
}

// The member functions are defined in this source file, not in the header, so each interface used
// as a base needs its instantiation here; a new kind of child without one fails to link.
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
  if (shareable) device.SharedBuffers().Forget(*this);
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

// Allocates the GL buffer at the size of bytes, which later uploads rely on. A null initial only
// reserves the room; a copy passes its bytes and is complete at once.
bool BufferContents::CreateGlBuffer(const void* initial, DWORD usage) {
  glGenBuffers(1, &name);
  // Bind uses name and target, so it must come after glGenBuffers and before glBufferData, which
  // works on whatever is bound.
  Bind();
  glBufferData(target, GLsizeiptr(bytes.size()), initial,
               (usage & D3DUSAGE_DYNAMIC) ? GL_DYNAMIC_DRAW : GL_STATIC_DRAW);
  CheckGlErrors("CreateBuffer");
  return name != 0;
}

size_t BufferContents::Hash() const {
  return std::hash<std::string_view>()({reinterpret_cast<const char*>(bytes.data()), bytes.size()});
}

bool BufferContents::operator==(const BufferContents& other) const {
  return target == other.target && bytes == other.bytes;
}

// The memory copy starts as length zero bytes and no GL buffer exists yet; Create makes it, and
// must succeed before the buffer is handed out.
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
    if (contents_->shareable) device_.SharedBuffers().Forget(*contents_);
    return true;
  }
  auto own = std::make_shared<BufferContents>(device_, contents_->target, contents_->bytes);
  if (device_.IsAlive() && !own->CreateGlBuffer(own->bytes.data(), usage_)) return false;
  contents_ = std::move(own);
  return true;
}

HRESULT BufferStorage::Lock(const char* call, UINT offset, UINT size, void** data) {
  if (data == nullptr) return Refuse(call, Refusal::NullArgument);
  if (offset > Length() || size > Length() - offset) return Refuse(call, Refusal::RangePastEnd);
  if (!TakeOwnContents()) return Refuse(call, Refusal::NoBufferCopy, D3DERR_OUTOFVIDEOMEMORY);
  locked_ = true;
  *data = contents_->bytes.data() + offset;
  return D3D_OK;
}

// Uploads the whole buffer (Lock hands out all of it and the game writes it
// once), unless a buffer with the same contents already holds them in GL. A
// dynamic buffer is written again and again: sharing would cost a copy of its
// own at every Lock, so it never takes part.
HRESULT BufferStorage::Unlock(const char* call) {
  if (!locked_) return Refuse(call, Refusal::BufferNotLocked);
  locked_ = false;
  if (!device_.IsAlive()) return Refuse(call, Refusal::DeviceReleased);
  if (!(usage_ & D3DUSAGE_DYNAMIC)) {
    if (auto equal = device_.SharedBuffers().Share(*contents_)) {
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

// A buffer's Lock and Unlock as the log and the test seam see them: `call` is the
// buffer kind's own one, named as the log writes it.
template <class Buffer>
HRESULT LockBuffer(Buffer& buffer, FailableCall call, UINT offset, UINT size, void** data,
                   DWORD flags) {
  const char* name = NameOf(call);
  Log(name, buffer.Label(), offset, size, flags);
  if (TestSeam::ShouldFail(call)) return Refuse(name, Refusal::ForcedByTestSeam);
  return buffer.storage.Lock(name, offset, size, data);
}

template <class Buffer>
HRESULT UnlockBuffer(Buffer& buffer, FailableCall call) {
  const char* name = NameOf(call);
  Log(name, buffer.Label());
  if (TestSeam::ShouldFail(call)) return Refuse(name, Refusal::ForcedByTestSeam);
  return buffer.storage.Unlock(name);
}

}  // namespace

VertexBuffer::VertexBuffer(Device& device, UINT length, DWORD usage)
    : DeviceChild(device, "vb"), storage(device, length, usage, GL_ARRAY_BUFFER) {}

HRESULT VertexBuffer::Lock(UINT offsetToLock, UINT sizeToLock, void** data, DWORD flags) {
  return LockBuffer(*this, FailableCall::VertexBufferLock, offsetToLock, sizeToLock, data, flags);
}

HRESULT VertexBuffer::Unlock() { return UnlockBuffer(*this, FailableCall::VertexBufferUnlock); }

// Any format but INDEX32 counts as 16-bit here, so CreateIndexBuffer checks the format first.
// Indexed draws divide the length by indexSize to find how many indices fit: 100 bytes hold 50
// indices of 16 bits or 25 of 32.
IndexBuffer::IndexBuffer(Device& device, UINT length, DWORD usage, D3DFORMAT format)
    : DeviceChild(device, "ib"),
      storage(device, length, usage, GL_ELEMENT_ARRAY_BUFFER),
      indexType(format == D3DFMT_INDEX32 ? GL_UNSIGNED_INT : GL_UNSIGNED_SHORT),
      indexSize(format == D3DFMT_INDEX32 ? 4 : 2) {}

HRESULT IndexBuffer::Lock(UINT offsetToLock, UINT sizeToLock, void** data, DWORD flags) {
  return LockBuffer(*this, FailableCall::IndexBufferLock, offsetToLock, sizeToLock, data, flags);
}

HRESULT IndexBuffer::Unlock() { return UnlockBuffer(*this, FailableCall::IndexBufferUnlock); }

namespace {

// Direct3D refuses empty buffers; so do we, and buffers beyond what GL can address.
constexpr UINT kMaxBufferLength = 1u << 30;

// Why a buffer cannot be made as asked; nothing when it can.
template <class Buffer>
std::optional<Refusal> BufferRequestFault(bool deviceAlive, Buffer** buffer, HANDLE* sharedHandle,
                                          UINT length) {
  if (!deviceAlive) return Refusal::DeviceReleased;
  if (buffer == nullptr) return Refusal::NullArgument;
  if (sharedHandle != nullptr) return Refusal::SharedHandle;
  if (length == 0) return Refusal::LengthZero;
  if (length > kMaxBufferLength) return Refusal::LengthBeyond1GiB;
  return std::nullopt;
}

}  // namespace

HRESULT Device::CreateVertexBuffer(UINT length, DWORD usage, DWORD fvf, D3DPOOL pool,
                                   IDirect3DVertexBuffer9** buffer, HANDLE* sharedHandle) {
  constexpr const char* call = "CreateVertexBuffer";
  Log(call, length, usage, fvf, pool);
  if (TestSeam::ShouldFail(FailableCall::CreateVertexBuffer))
    return Refuse(call, Refusal::ForcedByTestSeam, D3DERR_OUTOFVIDEOMEMORY);
  if (const auto reason = BufferRequestFault(IsAlive(), buffer, sharedHandle, length))
    return Refuse(call, *reason);
  auto* created = new VertexBuffer(*this, length, usage);
  if (!created->storage.Create()) {
    created->Release();
    return Refuse(call, Refusal::NoGlBuffer, D3DERR_OUTOFVIDEOMEMORY);
  }
  *buffer = created;
  return D3D_OK;
}

HRESULT Device::CreateIndexBuffer(UINT length, DWORD usage, D3DFORMAT format, D3DPOOL pool,
                                  IDirect3DIndexBuffer9** buffer, HANDLE* sharedHandle) {
  constexpr const char* call = "CreateIndexBuffer";
  Log(call, length, usage, format, pool);
  if (TestSeam::ShouldFail(FailableCall::CreateIndexBuffer))
    return Refuse(call, Refusal::ForcedByTestSeam, D3DERR_OUTOFVIDEOMEMORY);
  if (const auto reason = BufferRequestFault(IsAlive(), buffer, sharedHandle, length))
    return Refuse(call, *reason);
  if (format != D3DFMT_INDEX16 && format != D3DFMT_INDEX32)
    return Refuse(call, Refusal::NotAnIndexFormat);
  auto* created = new IndexBuffer(*this, length, usage, format);
  if (!created->storage.Create()) {
    created->Release();
    return Refuse(call, Refusal::NoGlBuffer, D3DERR_OUTOFVIDEOMEMORY);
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

// The stream number that D3DDECL_END carries; it marks the end of the array and is no real stream.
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
  if (TestSeam::ShouldFail(FailableCall::CreateVertexDeclaration))
    return Refuse(call, Refusal::ForcedByTestSeam, E_OUTOFMEMORY);
  if (!IsAlive()) return Refuse(call, Refusal::DeviceReleased);
  if (elements == nullptr || declaration == nullptr) return Refuse(call, Refusal::NullArgument);
  if (count > kMaxElements) return Refuse(call, Refusal::TooManyElements);
  std::vector<VertexElement> converted;
  for (size_t i = 0; i < count; ++i) {
    const D3DVERTEXELEMENT9& element = elements[i];
    VertexElement out{
        element.Stream, element.Offset, element.Usage, element.UsageIndex, 0, 0, GL_FALSE, 0,
        false};
    if (element.Type > D3DDECLTYPE_FLOAT16_4)
      return Refuse(call, Refusal::NotADeclarationType, E_FAIL);
    if (element.Offset % 4 != 0) return Refuse(call, Refusal::OffsetNotMultipleOf4, E_FAIL);
    if (!AttributeFormat(element.Type, out)) return Refuse(call, Refusal::PackedElementType);
    converted.push_back(out);
  }
  *declaration = new VertexDeclaration(*this, std::move(converted));
  return D3D_OK;
}

// ---- Textures ----------------------------------------------------------------

namespace {

// The compressed formats' values, from their GL extensions. DXT1 as Direct3D
// reads it: the three-colour mode's fourth entry is transparent.
constexpr GLenum kCompressedRgbaDxt1 = 0x83F1, kCompressedRgbaDxt3 = 0x83F2,
                 kCompressedRgbaDxt5 = 0x83F3;

bool IsDxt(D3DFORMAT format) {
  return format == D3DFMT_DXT1 || format == D3DFMT_DXT3 || format == D3DFMT_DXT5;
}

DxtBlocks::Kind BlockKind(D3DFORMAT format) {
  return format == D3DFMT_DXT1   ? DxtBlocks::Kind::Dxt1
         : format == D3DFMT_DXT3 ? DxtBlocks::Kind::Dxt3
                                 : DxtBlocks::Kind::Dxt5;
}

GLenum CompressedFormat(D3DFORMAT format) {
  return format == D3DFMT_DXT1   ? kCompressedRgbaDxt1
         : format == D3DFMT_DXT3 ? kCompressedRgbaDxt3
                                 : kCompressedRgbaDxt5;
}

bool Samples(const TextureSupport& support, D3DFORMAT format) {
  return (format == D3DFMT_DXT1 && support.dxt1) || (format == D3DFMT_DXT3 && support.dxt3) ||
         (format == D3DFMT_DXT5 && support.dxt5);
}

// The channels of a 16-bit or 8-bit texel by their masks (red, green, blue, alpha; an absent
// alpha reads as opaque). L8 is grey: its one channel in red, green and blue.
struct NarrowTexel {
  UINT bytes;
  uint32_t masks[4];
};

bool NarrowTexelOf(D3DFORMAT format, NarrowTexel& texel) {
  switch (format) {
    case D3DFMT_R5G6B5:
      texel = {2, {0xF800, 0x07E0, 0x001F, 0}};
      return true;
    case D3DFMT_X1R5G5B5:
      texel = {2, {0x7C00, 0x03E0, 0x001F, 0}};
      return true;
    case D3DFMT_A1R5G5B5:
      texel = {2, {0x7C00, 0x03E0, 0x001F, 0x8000}};
      return true;
    case D3DFMT_A4R4G4B4:
      texel = {2, {0x0F00, 0x00F0, 0x000F, 0xF000}};
      return true;
    case D3DFMT_L8:
      texel = {1, {0xFF, 0xFF, 0xFF, 0}};
      return true;
    default:
      return false;
  }
}

bool IsTexelFormat(D3DFORMAT format) {
  NarrowTexel narrow;
  return format == D3DFMT_A8R8G8B8 || format == D3DFMT_X8R8G8B8 || format == D3DFMT_A8B8G8R8 ||
         format == D3DFMT_X8B8G8R8 || NarrowTexelOf(format, narrow);
}

UINT TexelBytes(D3DFORMAT format) {
  NarrowTexel narrow;
  return NarrowTexelOf(format, narrow) ? narrow.bytes : 4;
}

// A field of a narrow texel scaled to 8 bits, rounded.
uint8_t Widened(uint32_t texel, uint32_t mask) {
  if (mask == 0) return 0xFF;
  uint32_t shift = 0;
  while (!(mask >> shift & 1)) ++shift;
  const uint32_t largest = mask >> shift;
  return uint8_t((((texel & mask) >> shift) * 255 + largest / 2) / largest);
}

UINT FullChainLength(UINT width, UINT height) {
  UINT length = 1;
  for (UINT size = width > height ? width : height; size > 1; size >>= 1) ++length;
  return length;
}

UINT LevelSide(UINT side, UINT level) { return side >> level ? side >> level : 1; }

// GL ES and WebGL take DXT levels as whole blocks: a top level whose sides are
// multiples of 4, and below it sides that are multiples of 4, or 1 or 2.
bool BlocksFit(const TextureShape& shape) {
  if (shape.width % 4 != 0 || shape.height % 4 != 0) return false;
  for (UINT level = 0; level < shape.levels; ++level)
    for (UINT side : {LevelSide(shape.width, level), LevelSide(shape.height, level)})
      if (side % 4 != 0 && side > 2) return false;
  return true;
}

// A level's texels as GL's RGBA8: 16-bit and L8 ones by their fields; A8R8G8B8 holds blue,
// green, red, alpha in
// memory; the X formats' fourth byte is not alpha, so it reads as opaque.
void ToRgba8(D3DFORMAT format, const uint8_t* source, size_t pitch, UINT width, UINT height,
             uint8_t* out) {
  NarrowTexel narrow;
  if (NarrowTexelOf(format, narrow)) {
    for (UINT y = 0; y < height; ++y, source += pitch)
      for (UINT x = 0; x < width; ++x, out += 4) {
        const uint8_t* at = source + size_t(x) * narrow.bytes;
        const uint32_t texel = narrow.bytes == 2 ? uint32_t(at[0] | at[1] << 8) : at[0];
        for (int c = 0; c < 4; ++c) out[c] = Widened(texel, narrow.masks[c]);
      }
    return;
  }
  const bool swapRedBlue = format == D3DFMT_A8R8G8B8 || format == D3DFMT_X8R8G8B8;
  const bool opaque = format == D3DFMT_X8R8G8B8 || format == D3DFMT_X8B8G8R8;
  for (UINT y = 0; y < height; ++y, source += pitch) {
    const uint8_t* texel = source;
    for (UINT x = 0; x < width; ++x, texel += 4, out += 4) {
      out[0] = texel[swapRedBlue ? 2 : 0];
      out[1] = texel[1];
      out[2] = texel[swapRedBlue ? 0 : 2];
      out[3] = opaque ? 0xFF : texel[3];
    }
  }
}

}  // namespace

TextureContents::TextureContents(Device& device, const TextureShape& shape, bool uploadsBlocks)
    : device(device), shape(shape), uploadsBlocks(uploadsBlocks) {
  const bool blocks = IsDxt(shape.format);
  for (UINT i = 0; i < shape.levels; ++i) {
    Level level;
    level.width = LevelSide(shape.width, i);
    level.height = LevelSide(shape.height, i);
    const UINT rows = blocks ? (level.height + 3) / 4 : level.height;
    level.pitch = blocks
                      ? UINT((level.width + 3) / 4 * DxtBlocks::BlockBytes(BlockKind(shape.format)))
                      : level.width * TexelBytes(shape.format);
    level.bytes.assign(size_t(level.pitch) * rows, 0);
    levels.push_back(std::move(level));
  }
}

TextureContents::~TextureContents() {
  if (shareable) device.SharedTextures().Forget(*this);
  if (name == 0 || !device.IsAlive()) return;
  device.Gl().ForgetTexture(name);
  glDeleteTextures(1, &name);
}

bool TextureContents::operator==(const TextureContents& other) const {
  if (shape.width != other.shape.width || shape.height != other.shape.height ||
      shape.levels != other.shape.levels || shape.format != other.shape.format ||
      uploadsBlocks != other.uploadsBlocks)
    return false;
  for (size_t i = 0; i < levels.size(); ++i)
    if (levels[i].bytes != other.levels[i].bytes) return false;
  return true;
}

bool TextureContents::CreateGlTexture() {
  // An error left by someone else must not count as this texture's.
  CheckGlErrors("the work before a texture upload");
  TakeGlErrors();
  glGenTextures(1, &name);
  if (name == 0) return false;
  device.Gl().BindTexture(0, name);
  glTexStorage2D(GL_TEXTURE_2D, GLsizei(shape.levels),
                 uploadsBlocks ? CompressedFormat(shape.format) : GL_RGBA8, GLsizei(shape.width),
                 GLsizei(shape.height));
  return !TakeGlErrors();
}

void TextureContents::UploadWritten() {
  if (unuploaded == 0 || (name == 0 && !CreateGlTexture())) return;
  for (UINT level = 0; level < shape.levels; ++level)
    if (unuploaded & (uint32_t(1) << level)) Upload(level);
  unuploaded = 0;
}

bool TextureContents::Upload(UINT index) {
  const Level& level = levels[index];
  CheckGlErrors("the work before a texture upload");
  TakeGlErrors();
  device.Gl().BindTexture(0, name);
  device.Gl().PixelStore(GL_UNPACK_ALIGNMENT, 1);
  const GLsizei width = GLsizei(level.width), height = GLsizei(level.height);
  if (uploadsBlocks) {
    glCompressedTexSubImage2D(GL_TEXTURE_2D, GLint(index), 0, 0, width, height,
                              CompressedFormat(shape.format), GLsizei(level.bytes.size()),
                              level.bytes.data());
    return !TakeGlErrors();
  }
  std::vector<uint8_t> rgba(size_t(level.width) * level.height * 4);
  if (IsDxt(shape.format))
    DxtBlocks::Decode(BlockKind(shape.format), level.bytes.data(), level.pitch, level.width,
                      level.height, rgba.data());
  else
    ToRgba8(shape.format, level.bytes.data(), level.pitch, level.width, level.height, rgba.data());
  glTexSubImage2D(GL_TEXTURE_2D, GLint(index), 0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE,
                  rgba.data());
  return !TakeGlErrors();
}

size_t TextureContents::Hash() const {
  size_t hash = std::hash<UINT>()(shape.width) ^ shape.format;
  for (const Level& level : levels)
    hash = hash * 31 + std::hash<std::string_view>()(
                           {reinterpret_cast<const char*>(level.bytes.data()), level.bytes.size()});
  return hash;
}

Texture::Texture(Device& device, std::shared_ptr<TextureContents> contents)
    : DeviceChild(device, "tex"), contents_(std::move(contents)) {}

// Contents others share are copied, GL texture included (every level uploaded anew),
// so that writing them changes no other texture's drawing; unshared ones leave the
// list, as they are about to change.
bool Texture::TakeOwnContents() {
  if (contents_.use_count() == 1) {
    if (contents_->shareable) device_.SharedTextures().Forget(*contents_);
    return true;
  }
  auto own = std::make_shared<TextureContents>(device_, contents_->shape, contents_->uploadsBlocks);
  own->levels = contents_->levels;
  own->written = contents_->written;
  own->unuploaded = own->written;  // its GL texture holds nothing yet
  contents_ = std::move(own);
  return true;
}

DWORD Texture::GetLevelCount() {
  Log("GetLevelCount", Label());
  return contents_->shape.levels;
}

HRESULT Texture::GetLevelDesc(UINT level, D3DSURFACE_DESC* description) {
  constexpr const char* call = "GetLevelDesc";
  Log(call, Label(), level);
  if (description == nullptr) return Refuse(call, Refusal::NullArgument);
  const TextureShape& shape = contents_->shape;
  if (level >= shape.levels) return Refuse(call, Refusal::NoSuchLevel);
  *description = D3DSURFACE_DESC{};
  description->Format = shape.format;
  description->Type = D3DRTYPE_SURFACE;
  description->Usage = shape.usage;
  description->Pool = shape.pool;
  description->MultiSampleType = D3DMULTISAMPLE_NONE;
  description->Width = contents_->levels[level].width;
  description->Height = contents_->levels[level].height;
  return D3D_OK;
}

HRESULT Texture::LockRect(UINT level, D3DLOCKED_RECT* lockedRect, const RECT* rect, DWORD flags) {
  constexpr const char* call = "LockRect";
  Log(call, Label(), level, rect ? "rect" : "null", flags);
  if (lockedRect == nullptr) return Refuse(call, Refusal::NullArgument);
  *lockedRect = D3DLOCKED_RECT{};
  if (!device_.IsAlive()) return Refuse(call, Refusal::DeviceReleased);
  const TextureShape& shape = contents_->shape;
  if (level >= shape.levels) return Refuse(call, Refusal::NoSuchLevel);
  if (shape.pool == D3DPOOL_DEFAULT && !(shape.usage & D3DUSAGE_DYNAMIC))
    return Refuse(call, Refusal::DefaultPoolLock);
  const uint32_t bit = uint32_t(1) << level;
  if (locked_ & bit) return Refuse(call, Refusal::LevelAlreadyLocked);
  const TextureContents::Level& whole = contents_->levels[level];
  const bool blocks = IsDxt(shape.format);
  LONG left = 0, top = 0;
  if (rect != nullptr) {
    if (rect->left < 0 || rect->top < 0 || rect->left >= rect->right || rect->top >= rect->bottom ||
        UINT(rect->right) > whole.width || UINT(rect->bottom) > whole.height)
      return Refuse(call, Refusal::RectangleOutsideLevel);
    if (blocks && (rect->left % 4 != 0 || rect->top % 4 != 0))
      return Refuse(call, Refusal::DxtRectangleOffBlock);
    left = rect->left;
    top = rect->top;
  }
  const bool readOnly = (flags & D3DLOCK_READONLY) != 0;
  if (!readOnly && !TakeOwnContents())
    return Refuse(call, Refusal::NoTextureCopy, D3DERR_OUTOFVIDEOMEMORY);
  TextureContents::Level& locked = contents_->levels[level];
  const size_t column = blocks ? size_t(left / 4) * DxtBlocks::BlockBytes(BlockKind(shape.format))
                               : size_t(left) * TexelBytes(shape.format);
  const size_t row = size_t(blocks ? top / 4 : top) * locked.pitch;
  locked_ |= bit;
  lockedReadOnly_ = readOnly ? lockedReadOnly_ | bit : lockedReadOnly_ & ~bit;
  lockedRect->Pitch = INT(locked.pitch);
  lockedRect->pBits = locked.bytes.data() + row + column;
  return D3D_OK;
}

// The whole level goes to GL at the next draw: a lock of part of it leaves the rest
// as it was in system memory, so the level stays whole.
HRESULT Texture::UnlockRect(UINT level) {
  constexpr const char* call = "UnlockRect";
  Log(call, Label(), level);
  const uint32_t bit = level < 32 ? uint32_t(1) << level : 0;
  if (!(locked_ & bit)) return Refuse(call, Refusal::LevelNotLocked);
  locked_ &= ~bit;
  if (lockedReadOnly_ & bit) return D3D_OK;
  TextureContents& contents = *contents_;
  contents.written |= bit;
  contents.unuploaded |= bit;
  // Every actor's copy of a texture file is complete here: an equal texture's contents
  // replace this copy before it is uploaded or many copies are held at once.
  const uint32_t allLevels = (uint32_t(1) << contents.shape.levels) - 1;
  if (contents.written == allLevels && !contents.shareable)
    if (auto equal = device_.SharedTextures().Share(*contents_)) contents_ = std::move(equal);
  return D3D_OK;
}

HRESULT Device::CreateTexture(UINT width, UINT height, UINT levels, DWORD usage, D3DFORMAT format,
                              D3DPOOL pool, IDirect3DTexture9** texture, HANDLE* sharedHandle) {
  constexpr const char* call = "CreateTexture";
  Log(call, width, height, levels, usage, format, pool);
  if (TestSeam::ShouldFail(FailableCall::CreateTexture))
    return Refuse(call, Refusal::ForcedByTestSeam, D3DERR_OUTOFVIDEOMEMORY);
  if (texture == nullptr) return Refuse(call, Refusal::NullArgument);
  *texture = nullptr;
  if (!IsAlive()) return Refuse(call, Refusal::DeviceReleased);
  if (sharedHandle != nullptr) return Refuse(call, Refusal::SharedResource);
  if (!IsTexelFormat(format) && !IsDxt(format)) return Refuse(call, Refusal::NotATextureFormat);
  if (pool != D3DPOOL_DEFAULT && pool != D3DPOOL_MANAGED)
    return Refuse(call, Refusal::PoolNotDrawn);
  if (usage & ~DWORD(D3DUSAGE_DYNAMIC)) return Refuse(call, Refusal::UsageOtherThanDynamic);
  if ((usage & D3DUSAGE_DYNAMIC) && pool == D3DPOOL_MANAGED)
    return Refuse(call, Refusal::ManagedDynamic);
  if (width == 0 || height == 0 || width > textureSupport_.maxSize ||
      height > textureSupport_.maxSize)
    return Refuse(call, Refusal::SideOutOfRange);
  if (uint64_t(width) * height * 4 > kMaxTextureLevelBytes)
    return Refuse(call, Refusal::TopLevelBeyond256MiB, D3DERR_OUTOFVIDEOMEMORY);
  const UINT fullChain = FullChainLength(width, height);
  if (levels > fullChain) return Refuse(call, Refusal::TooManyLevels);
  const TextureShape shape{width, height, levels == 0 ? fullChain : levels, usage, format, pool};
  const bool uploadsBlocks = IsDxt(format) && Samples(textureSupport_, format) && BlocksFit(shape);
  *texture = new Texture(*this, std::make_shared<TextureContents>(*this, shape, uploadsBlocks));
  return D3D_OK;
}

}  // namespace Direct3D9
