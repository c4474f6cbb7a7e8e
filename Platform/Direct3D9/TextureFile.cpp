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
  Direct3D9::Log("D3DXCreateTextureFromFileA", Direct3D9::Ref{device}, sourceFile);
  if (TestSeam::ShouldFail("D3DXCreateTextureFromFileA")) return D3DXERR_INVALIDDATA;
  auto* ours = dynamic_cast<Direct3D9::Device*>(device);
  if (ours == nullptr || sourceFile == nullptr || texture == nullptr) return D3DERR_INVALIDCALL;
  *texture = nullptr;
  std::ifstream file(sourceFile, std::ios::binary | std::ios::ate);
  if (!file) return D3DERR_NOTAVAILABLE;
  const std::streamoff size = file.tellg();
  if (size < 0 || size > kMaxTextureFileSize) return D3DXERR_INVALIDDATA;
  std::vector<uint8_t> bytes(static_cast<size_t>(size));
  file.seekg(0);
  if (!file.read(reinterpret_cast<char*>(bytes.data()), size)) return D3DXERR_INVALIDDATA;
  Direct3D9::DecodedTexture decoded;
  if (!Direct3D9::DecodeTexture(bytes.data(), bytes.size(), decoded)) return D3DXERR_INVALIDDATA;
  Direct3D9::Texture* created = nullptr;
  const HRESULT result = ours->CreateTexture(decoded.levels, decoded.format, &created);
  if (SUCCEEDED(result)) *texture = created;
  return result;
}
