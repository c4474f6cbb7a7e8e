// D3DXCreateTextureFromFileA: a texture file read whole, decoded on the CPU and
// handed to the device with its mip levels.
#include "Platform/D3DX9.h"
#include "Platform/Direct3D9/Log.h"
#include "Platform/Direct3D9/TextureDecoder.h"
#include "Platform/TestSeam.h"

#include <fstream>
#include <iterator>

namespace {
// Files beyond this are refused before reading: no texture we can hold needs more.
constexpr std::streamoff kMaxTextureFileSize = std::streamoff(1) << 30;
}  // namespace

HRESULT WINAPI D3DXCreateTextureFromFileA(IDirect3DDevice9* device, LPCSTR sourceFile,
                                          IDirect3DTexture9** texture) {
  constexpr const char* call = "D3DXCreateTextureFromFileA";
  using Direct3D9::Refuse;
  Direct3D9::Log(call, Direct3D9::Ref{device}, sourceFile);
  if (TestSeam::ShouldFail(call))
    return Refuse(call, Direct3D9::kForcedByTestSeam, D3DXERR_INVALIDDATA);
  auto* ours = dynamic_cast<Direct3D9::Device*>(device);
  if (ours == nullptr) return Refuse(call, "not a device of this layer");
  if (sourceFile == nullptr || texture == nullptr) return Refuse(call, Direct3D9::kNullArgument);
  *texture = nullptr;
  std::ifstream file(sourceFile, std::ios::binary | std::ios::ate);
  if (!file) return Refuse(call, "the file cannot be opened", D3DERR_NOTAVAILABLE);
  const std::streamoff size = file.tellg();
  if (size < 0 || size > kMaxTextureFileSize)
    return Refuse(call, "the file is larger than 1 GiB", D3DXERR_INVALIDDATA);
  std::vector<uint8_t> bytes(static_cast<size_t>(size));
  file.seekg(0);
  if (!file.read(reinterpret_cast<char*>(bytes.data()), size))
    return Refuse(call, "the file cannot be read", D3DXERR_INVALIDDATA);
  Direct3D9::DecodedTexture decoded;
  if (!Direct3D9::DecodeTexture(bytes.data(), bytes.size(), decoded))
    return Refuse(call, "not an image the layer can decode", D3DXERR_INVALIDDATA);
  Direct3D9::Texture* created = nullptr;
  const HRESULT result = ours->CreateTexture(decoded.levels, decoded.format, &created);
  if (SUCCEEDED(result)) *texture = created;
  return result;
}
