// Device state as the game sets it: render and sampler states, bindings and the
// constant registers. Each call records the value; GL hears of it at the next draw,
// and only when it changed.
#include "Platform/Direct3D9/Log.h"
#include "Platform/Direct3D9/Objects.h"

#include <cstring>
#include <iomanip>
#include "Platform/TestSeam.h"

namespace Direct3D9 {
namespace {

bool IsHonouredRenderState(D3DRENDERSTATETYPE state) {
  switch (state) {
    case D3DRS_ZENABLE:
    case D3DRS_ZWRITEENABLE:
    case D3DRS_SRCBLEND:
    case D3DRS_DESTBLEND:
    case D3DRS_CULLMODE:
    case D3DRS_ZFUNC:
    case D3DRS_ALPHABLENDENABLE:
      return true;
  }
  return false;
}

bool IsHonouredSamplerState(D3DSAMPLERSTATETYPE type) {
  switch (type) {
    case D3DSAMP_ADDRESSU:
    case D3DSAMP_ADDRESSV:
    case D3DSAMP_MAGFILTER:
    case D3DSAMP_MINFILTER:
    case D3DSAMP_MIPFILTER:
      return true;
  }
  return false;
}

}  // namespace

std::string FormatRegisters(const float* data, UINT count) {
  std::ostringstream text;
  for (UINT i = 0; i < count; ++i) {
    text << (i ? ", {" : "{");
    for (int c = 0; c < 4; ++c) text << (c ? ", " : "") << data[i * 4 + c];
    text << "}";
  }
  return text.str();
}

HRESULT Device::SetRenderState(D3DRENDERSTATETYPE state, DWORD value) {
  Log("SetRenderState", state, value);
  if (!IsAlive()) return Refuse("SetRenderState", kDeviceReleased);
  if (!IsHonouredRenderState(state))
    return Refuse("SetRenderState", "a render state the layer does not draw with");
  renderStates_[state] = value;
  return D3D_OK;
}

HRESULT Device::GetRenderState(D3DRENDERSTATETYPE state, DWORD* value) {
  Log("GetRenderState", state);
  if (!IsAlive()) return Refuse("GetRenderState", kDeviceReleased);
  if (value == nullptr) return Refuse("GetRenderState", kNullArgument);
  if (!IsHonouredRenderState(state))
    return Refuse("GetRenderState", "a render state the layer does not draw with");
  *value = renderStates_[state];
  return D3D_OK;
}

HRESULT Device::SetSamplerState(DWORD sampler, D3DSAMPLERSTATETYPE type, DWORD value) {
  Log("SetSamplerState", sampler, type, value);
  if (!IsAlive()) return Refuse("SetSamplerState", kDeviceReleased);
  if (sampler >= kTextureUnits) return Refuse("SetSamplerState", "sampler beyond 15");
  if (!IsHonouredSamplerState(type))
    return Refuse("SetSamplerState", "a sampler state the layer does not draw with");
  samplerStates_[sampler][type] = value;
  return D3D_OK;
}

HRESULT Device::SetTexture(DWORD stage, IDirect3DBaseTexture9* texture) {
  Log("SetTexture", stage, Ref{texture});
  if (!IsAlive()) return Refuse("SetTexture", kDeviceReleased);
  if (stage >= kTextureUnits) return Refuse("SetTexture", "stage beyond 15");
  auto* ours = AsOurs<Texture>(texture);
  if (texture != nullptr && ours == nullptr)
    return Refuse("SetTexture", "not a texture of this layer");
  textures_[stage] = ours;
  return D3D_OK;
}

HRESULT Device::SetVertexShader(IDirect3DVertexShader9* shader) {
  Log("SetVertexShader", Ref{shader});
  auto* ours = AsOurs<VertexShader>(shader);
  if (!IsAlive()) return Refuse("SetVertexShader", kDeviceReleased);
  if (shader != nullptr && ours == nullptr)
    return Refuse("SetVertexShader", "not a vertex shader of this layer");
  vertexShader_ = ours;
  return D3D_OK;
}

HRESULT Device::SetPixelShader(IDirect3DPixelShader9* shader) {
  Log("SetPixelShader", Ref{shader});
  auto* ours = AsOurs<PixelShader>(shader);
  if (!IsAlive()) return Refuse("SetPixelShader", kDeviceReleased);
  if (shader != nullptr && ours == nullptr)
    return Refuse("SetPixelShader", "not a pixel shader of this layer");
  pixelShader_ = ours;
  return D3D_OK;
}

HRESULT Device::SetVertexDeclaration(IDirect3DVertexDeclaration9* declaration) {
  Log("SetVertexDeclaration", Ref{declaration});
  if (TestSeam::ShouldFail("SetVertexDeclaration"))
    return Refuse("SetVertexDeclaration", kForcedByTestSeam);
  auto* ours = AsOurs<VertexDeclaration>(declaration);
  if (!IsAlive()) return Refuse("SetVertexDeclaration", kDeviceReleased);
  if (declaration != nullptr && ours == nullptr)
    return Refuse("SetVertexDeclaration", "not a vertex declaration of this layer");
  declaration_ = ours;
  return D3D_OK;
}

HRESULT Device::SetStreamSource(UINT streamNumber, IDirect3DVertexBuffer9* buffer,
                                UINT offsetInBytes, UINT stride) {
  Log("SetStreamSource", streamNumber, Ref{buffer}, offsetInBytes, stride);
  auto* ours = AsOurs<VertexBuffer>(buffer);
  if (!IsAlive()) return Refuse("SetStreamSource", kDeviceReleased);
  if (streamNumber >= streams_.size()) return Refuse("SetStreamSource", "stream beyond 15");
  if (buffer != nullptr && ours == nullptr)
    return Refuse("SetStreamSource", "not a vertex buffer of this layer");
  streams_[streamNumber] = StreamSource{ours, offsetInBytes, stride};
  return D3D_OK;
}

HRESULT Device::SetIndices(IDirect3DIndexBuffer9* indexData) {
  Log("SetIndices", Ref{indexData});
  auto* ours = AsOurs<IndexBuffer>(indexData);
  if (!IsAlive()) return Refuse("SetIndices", kDeviceReleased);
  if (indexData != nullptr && ours == nullptr)
    return Refuse("SetIndices", "not an index buffer of this layer");
  indices_ = ours;
  return D3D_OK;
}

HRESULT Device::SetVertexShaderConstantF(UINT startRegister, const float* data,
                                         UINT vector4fCount) {
  if (IsLogging())
    Log("SetVertexShaderConstantF", startRegister,
        data ? FormatRegisters(data, vector4fCount) : std::string("null"), vector4fCount);
  if (!IsAlive()) return Refuse("SetVertexShaderConstantF", kDeviceReleased);
  if (data == nullptr) return Refuse("SetVertexShaderConstantF", kNullArgument);
  if (uint64_t(startRegister) + vector4fCount > kVertexRegisterCount)
    return Refuse("SetVertexShaderConstantF", "registers beyond the 256 of vertex programs");
  vertexRegisters_.Write(startRegister, data, vector4fCount);
  return D3D_OK;
}

HRESULT Device::SetPixelShaderConstantF(UINT startRegister, const float* data, UINT vector4fCount) {
  if (IsLogging())
    Log("SetPixelShaderConstantF", startRegister,
        data ? FormatRegisters(data, vector4fCount) : std::string("null"), vector4fCount);
  if (!IsAlive()) return Refuse("SetPixelShaderConstantF", kDeviceReleased);
  if (data == nullptr) return Refuse("SetPixelShaderConstantF", kNullArgument);
  if (uint64_t(startRegister) + vector4fCount > kPixelRegisterCount)
    return Refuse("SetPixelShaderConstantF", "registers beyond the 224 of pixel programs");
  pixelRegisters_.Write(startRegister, data, vector4fCount);
  return D3D_OK;
}

void Device::Unbind(const void* object) {
  for (auto& texture : textures_)
    if (texture == object) texture = nullptr;
  for (auto& stream : streams_)
    if (stream.buffer == object) stream = StreamSource{};
  if (indices_ == object) indices_ = nullptr;
  if (declaration_ == object) declaration_ = nullptr;
  if (vertexShader_ == object) vertexShader_ = nullptr;
  if (pixelShader_ == object) pixelShader_ = nullptr;
}

}  // namespace Direct3D9
