// D3DXCreateTextureFromFileA over any Direct3D 9 device: a texture file read whole,
// decoded on the CPU, sized as D3DX sizes it by default, given its mip chain, and
// handed to the device through its public interface: CreateTexture, then LockRect
// and UnlockRect for every level.
#include "Platform/D3DX/Services.h"
#include "Platform/D3DX/TextureDecoder.h"
#include "Platform/D3DX9.h"
#include "Platform/DxtBlocks.h"

#include <cmath>
#include <cstring>

namespace D3DX {
namespace {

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
void Enlarge(ImageLevel& level, uint32_t width, uint32_t height) {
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
bool IsDxt(D3DFORMAT format) {
  return format == D3DFMT_DXT1 || format == D3DFMT_DXT3 || format == D3DFMT_DXT5;
}

void SizeAsD3dxDoes(DecodedTexture& texture) {
  ImageLevel& top = texture.levels[0];
  const auto side = IsDxt(texture.format) ? DxtSide : PowerOfTwoAtLeast;
  const auto width = uint32_t(side(top.width));
  const auto height = uint32_t(side(top.height));
  if (width == top.width && height == top.height) return;
  Enlarge(top, width, height);
  texture.levels.resize(1);
}

// The next level of a chain: each texel the mean of the 2 x 2 texels it covers (of 2
// where a side is already 1), rounded, as D3DX's box filter makes levels.
ImageLevel HalfLevel(const ImageLevel& level) {
  ImageLevel half;
  half.width = level.width > 1 ? level.width / 2 : 1;
  half.height = level.height > 1 ? level.height / 2 : 1;
  half.bytes.resize(size_t(half.width) * half.height * 4);
  const UINT across = level.width > 1 ? 2 : 1, down = level.height > 1 ? 2 : 1;
  const UINT count = across * down;
  uint8_t* out = half.bytes.data();
  for (UINT y = 0; y < half.height; ++y)
    for (UINT x = 0; x < half.width; ++x)
      for (size_t channel = 0; channel < 4; ++channel) {
        UINT sum = 0;
        for (UINT dy = 0; dy < down; ++dy)
          for (UINT dx = 0; dx < across; ++dx)
            sum +=
                level.bytes[((size_t(y) * down + dy) * level.width + size_t(x) * across + dx) * 4 +
                            channel];
        *out++ = uint8_t((sum + count / 2) / count);
      }
  return half;
}

// A single decoded level gets the full chain down to 1 x 1, as D3DX's defaults ask.
void MakeMipChain(DecodedTexture& texture) {
  if (texture.levels.size() != 1 || texture.pixels != PixelData::Rgba8) return;
  while (texture.levels.back().width > 1 || texture.levels.back().height > 1)
    texture.levels.push_back(HalfLevel(texture.levels.back()));
}

// A DXT texture D3DX filtered is encoded as DXT again, level by level.
void EncodeAsItsFormat(DecodedTexture& texture) {
  if (texture.pixels != PixelData::Rgba8 || !IsDxt(texture.format)) return;
  const DxtBlocks::Kind kind = texture.format == D3DFMT_DXT1   ? DxtBlocks::Kind::Dxt1
                               : texture.format == D3DFMT_DXT3 ? DxtBlocks::Kind::Dxt3
                                                               : DxtBlocks::Kind::Dxt5;
  for (ImageLevel& level : texture.levels) {
    std::vector<uint8_t> blocks(size_t(DxtBlocks::ImageBytes(kind, level.width, level.height)));
    DxtBlocks::Encode(kind, level.bytes.data(), level.width, level.height, blocks.data());
    level.bytes = std::move(blocks);
  }
  texture.pixels = texture.format == D3DFMT_DXT1   ? PixelData::Dxt1
                   : texture.format == D3DFMT_DXT3 ? PixelData::Dxt3
                                                   : PixelData::Dxt5;
}

// An RGBA8 texel in 16 bits: each channel rounded to its field.
uint16_t Narrowed(const uint8_t* rgba, D3DFORMAT format) {
  const auto field = [](uint8_t value, uint32_t largest, uint32_t shift) {
    return uint32_t((value * largest + 127) / 255) << shift;
  };
  switch (format) {
    case D3DFMT_R5G6B5:
      return uint16_t(field(rgba[0], 31, 11) | field(rgba[1], 63, 5) | field(rgba[2], 31, 0));
    case D3DFMT_A4R4G4B4:
      return uint16_t(field(rgba[3], 15, 12) | field(rgba[0], 15, 8) | field(rgba[1], 15, 4) |
                      field(rgba[2], 15, 0));
    default:  // X1R5G5B5, A1R5G5B5
      return uint16_t((format == D3DFMT_A1R5G5B5 ? field(rgba[3], 1, 15) : 0) |
                      field(rgba[0], 31, 10) | field(rgba[1], 31, 5) | field(rgba[2], 31, 0));
  }
}

// One level into the locked memory of its texture: DXT blocks row of blocks by row,
// RGBA8 as A8R8G8B8's blue, green, red, alpha bytes (X8R8G8B8 lays them out alike), as
// 16-bit fields, or as L8's grey (the red, which grey images repeat in every channel).
void CopyLevel(const DecodedTexture& texture, const ImageLevel& level,
               const D3DLOCKED_RECT& locked) {
  auto* out = static_cast<uint8_t*>(locked.pBits);
  if (texture.pixels != PixelData::Rgba8) {
    const size_t blockBytes = texture.pixels == PixelData::Dxt1 ? 8 : 16;
    const size_t rowBytes = (level.width + 3) / 4 * blockBytes;
    for (UINT row = 0; row < (level.height + 3) / 4; ++row, out += locked.Pitch)
      std::memcpy(out, level.bytes.data() + row * rowBytes, rowBytes);
    return;
  }
  const uint8_t* in = level.bytes.data();
  if (texture.format == D3DFMT_L8) {
    for (UINT y = 0; y < level.height; ++y, out += locked.Pitch)
      for (UINT x = 0; x < level.width; ++x, in += 4) out[x] = in[0];
    return;
  }
  if (texture.format != D3DFMT_A8R8G8B8 && texture.format != D3DFMT_X8R8G8B8) {
    for (UINT y = 0; y < level.height; ++y, out += locked.Pitch)
      for (UINT x = 0; x < level.width; ++x, in += 4) {
        const uint16_t texel = Narrowed(in, texture.format);
        out[x * 2] = uint8_t(texel);
        out[x * 2 + 1] = uint8_t(texel >> 8);
      }
    return;
  }
  for (UINT y = 0; y < level.height; ++y, out += locked.Pitch)
    for (UINT x = 0; x < level.width; ++x, in += 4) {
      out[x * 4 + 0] = in[2];
      out[x * 4 + 1] = in[1];
      out[x * 4 + 2] = in[0];
      out[x * 4 + 3] = in[3];
    }
}

// The texture of the decoded levels, made and filled by the device's public calls.
HRESULT MakeTexture(IDirect3DDevice9* device, const DecodedTexture& decoded,
                    IDirect3DTexture9** texture) {
  constexpr const char* call = "D3DXCreateTextureFromFileA";
  const ImageLevel& top = decoded.levels[0];
  IDirect3DTexture9* made = nullptr;
  const HRESULT created = device->CreateTexture(top.width, top.height, UINT(decoded.levels.size()),
                                                0, decoded.format, D3DPOOL_MANAGED, &made, nullptr);
  if (FAILED(created)) return Refuse(call, Refusal::DeviceRefusedTexture, created);
  for (UINT i = 0; i < decoded.levels.size(); ++i) {
    D3DLOCKED_RECT locked;
    HRESULT result = made->LockRect(i, &locked, nullptr, 0);
    if (SUCCEEDED(result)) {
      CopyLevel(decoded, decoded.levels[i], locked);
      result = made->UnlockRect(i);
    }
    if (FAILED(result)) {
      made->Release();
      return Refuse(call, Refusal::DeviceRefusedLevel, result);
    }
  }
  *texture = made;
  return D3D_OK;
}

}  // namespace
}  // namespace D3DX

HRESULT WINAPI D3DXCreateTextureFromFileA(IDirect3DDevice9* device, LPCSTR sourceFile,
                                          IDirect3DTexture9** texture) {
  using namespace D3DX;
  constexpr const char* call = "D3DXCreateTextureFromFileA";
  Log(call, Ref{device}, sourceFile);
  if (ForcedToFail(FailableCall::D3DXCreateTextureFromFileA))
    return Refuse(call, Refusal::ForcedByTestSeam, D3DXERR_INVALIDDATA);
  if (device == nullptr || sourceFile == nullptr || texture == nullptr)
    return Refuse(call, Refusal::NullArgument);
  *texture = nullptr;
  std::vector<uint8_t> bytes;
  // A file that cannot be opened or read is invalid data to D3DX, as a damaged one is.
  if (const auto reason = ReadWholeFile(sourceFile, bytes))
    return Refuse(call, *reason, D3DXERR_INVALIDDATA);
  DecodedTexture decoded;
  if (!DecodeTexture(bytes.data(), bytes.size(), TextureLimits{}, decoded))
    return Refuse(call, Refusal::NotDecodable, D3DXERR_INVALIDDATA);
  bytes = {};  // the pixels are in `decoded` now; do not hold both
  SizeAsD3dxDoes(decoded);
  MakeMipChain(decoded);
  EncodeAsItsFormat(decoded);
  return MakeTexture(device, decoded, texture);
}
