// The resources a device makes: vertex and index buffers (shared by contents),
// vertex declarations and textures. Internal to Platform/Direct3D9.
#pragma once

#include "Platform/Direct3D9/DeviceChild.h"
#include "Platform/Direct3D9/Gl.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

namespace Direct3D9 {

// The contents that equal buffers, or equal textures, share, GL object and all: listed
// by a hash of their bytes and confirmed by comparing them. An entry leaves when its
// last user goes or locks it again. Contents gives Hash(), operator== and the
// `shareable` and `hash` members.
template <class Contents>
class SharedContents {
 public:
  // Equal contents already listed, or null: `contents` is listed then.
  std::shared_ptr<Contents> Share(Contents& contents) {
    const size_t hash = contents.Hash();
    const auto [first, last] = entries_.equal_range(hash);
    for (auto entry = first; entry != last; ++entry)
      if (*entry->second == contents) return entry->second->shared_from_this();
    contents.hash = hash;
    contents.shareable = true;
    entries_.emplace(hash, &contents);
    return nullptr;
  }

  void Forget(Contents& contents) {
    const auto [first, last] = entries_.equal_range(contents.hash);
    for (auto entry = first; entry != last; ++entry) {
      if (entry->second != &contents) continue;
      entries_.erase(entry);
      break;
    }
    contents.shareable = false;
  }

 private:
  std::unordered_multimap<size_t, Contents*> entries_;
};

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
  size_t Hash() const;
  bool operator==(const BufferContents& other) const;

  Device& device;
  const GLenum target;
  std::vector<uint8_t> bytes;
  GLuint name = 0;
  bool shareable = false;  // listed in the device's SharedContents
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

// A declaration's element as GL reads it.
struct VertexElement {
  WORD stream;
  WORD offset;
  BYTE usage, usageIndex;
  GLint size;  // components
  GLenum type;
  GLboolean normalized;
  uint32_t bytes;
  bool color;  // a D3DCOLOR: its bytes lie blue, green, red, alpha
};

class VertexDeclaration final : public DeviceChild<IDirect3DVertexDeclaration9> {
 public:
  VertexDeclaration(Device& device, std::vector<VertexElement> elements);
  const std::vector<VertexElement> elements;
  // The element of this usage and index (the first, where several have it), or null.
  const VertexElement* Find(uint32_t usage, uint32_t usageIndex) const;
};

// What the device's GL context takes: its largest texture side and the compressed
// formats it samples (checked once, when the device is created).
struct TextureSupport {
  uint32_t maxSize = 16384;
  bool dxt1 = false, dxt3 = false, dxt5 = false;
};

// The most a texture's top level may take (as 4 bytes a texel: 8192 x 8192), so that
// no call can make the device hold gigabytes in system memory.
constexpr uint64_t kMaxTextureLevelBytes = uint64_t(256) << 20;

// What CreateTexture was asked for, levels counted.
struct TextureShape {
  UINT width, height, levels;
  DWORD usage;
  D3DFORMAT format;
  D3DPOOL pool;
};

// A texture's levels in system memory, as the format lays them out (what LockRect
// hands out, as the real API keeps a managed texture), and the GL texture they were
// uploaded to: as DXT blocks where GL samples them, else as RGBA8 (DXT decoded on the
// CPU, the 32-bit formats' bytes put in GL's order). Every actor loads its own copy of
// the same texture file, so textures whose levels are all equal share one: drawing
// them one after another binds nothing new. The textures using it own it; the last
// one gone deletes the GL texture.
struct TextureContents : std::enable_shared_from_this<TextureContents> {
  struct Level {
    UINT width, height;
    UINT pitch;  // bytes from a row (of texels, or of DXT blocks) to the next
    std::vector<uint8_t> bytes;
  };
  TextureContents(Device& device, const TextureShape& shape, bool uploadsBlocks);
  ~TextureContents();
  TextureContents(const TextureContents&) = delete;
  TextureContents& operator=(const TextureContents&) = delete;
  // The levels written since they were last uploaded, into the GL texture, which the
  // first upload makes (all levels allocated): contents shared as soon as they are
  // complete never take GL memory, which 22 actors' copies of each texture would.
  void UploadWritten();
  size_t Hash() const;
  bool operator==(const TextureContents& other) const;

  Device& device;
  const TextureShape shape;
  const bool uploadsBlocks;
  std::vector<Level> levels;
  GLuint name = 0;
  uint32_t written = 0;     // levels written at least once, one bit each
  uint32_t unuploaded = 0;  // levels written since their last upload
  bool shareable = false;   // listed in the device's SharedContents
  size_t hash = 0;

 private:
  bool CreateGlTexture();
  bool Upload(UINT level);
};

// A texture made by CreateTexture. UnlockRect leaves the level to be uploaded when
// the texture is next drawn; the unlock that completes every level compares the
// contents with the device's other textures' first, and equal ones are shared at once
// (the copy freed, nothing uploaded). LockRect gives shared contents a copy of its own,
// GL texture included, before anything is written.
class Texture final : public DeviceChild<IDirect3DTexture9> {
 public:
  Texture(Device& device, std::shared_ptr<TextureContents> contents);
  DWORD GetLevelCount() override;
  HRESULT GetLevelDesc(UINT level, D3DSURFACE_DESC* description) override;
  HRESULT LockRect(UINT level, D3DLOCKED_RECT* lockedRect, const RECT* rect, DWORD flags) override;
  HRESULT UnlockRect(UINT level) override;
  // Uploads what was written since; before any texture is bound for a draw.
  void PrepareForDrawing() { contents_->UploadWritten(); }
  GLuint Name() const { return contents_->name; }
  UINT LevelCount() const { return contents_->shape.levels; }

 private:
  bool TakeOwnContents();

  std::shared_ptr<TextureContents> contents_;
  uint32_t locked_ = 0, lockedReadOnly_ = 0;  // one bit per level
};

}  // namespace Direct3D9
