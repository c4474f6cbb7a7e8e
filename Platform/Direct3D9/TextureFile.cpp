// D3DXCreateTextureFromFileA: a texture file read whole, decoded on the CPU and
// handed to the device with its mip levels. A file already in use (the same
// file, unchanged) is neither read nor decoded again: the new texture object
// shares its GL storage.
#include "Platform/D3DX9.h"
#include "Platform/Direct3D9/Log.h"
#include "Platform/Direct3D9/Objects.h"
#include "Platform/TestSeam.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Files beyond this are refused before reading: no texture we can hold needs more.
constexpr off_t kMaxTextureFileSize = off_t(1) << 30;

// Closes the descriptor on every way out.
struct OpenFile {
  explicit OpenFile(const char* path) : descriptor(open(path, O_RDONLY | O_CLOEXEC | O_NONBLOCK)) {}
  ~OpenFile() {
    if (descriptor >= 0) close(descriptor);
  }
  const int descriptor;
};

Direct3D9::FileIdentity IdentityOf(const struct stat& status) {
  Direct3D9::FileIdentity identity;
  identity.device = uint64_t(status.st_dev);
  identity.inode = uint64_t(status.st_ino);
  identity.size = uint64_t(status.st_size);
  identity.modifiedSeconds = int64_t(status.st_mtim.tv_sec);
  identity.modifiedNanoseconds = int64_t(status.st_mtim.tv_nsec);
  return identity;
}

bool ReadWhole(int descriptor, std::vector<uint8_t>& bytes) {
  size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t got = read(descriptor, bytes.data() + done, bytes.size() - done);
    if (got <= 0) return false;  // an error, or the file shrank under us
    done += size_t(got);
  }
  return true;
}

// The storage for the open file: decoded from its bytes, within what the device takes.
HRESULT LoadStorage(Direct3D9::Device& device, const OpenFile& file, size_t size,
                    std::shared_ptr<Direct3D9::TextureStorage>& storage) {
  std::vector<uint8_t> bytes(size);
  constexpr const char* call = "D3DXCreateTextureFromFileA";
  if (!ReadWhole(file.descriptor, bytes))
    return Direct3D9::Refuse(call, "the file cannot be read", D3DXERR_INVALIDDATA);
  Direct3D9::DecodedTexture decoded;
  if (!Direct3D9::DecodeTexture(bytes.data(), bytes.size(), device.TexturesTaken(), decoded))
    return Direct3D9::Refuse(call, "not an image the layer can decode within its limits",
                             D3DXERR_INVALIDDATA);
  bytes = {};  // the pixels are in `decoded` now; do not hold both while GL copies them
  return device.CreateTextureStorage(decoded, storage);
}

}  // namespace

HRESULT WINAPI D3DXCreateTextureFromFileA(IDirect3DDevice9* device, LPCSTR sourceFile,
                                          IDirect3DTexture9** texture) {
  constexpr const char* call = "D3DXCreateTextureFromFileA";
  using Direct3D9::Refuse;
  Direct3D9::Log(call, Direct3D9::Ref{device}, sourceFile);
  if (TestSeam::ShouldFail(call))
    return Refuse(call, Direct3D9::kForcedByTestSeam, D3DXERR_INVALIDDATA);
  auto* ours = Direct3D9::AsOurs<Direct3D9::Device>(device);
  if (ours == nullptr) return Refuse(call, "not a device of this layer");
  if (sourceFile == nullptr || texture == nullptr) return Refuse(call, Direct3D9::kNullArgument);
  *texture = nullptr;
  if (!ours->IsAlive()) return Refuse(call, Direct3D9::kDeviceReleased);
  // Not blocking: a named pipe in a texture's place must not hang the load.
  const OpenFile file(sourceFile);
  struct stat status;
  if (file.descriptor < 0 || fstat(file.descriptor, &status) != 0)
    return Refuse(call, "the file cannot be opened", D3DERR_NOTAVAILABLE);
  if (!S_ISREG(status.st_mode)) return Refuse(call, "not a regular file", D3DXERR_INVALIDDATA);
  if (status.st_size > kMaxTextureFileSize)
    return Refuse(call, "the file is larger than 1 GiB", D3DXERR_INVALIDDATA);
  const Direct3D9::FileIdentity identity = IdentityOf(status);
  std::shared_ptr<Direct3D9::TextureStorage> storage = ours->FindTextureFile(identity);
  if (!storage) {
    const HRESULT result = LoadStorage(*ours, file, size_t(status.st_size), storage);
    if (FAILED(result)) return result;
    ours->RememberTextureFile(identity, storage);
  }
  *texture = new Direct3D9::Texture(*ours, std::move(storage));
  return D3D_OK;
}
