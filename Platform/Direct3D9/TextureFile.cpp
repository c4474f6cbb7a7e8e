// D3DXCreateTextureFromFileA: a texture file read whole, decoded on the CPU,
// sized as D3DX sizes it by default and handed to the device with its mip
// levels. A file already in use (the same file, unchanged) is neither read nor
// decoded again: the new texture object shares its GL storage.
#include "Platform/D3DX9.h"
#include "Platform/Direct3D9/Device.h"
#include "Platform/Direct3D9/Log.h"
#include "Platform/Harness/TestSeam.h"

#include <cmath>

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

// Where a texel of an enlarged side takes its value: the two old texels nearest
// its centre, and how much of the second.
struct Tap {
  uint32_t first, second;
  float secondWeight;
};

// An old side of `from` texels enlarged to `to`. D3DX's default filter for a new
// size is its triangle filter, a tent one old texel wide on each side of an old
// texel's centre; for an enlargement that is the linear blend of the two old
// texels around each new texel's centre. Off the edges the image wraps around,
// as D3DX's filters do unless asked to mirror. An unchanged side is copied.
std::vector<Tap> EnlargedSide(uint32_t from, uint32_t to) {
  std::vector<Tap> taps(to);
  for (uint32_t i = 0; i < to; ++i) {
    if (from == to) {
      taps[i] = {i, i, 0.0f};
      continue;
    }
    const double centre = (i + 0.5) * from / to - 0.5;
    const double below = std::floor(centre);
    const int64_t first = int64_t(below);
    const auto wrapped = [from](int64_t texel) { return uint32_t((texel + from) % from); };
    taps[i] = {wrapped(first), wrapped(first + 1), float(centre - below)};
  }
  return taps;
}

// The level's RGBA8 texels filtered to `width` x `height`, each channel apart.
void Enlarge(Direct3D9::ImageLevel& level, uint32_t width, uint32_t height) {
  const std::vector<Tap> columns = EnlargedSide(level.width, width);
  const std::vector<Tap> rows = EnlargedSide(level.height, height);
  const auto texel = [&level](uint32_t x, uint32_t y, int channel) {
    return float(level.bytes[(size_t(y) * level.width + x) * 4 + size_t(channel)]);
  };
  std::vector<uint8_t> enlarged(size_t(width) * height * 4);
  uint8_t* out = enlarged.data();
  for (const Tap& row : rows) {
    for (const Tap& column : columns) {
      for (int channel = 0; channel < 4; ++channel) {
        const auto across = [&](uint32_t y) {
          const float left = texel(column.first, y, channel);
          return left + (texel(column.second, y, channel) - left) * column.secondWeight;
        };
        const float top = across(row.first);
        const float value = top + (across(row.second) - top) * row.secondWeight;
        *out++ = uint8_t(std::lround(std::fmin(255.0f, std::fmax(0.0f, value))));
      }
    }
  }
  level = {width, height, std::move(enlarged)};
}

// As D3DX's defaults do: each side rounded up to a power of two, the image
// filtered to that size, and a full mip chain made from it (the file's own
// levels, made for the old size, go). A file already at powers of two keeps
// its levels as they are. Sides that need rounding were decoded to RGBA8.
void SizeAsD3dxDoes(Direct3D9::DecodedTexture& texture) {
  Direct3D9::ImageLevel& top = texture.levels[0];
  const auto width = uint32_t(Direct3D9::PowerOfTwoAtLeast(top.width));
  const auto height = uint32_t(Direct3D9::PowerOfTwoAtLeast(top.height));
  if (width == top.width && height == top.height) return;
  Enlarge(top, width, height);
  texture.levels.resize(1);
}

// The storage for the open file: decoded from its bytes, within what the device takes.
HRESULT LoadStorage(Direct3D9::Device& device, const OpenFile& file, size_t size,
                    std::shared_ptr<Direct3D9::TextureStorage>& storage) {
  std::vector<uint8_t> bytes(size);
  constexpr const char* call = "D3DXCreateTextureFromFileA";
  if (!ReadWhole(file.descriptor, bytes))
    return Direct3D9::Refuse(call, "the file cannot be read", D3DXERR_INVALIDDATA);
  Direct3D9::DecodedTexture decoded;
  if (!Direct3D9::DecodeTexture(bytes.data(), bytes.size(), device.TextureLimits(), decoded))
    return Direct3D9::Refuse(call, "not an image the layer can decode within its limits",
                             D3DXERR_INVALIDDATA);
  bytes = {};  // the pixels are in `decoded` now; do not hold both while GL copies them
  SizeAsD3dxDoes(decoded);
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
