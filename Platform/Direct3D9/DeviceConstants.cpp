// The integer and boolean constant registers (16 int4 and 16 bools a stage, which static
// flow control reads), and reading every register file back (the float writes are with the
// other device state, in DeviceState.cpp). An integer or boolean write or read starting past
// the 16th register is refused; one that starts inside and runs past covers the registers up
// to the 16th, as the real API was measured to (tests/Platform/Win32/). A float range
// past its file's end is refused whole, as its writes are.
#include "Platform/Direct3D9/Device.h"
#include "Platform/Direct3D9/Log.h"

#include <algorithm>
#include <cstring>

namespace Direct3D9 {
namespace {

// Registers [start, start + count) that lie inside the file; false when none can.
bool FlowRange(const char* call, UINT start, const void* data, UINT& count, HRESULT& refusal) {
  if (data == nullptr) {
    refusal = Refuse(call, Refusal::NullArgument);
    return false;
  }
  if (start >= kFlowRegisterCount) {
    refusal = Refuse(call, Refusal::RegisterPast16th);
    return false;
  }
  count = std::min<UINT>(count, kFlowRegisterCount - start);
  return true;
}

std::string FormatIntegers(const int* data, UINT count) {
  std::string text;
  for (UINT i = 0; i < count; ++i) text += (i ? ", " : "") + std::to_string(data[i]);
  return "{" + text + "}";
}

}  // namespace

HRESULT Device::SetVertexShaderConstantI(UINT startRegister, const int* data, UINT vector4iCount) {
  constexpr const char* call = "SetVertexShaderConstantI";
  if (IsLogging())
    Log(call, startRegister, data ? FormatIntegers(data, 4 * vector4iCount) : "null",
        vector4iCount);
  if (!IsAlive()) return Refuse(call, Refusal::DeviceReleased);
  HRESULT refusal;
  if (!FlowRange(call, startRegister, data, vector4iCount, refusal)) return refusal;
  vertexFlow_.WriteIntegers(startRegister, data, vector4iCount);
  return D3D_OK;
}

HRESULT Device::SetPixelShaderConstantI(UINT startRegister, const int* data, UINT vector4iCount) {
  constexpr const char* call = "SetPixelShaderConstantI";
  if (IsLogging())
    Log(call, startRegister, data ? FormatIntegers(data, 4 * vector4iCount) : "null",
        vector4iCount);
  if (!IsAlive()) return Refuse(call, Refusal::DeviceReleased);
  HRESULT refusal;
  if (!FlowRange(call, startRegister, data, vector4iCount, refusal)) return refusal;
  pixelFlow_.WriteIntegers(startRegister, data, vector4iCount);
  return D3D_OK;
}

HRESULT Device::SetVertexShaderConstantB(UINT startRegister, const BOOL* data, UINT boolCount) {
  constexpr const char* call = "SetVertexShaderConstantB";
  if (IsLogging())
    Log(call, startRegister, data ? FormatIntegers(data, boolCount) : "null", boolCount);
  if (!IsAlive()) return Refuse(call, Refusal::DeviceReleased);
  HRESULT refusal;
  if (!FlowRange(call, startRegister, data, boolCount, refusal)) return refusal;
  vertexFlow_.WriteBooleans(startRegister, data, boolCount);
  return D3D_OK;
}

HRESULT Device::SetPixelShaderConstantB(UINT startRegister, const BOOL* data, UINT boolCount) {
  constexpr const char* call = "SetPixelShaderConstantB";
  if (IsLogging())
    Log(call, startRegister, data ? FormatIntegers(data, boolCount) : "null", boolCount);
  if (!IsAlive()) return Refuse(call, Refusal::DeviceReleased);
  HRESULT refusal;
  if (!FlowRange(call, startRegister, data, boolCount, refusal)) return refusal;
  pixelFlow_.WriteBooleans(startRegister, data, boolCount);
  return D3D_OK;
}

namespace {

HRESULT ReadFloats(const char* call, const ConstantRegisters& registers, UINT start, float* data,
                   UINT count) {
  if (data == nullptr) return Refuse(call, Refusal::NullArgument);
  if (uint64_t(start) + count > registers.Count()) return Refuse(call, Refusal::RegistersPastLast);
  for (UINT i = 0; i < count; ++i) std::memcpy(data + 4 * i, registers.At(start + i), 16);
  return D3D_OK;
}

HRESULT ReadIntegers(const char* call, const FlowRegisters& registers, UINT start, int* data,
                     UINT count) {
  HRESULT refusal;
  if (!FlowRange(call, start, data, count, refusal)) return refusal;
  std::memcpy(data, registers.Integers(start), count * 4 * sizeof(int));
  return D3D_OK;
}

HRESULT ReadBooleans(const char* call, const FlowRegisters& registers, UINT start, BOOL* data,
                     UINT count) {
  HRESULT refusal;
  if (!FlowRange(call, start, data, count, refusal)) return refusal;
  std::memcpy(data, registers.Booleans(start), count * sizeof(BOOL));
  return D3D_OK;
}

}  // namespace

HRESULT Device::GetVertexShaderConstantF(UINT startRegister, float* data, UINT vector4fCount) {
  constexpr const char* call = "GetVertexShaderConstantF";
  Log(call, startRegister, vector4fCount);
  if (!IsAlive()) return Refuse(call, Refusal::DeviceReleased);
  return ReadFloats(call, vertexRegisters_, startRegister, data, vector4fCount);
}

HRESULT Device::GetPixelShaderConstantF(UINT startRegister, float* data, UINT vector4fCount) {
  constexpr const char* call = "GetPixelShaderConstantF";
  Log(call, startRegister, vector4fCount);
  if (!IsAlive()) return Refuse(call, Refusal::DeviceReleased);
  return ReadFloats(call, pixelRegisters_, startRegister, data, vector4fCount);
}

HRESULT Device::GetVertexShaderConstantI(UINT startRegister, int* data, UINT vector4iCount) {
  constexpr const char* call = "GetVertexShaderConstantI";
  Log(call, startRegister, vector4iCount);
  if (!IsAlive()) return Refuse(call, Refusal::DeviceReleased);
  return ReadIntegers(call, vertexFlow_, startRegister, data, vector4iCount);
}

HRESULT Device::GetPixelShaderConstantI(UINT startRegister, int* data, UINT vector4iCount) {
  constexpr const char* call = "GetPixelShaderConstantI";
  Log(call, startRegister, vector4iCount);
  if (!IsAlive()) return Refuse(call, Refusal::DeviceReleased);
  return ReadIntegers(call, pixelFlow_, startRegister, data, vector4iCount);
}

HRESULT Device::GetVertexShaderConstantB(UINT startRegister, BOOL* data, UINT boolCount) {
  constexpr const char* call = "GetVertexShaderConstantB";
  Log(call, startRegister, boolCount);
  if (!IsAlive()) return Refuse(call, Refusal::DeviceReleased);
  return ReadBooleans(call, vertexFlow_, startRegister, data, boolCount);
}

HRESULT Device::GetPixelShaderConstantB(UINT startRegister, BOOL* data, UINT boolCount) {
  constexpr const char* call = "GetPixelShaderConstantB";
  Log(call, startRegister, boolCount);
  if (!IsAlive()) return Refuse(call, Refusal::DeviceReleased);
  return ReadBooleans(call, pixelFlow_, startRegister, data, boolCount);
}

}  // namespace Direct3D9
