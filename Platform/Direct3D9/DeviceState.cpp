// Device state as the game sets it: render and sampler states, bindings and the
// constant registers. Each call records the value; GL hears of it at the next draw,
// and only when it changed.
#include "Platform/Direct3D9/Device.h"
#include "Platform/Direct3D9/Log.h"

#include <cstring>
#include <iomanip>
#include "Platform/Harness/TestSeam.h"

namespace Direct3D9 {
namespace {

// SetRenderState and GetRenderState both ask this first, so a state outside the list is neither
// stored nor read back. Listing another one here only lets its value be recorded; the drawing code
// has to act on it as well.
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

// Only the U and V address modes and the three filters pass. SetSamplerState refuses the other
// types, so a game that sets one gets an error instead of a silently ignored value.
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

// Reads count * 4 floats, so `data` must hold that many. Two registers holding 1, 0, 0, 0 and 0,
// 1, 0, 0 give "{1, 0, 0, 0}, {0, 1, 0, 0}"; a count of 0 gives an empty text. Numbers have the
// stream's default six significant digits, so the log can show less than the exact value.
std::string FormatRegisters(const float* data, UINT count) {
  std::ostringstream text;
  for (UINT i = 0; i < count; ++i) {
    text << (i ? ", {" : "{");
    for (int c = 0; c < 4; ++c) text << (c ? ", " : "") << data[i * 4 + c];
    text << "}";
  }
  return text.str();
}

// Only the state's type is checked; the value is stored as it comes.
HRESULT Device::SetRenderState(D3DRENDERSTATETYPE state, DWORD value) {
  constexpr const char* call = "SetRenderState";
  Log(call, state, value);
  if (!IsAlive()) return Refuse(call, kDeviceReleased);
  if (!IsHonouredRenderState(state))
    return Refuse(call, "a render state the layer does not draw with");
  renderStates_[state] = value;
  return D3D_OK;
}

HRESULT Device::GetRenderState(D3DRENDERSTATETYPE state, DWORD* value) {
  constexpr const char* call = "GetRenderState";
  Log(call, state);
  if (!IsAlive()) return Refuse(call, kDeviceReleased);
  if (value == nullptr) return Refuse(call, kNullArgument);
  // A refusal leaves the caller's *value untouched, so the result has to be checked before it is
  // read.
  if (!IsHonouredRenderState(state))
    return Refuse(call, "a render state the layer does not draw with");
  *value = renderStates_[state];
  return D3D_OK;
}

HRESULT Device::SetSamplerState(DWORD sampler, D3DSAMPLERSTATETYPE type, DWORD value) {
  constexpr const char* call = "SetSamplerState";
  Log(call, sampler, type, value);
  if (!IsAlive()) return Refuse(call, kDeviceReleased);
  // `sampler` is unsigned, so this one comparison covers the whole range: 15 is the last one
  // accepted, and a -1 cast to DWORD arrives as 4294967295 and is refused.
  if (sampler >= kTextureUnits) return Refuse(call, "sampler beyond 15");
  if (!IsHonouredSamplerState(type))
    return Refuse(call, "a sampler state the layer does not draw with");
  samplerStates_[sampler][type] = value;
  return D3D_OK;
}

HRESULT Device::SetTexture(DWORD stage, IDirect3DBaseTexture9* texture) {
  constexpr const char* call = "SetTexture";
  Log(call, stage, Ref{texture});
  if (!IsAlive()) return Refuse(call, kDeviceReleased);
  if (stage >= kTextureUnits) return Refuse(call, "stage beyond 15");
  auto* ours = AsOurs<Texture>(texture);
  // Null passes this test. Only a non-null pointer that AsOurs does not recognise is refused, and
  // the stage then keeps the texture it had. The shader, declaration, stream and index setters
  // below follow the same rule.
  if (texture != nullptr && ours == nullptr) return Refuse(call, "not a texture of this layer");
  textures_[stage] = ours;
  return D3D_OK;
}

HRESULT Device::SetVertexShader(IDirect3DVertexShader9* shader) {
  constexpr const char* call = "SetVertexShader";
  Log(call, Ref{shader});
  auto* ours = AsOurs<VertexShader>(shader);
  if (!IsAlive()) return Refuse(call, kDeviceReleased);
  if (shader != nullptr && ours == nullptr)
    return Refuse(call, "not a vertex shader of this layer");
  vertexShader_ = ours;
  return D3D_OK;
}

HRESULT Device::SetPixelShader(IDirect3DPixelShader9* shader) {
  constexpr const char* call = "SetPixelShader";
  Log(call, Ref{shader});
  auto* ours = AsOurs<PixelShader>(shader);
  if (!IsAlive()) return Refuse(call, kDeviceReleased);
  if (shader != nullptr && ours == nullptr) return Refuse(call, "not a pixel shader of this layer");
  pixelShader_ = ours;
  return D3D_OK;
}

HRESULT Device::SetVertexDeclaration(IDirect3DVertexDeclaration9* declaration) {
  constexpr const char* call = "SetVertexDeclaration";
  Log(call, Ref{declaration});
  // A forced failure returns before anything is stored, so the previous declaration stays bound,
  // as after a real refusal.
  if (TestSeam::ShouldFail(call)) return Refuse(call, kForcedByTestSeam);
  auto* ours = AsOurs<VertexDeclaration>(declaration);
  if (!IsAlive()) return Refuse(call, kDeviceReleased);
  if (declaration != nullptr && ours == nullptr)
    return Refuse(call, "not a vertex declaration of this layer");
  declaration_ = ours;
  return D3D_OK;
}

HRESULT Device::SetStreamSource(UINT streamNumber, IDirect3DVertexBuffer9* buffer,
                                UINT offsetInBytes, UINT stride) {
  constexpr const char* call = "SetStreamSource";
  Log(call, streamNumber, Ref{buffer}, offsetInBytes, stride);
  auto* ours = AsOurs<VertexBuffer>(buffer);
  if (!IsAlive()) return Refuse(call, kDeviceReleased);
  if (streamNumber >= streams_.size()) return Refuse(call, "stream beyond 15");
  if (buffer != nullptr && ours == nullptr)
    return Refuse(call, "not a vertex buffer of this layer");
  // The entry is replaced as a whole, so offset and stride always belong to the buffer set with
  // them. Neither is checked here against the buffer's length.
  streams_[streamNumber] = StreamSource{ours, offsetInBytes, stride};
  return D3D_OK;
}

HRESULT Device::SetIndices(IDirect3DIndexBuffer9* indexData) {
  constexpr const char* call = "SetIndices";
  Log(call, Ref{indexData});
  auto* ours = AsOurs<IndexBuffer>(indexData);
  if (!IsAlive()) return Refuse(call, kDeviceReleased);
  if (indexData != nullptr && ours == nullptr)
    return Refuse(call, "not an index buffer of this layer");
  indices_ = ours;
  return D3D_OK;
}

HRESULT Device::SetVertexShaderConstantF(UINT startRegister, const float* data,
                                         UINT vector4fCount) {
  constexpr const char* call = "SetVertexShaderConstantF";
  // The register text is costly to build, so it is made only while logging. This runs before the
  // checks below, which is why a null `data` needs its own case here.
  if (IsLogging())
    Log(call, startRegister, data ? FormatRegisters(data, vector4fCount) : std::string("null"),
        vector4fCount);
  if (!IsAlive()) return Refuse(call, kDeviceReleased);
  if (data == nullptr) return Refuse(call, kNullArgument);
  // The sum is taken in 64 bits so that it cannot wrap. Start 4294967295 with count 2 would come
  // to 1 in 32 bits and pass; here it is 4294967297 and refused. Start 252 with count 4 ends
  // exactly at 256 and is accepted, start 253 is not.
  if (uint64_t(startRegister) + vector4fCount > kVertexRegisterCount)
    return Refuse(call, "registers beyond the 256 of vertex programs");
  vertexRegisters_.Write(startRegister, data, vector4fCount);
  return D3D_OK;
}

HRESULT Device::SetPixelShaderConstantF(UINT startRegister, const float* data, UINT vector4fCount) {
  constexpr const char* call = "SetPixelShaderConstantF";
  if (IsLogging())
    Log(call, startRegister, data ? FormatRegisters(data, vector4fCount) : std::string("null"),
        vector4fCount);
  if (!IsAlive()) return Refuse(call, kDeviceReleased);
  if (data == nullptr) return Refuse(call, kNullArgument);
  // Same 64-bit sum as for vertex programs, with the smaller limit: start 220 with count 4 reaches
  // 224 and passes, start 221 is refused before any register is written.
  if (uint64_t(startRegister) + vector4fCount > kPixelRegisterCount)
    return Refuse(call, "registers beyond the 224 of pixel programs");
  pixelRegisters_.Write(startRegister, data, vector4fCount);
  return D3D_OK;
}

// Clears every binding that points at `object`, matching by address alone; an object bound nowhere
// changes nothing. Setters leave raw addresses in these members, so an object must be unbound
// before its memory goes, or a later draw would follow a dangling pointer.
void Device::Unbind(const void* object) {
  // The loop does not stop at the first match, since one texture may sit in several stages at
  // once. The same holds for a vertex buffer feeding several streams.
  for (auto& texture : textures_)
    if (texture == object) texture = nullptr;
  // The whole entry is reset, so no offset or stride outlives the buffer it was set with.
  for (auto& stream : streams_)
    if (stream.buffer == object) stream = StreamSource{};
  if (indices_ == object) indices_ = nullptr;
  if (declaration_ == object) declaration_ = nullptr;
  if (vertexShader_ == object) vertexShader_ = nullptr;
  if (pixelShader_ == object) pixelShader_ = nullptr;
}

}  // namespace Direct3D9
