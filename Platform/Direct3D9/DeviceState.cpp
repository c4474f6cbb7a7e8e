// Device state as the game sets it: render and sampler states, bindings and the
// constant registers. Each call records the value; GL hears of it at the next draw,
// and only when it changed.
#include "Platform/Direct3D9/Device.h"
#include "Platform/Direct3D9/Log.h"

#include <cstring>
#include <iomanip>
#include <optional>
#include "Platform/Harness/TestSeamHooks.h"

namespace Direct3D9 {
namespace {

// What the layer draws as the real API does.
constexpr std::optional<Refusal> kHonoured = std::nullopt;

// Every factor OpenGL ES 3.0 blends with, for `state`; nothing when honoured.
std::optional<Refusal> BlendFactorRefusal(D3DRENDERSTATETYPE state, DWORD value) {
  // The two-source factors are 16 and 17, past D3DBLEND_INVBLENDFACTOR (15). Testing them first
  // gives them a reason of their own, where the range check at the end would call them no blend at
  // all.
  if (value == D3DBLEND_SRCCOLOR2 || value == D3DBLEND_INVSRCCOLOR2)
    return Refusal::SecondColourBlend;
  // These two (12 and 13) lie inside the range accepted below, so they must be sorted out before
  // it. Only D3DRS_SRCBLEND takes them: D3DRS_SRCBLENDALPHA is refused like the destination
  // states.
  if (value == D3DBLEND_BOTHSRCALPHA || value == D3DBLEND_BOTHINVSRCALPHA)
    return state == D3DRS_SRCBLEND ? kHonoured : Refusal::BothAlphaAsDestination;
  // Also inside the range (11), but refused for the destination states alone; as a source factor
  // it falls through and is honoured.
  if (value == D3DBLEND_SRCALPHASAT && (state == D3DRS_DESTBLEND || state == D3DRS_DESTBLENDALPHA))
    return Refusal::SaturatedAlphaAsDestination;
  return value >= D3DBLEND_ZERO && value <= D3DBLEND_INVBLENDFACTOR ? kHonoured
                                                                    : Refusal::NotABlend;
}

// Nothing when the layer draws `value` of render state `state` as the real API does;
// else why not. Boolean states take any value, as TRUE or FALSE.
std::optional<Refusal> RenderStateRefusal(D3DRENDERSTATETYPE state, DWORD value) {
  // There is no default case: a state not listed leaves the switch and is refused as unknown,
  // which GetRenderState also relies on.
  switch (state) {
    case D3DRS_ZENABLE:
      // 2 is D3DZB_USEW, singled out for its own reason; from 3 up the value is no depth buffer
      // type.
      if (value == 2) return Refusal::WBuffer;
      return value <= D3DZB_TRUE ? kHonoured : Refusal::NotAZBufferType;
    case D3DRS_ZWRITEENABLE:
    case D3DRS_ALPHABLENDENABLE:
    case D3DRS_SEPARATEALPHABLENDENABLE:
    case D3DRS_BLENDFACTOR:
      return kHonoured;
    case D3DRS_SRCBLEND:
    case D3DRS_DESTBLEND:
    case D3DRS_SRCBLENDALPHA:
    case D3DRS_DESTBLENDALPHA:
      return BlendFactorRefusal(state, value);
    case D3DRS_BLENDOP:
    case D3DRS_BLENDOPALPHA:
      return value >= D3DBLENDOP_ADD && value <= D3DBLENDOP_MAX ? kHonoured
                                                                : Refusal::NotABlendOperation;
    case D3DRS_CULLMODE:
      return value >= D3DCULL_NONE && value <= D3DCULL_CCW ? kHonoured : Refusal::NotACullMode;
    case D3DRS_ZFUNC:
      return value >= D3DCMP_NEVER && value <= D3DCMP_ALWAYS ? kHonoured
                                                             : Refusal::NotACompareFunction;
  }
  return Refusal::UnknownRenderState;
}

std::optional<Refusal> AddressRefusal(DWORD value, const SamplerSupport& support) {
  // Mirror once (5) and border (4) are within the valid range, so what the context lacks has to be
  // refused before the range check would let it through.
  if (value == D3DTADDRESS_MIRRORONCE && !support.mirrorOnce) return Refusal::NoMirrorOnce;
  if (value == D3DTADDRESS_BORDER && !support.borderClamp) return Refusal::NoBorder;
  return value >= D3DTADDRESS_WRAP && value <= D3DTADDRESS_MIRRORONCE ? kHonoured
                                                                      : Refusal::NotAnAddressMode;
}

std::optional<Refusal> FilterRefusal(DWORD value) {
  // Zero is a real filter value, but only D3DSAMP_MIPFILTER takes it, and that state does not come
  // through here.
  if (value == D3DTEXF_NONE) return Refusal::NoneFilter;
  return value >= D3DTEXF_POINT && value <= D3DTEXF_ANISOTROPIC ? kHonoured
                                                                : Refusal::UnknownFilter;
}

}  // namespace

// Reads four floats for each register, so `data` must hold count * 4 of them. Two registers give
// "{1, 0, 0, 0}, {0, 1, 0, 0}"; a count of 0 gives an empty string.
std::string FormatRegisters(const float* data, UINT count) {
  std::ostringstream text;
  for (UINT i = 0; i < count; ++i) {
    text << (i ? ", {" : "{");
    for (int c = 0; c < 4; ++c) text << (c ? ", " : "") << data[i * 4 + c];
    text << "}";
  }
  return text.str();
}

std::optional<Refusal> Device::SamplerStateRefusal(D3DSAMPLERSTATETYPE type, DWORD value) const {
  switch (type) {
    case D3DSAMP_ADDRESSU:
    case D3DSAMP_ADDRESSV:
      return AddressRefusal(value, samplerSupport_);
    case D3DSAMP_BORDERCOLOR:
    case D3DSAMP_MAXMIPLEVEL:  // past the last level: the last level, as on the real API
      return kHonoured;
    case D3DSAMP_MAGFILTER:
    case D3DSAMP_MINFILTER:
      return FilterRefusal(value);
    case D3DSAMP_MIPFILTER:
      return value <= D3DTEXF_LINEAR ? kHonoured : Refusal::UnknownMipFilter;
    case D3DSAMP_MIPMAPLODBIAS:  // a float's bits: 0 and -0 alone
      // The mask drops the sign bit, so 0x80000000 (-0) passes as 0 does, while 0x3F800000 (1.0)
      // stays nonzero and is refused.
      return (value & 0x7FFFFFFF) == 0 ? kHonoured : Refusal::MipLodBias;
    case D3DSAMP_MAXANISOTROPY:
      // Zero needs its own test, since the upper bound below would accept it.
      if (value == 0) return Refusal::AnisotropyBelowOne;
      return value <= DWORD(samplerSupport_.maxAnisotropy) ? kHonoured
                                                           : Refusal::AnisotropyAboveLargest;
    default:
      return Refusal::UnknownSamplerState;
  }
}

HRESULT Device::SetRenderState(D3DRENDERSTATETYPE state, DWORD value) {
  constexpr const char* call = "SetRenderState";
  Log(call, state, value);
  if (!IsAlive()) return Refuse(call, Refusal::DeviceReleased);
  // The optional is true when it holds a reason to refuse. Checking before the store keeps the
  // earlier value on a refusal, and lets only states with a case above index the table.
  if (const auto reason = RenderStateRefusal(state, value)) return Refuse(call, *reason);
  renderStates_[state] = value;
  return D3D_OK;
}

// `value` is written only on success. The size test comes before RenderStateRefusal because that
// call's argument already reads renderStates_[state], which a state past the table's end must not
// reach.
HRESULT Device::GetRenderState(D3DRENDERSTATETYPE state, DWORD* value) {
  constexpr const char* call = "GetRenderState";
  Log(call, state);
  if (!IsAlive()) return Refuse(call, Refusal::DeviceReleased);
  if (value == nullptr) return Refuse(call, Refusal::NullArgument);
  // Every value kept is one the layer draws: a refusal here is an unknown state's.
  if (state >= renderStates_.size() || RenderStateRefusal(state, renderStates_[state]))
    return Refuse(call, Refusal::UnknownRenderState);
  *value = renderStates_[state];
  return D3D_OK;
}

HRESULT Device::SetSamplerState(DWORD sampler, D3DSAMPLERSTATETYPE type, DWORD value) {
  constexpr const char* call = "SetSamplerState";
  Log(call, sampler, type, value);
  if (!IsAlive()) return Refuse(call, Refusal::DeviceReleased);
  if (sampler >= kTextureUnits) return Refuse(call, Refusal::SamplerBeyond15);
  // Besides the value this checks the type, so one that SamplerStateRefusal does not know is never
  // used as an index below.
  if (const auto reason = SamplerStateRefusal(type, value)) return Refuse(call, *reason);
  samplerStates_[sampler][type] = value;
  return D3D_OK;
}

HRESULT Device::SetTexture(DWORD stage, IDirect3DBaseTexture9* texture) {
  constexpr const char* call = "SetTexture";
  Log(call, stage, Ref{texture});
  if (!IsAlive()) return Refuse(call, Refusal::DeviceReleased);
  if (stage >= kTextureUnits) return Refuse(call, Refusal::StageBeyond15);
  // Null is a valid argument and empties the stage. A null result from a texture that was not null
  // means it is not one of this layer's, which is why both pointers are tested.
  auto* ours = AsOurs<Texture>(texture);
  if (texture != nullptr && ours == nullptr) return Refuse(call, Refusal::ForeignTexture);
  textures_[stage] = ours;
  return D3D_OK;
}

HRESULT Device::SetVertexShader(IDirect3DVertexShader9* shader) {
  constexpr const char* call = "SetVertexShader";
  Log(call, Ref{shader});
  auto* ours = AsOurs<VertexShader>(shader);
  if (!IsAlive()) return Refuse(call, Refusal::DeviceReleased);
  if (shader != nullptr && ours == nullptr) return Refuse(call, Refusal::ForeignVertexShader);
  // A plain pointer is kept, and no reference is taken here; Unbind is what sets it back to null
  // when given this shader.
  vertexShader_ = ours;
  return D3D_OK;
}

HRESULT Device::SetPixelShader(IDirect3DPixelShader9* shader) {
  constexpr const char* call = "SetPixelShader";
  Log(call, Ref{shader});
  auto* ours = AsOurs<PixelShader>(shader);
  if (!IsAlive()) return Refuse(call, Refusal::DeviceReleased);
  if (shader != nullptr && ours == nullptr) return Refuse(call, Refusal::ForeignPixelShader);
  pixelShader_ = ours;
  return D3D_OK;
}

HRESULT Device::SetVertexDeclaration(IDirect3DVertexDeclaration9* declaration) {
  constexpr const char* call = "SetVertexDeclaration";
  Log(call, Ref{declaration});
  // Asked before any other check, so a forced failure leaves the current declaration bound
  // whatever the argument is.
  if (TestSeam::ShouldFail(FailableCall::SetVertexDeclaration))
    return Refuse(call, Refusal::ForcedByTestSeam);
  auto* ours = AsOurs<VertexDeclaration>(declaration);
  if (!IsAlive()) return Refuse(call, Refusal::DeviceReleased);
  if (declaration != nullptr && ours == nullptr) return Refuse(call, Refusal::ForeignDeclaration);
  declaration_ = ours;
  return D3D_OK;
}

HRESULT Device::SetStreamSource(UINT streamNumber, IDirect3DVertexBuffer9* buffer,
                                UINT offsetInBytes, UINT stride) {
  constexpr const char* call = "SetStreamSource";
  Log(call, streamNumber, Ref{buffer}, offsetInBytes, stride);
  auto* ours = AsOurs<VertexBuffer>(buffer);
  if (!IsAlive()) return Refuse(call, Refusal::DeviceReleased);
  if (streamNumber >= streams_.size()) return Refuse(call, Refusal::StreamBeyond15);
  if (buffer != nullptr && ours == nullptr) return Refuse(call, Refusal::ForeignVertexBuffer);
  // The whole entry is replaced, so buffer, offset and stride change together. A null buffer
  // empties the stream; offset and stride are recorded as given.
  streams_[streamNumber] = StreamSource{ours, offsetInBytes, stride};
  return D3D_OK;
}

HRESULT Device::SetIndices(IDirect3DIndexBuffer9* indexData) {
  constexpr const char* call = "SetIndices";
  Log(call, Ref{indexData});
  auto* ours = AsOurs<IndexBuffer>(indexData);
  if (!IsAlive()) return Refuse(call, Refusal::DeviceReleased);
  if (indexData != nullptr && ours == nullptr) return Refuse(call, Refusal::ForeignIndexBuffer);
  indices_ = ours;
  return D3D_OK;
}

HRESULT Device::SetVertexShaderConstantF(UINT startRegister, const float* data,
                                         UINT vector4fCount) {
  constexpr const char* call = "SetVertexShaderConstantF";
  // The arguments of Log are evaluated before it runs, so without this test the register text
  // would be built on each call even with logging off. Null data is logged as a word because
  // FormatRegisters would read through it.
  if (IsLogging())
    Log(call, startRegister, data ? FormatRegisters(data, vector4fCount) : std::string("null"),
        vector4fCount);
  if (!IsAlive()) return Refuse(call, Refusal::DeviceReleased);
  if (data == nullptr) return Refuse(call, Refusal::NullArgument);
  // The sum is widened to 64 bits so that it cannot wrap: start 0xFFFFFFFF with count 2 would
  // become 1 in 32 bits and pass. With 256 registers, 250 + 6 is the last fit from 250, and 250 +
  // 7 is refused.
  if (uint64_t(startRegister) + vector4fCount > kVertexRegisterCount)
    return Refuse(call, Refusal::VertexRegistersBeyond256);
  vertexRegisters_.Write(startRegister, data, vector4fCount);
  return D3D_OK;
}

HRESULT Device::SetPixelShaderConstantF(UINT startRegister, const float* data, UINT vector4fCount) {
  constexpr const char* call = "SetPixelShaderConstantF";
  if (IsLogging())
    Log(call, startRegister, data ? FormatRegisters(data, vector4fCount) : std::string("null"),
        vector4fCount);
  if (!IsAlive()) return Refuse(call, Refusal::DeviceReleased);
  if (data == nullptr) return Refuse(call, Refusal::NullArgument);
  // The same widened check against the smaller pixel register file: with 224 registers, 220 + 4
  // fits and 220 + 5 does not. A refused write changes no register, not even those that would have
  // fitted.
  if (uint64_t(startRegister) + vector4fCount > kPixelRegisterCount)
    return Refuse(call, Refusal::PixelRegistersBeyond224);
  pixelRegisters_.Write(startRegister, data, vector4fCount);
  return D3D_OK;
}

// Compares addresses only and never reads through `object`, so the object's type need not be
// known. The loops run to the end because one object may be bound in several places: a texture on
// stages 0 and 3 is cleared from both.
void Device::Unbind(const void* object) {
  for (auto& texture : textures_)
    if (texture == object) texture = nullptr;
  // The entry is reset as a whole, so the offset and stride do not outlive the buffer they were
  // given for.
  for (auto& stream : streams_)
    if (stream.buffer == object) stream = StreamSource{};
  if (indices_ == object) indices_ = nullptr;
  if (declaration_ == object) declaration_ = nullptr;
  if (vertexShader_ == object) vertexShader_ = nullptr;
  if (pixelShader_ == object) pixelShader_ = nullptr;
}

}  // namespace Direct3D9
