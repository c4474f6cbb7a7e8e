// The resources a device makes: vertex and index buffers (shared by contents),
// vertex declarations and textures. Internal to Platform/Direct3D9.
#pragma once

#include "Platform/Direct3D9/DeviceChild.h"
#include "Platform/Direct3D9/Gl.h"
#include "Platform/Direct3D9/TextureDecoder.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <tuple>
#include <vector>

namespace Direct3D9 {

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

}  // namespace Direct3D9
