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

// The flow registers a call writes or reads: int4 vectors, or bools.
enum class Flow { Integers, Booleans };

UINT ValuesOf(Flow kind, UINT count) { return kind == Flow::Integers ? 4 * count : count; }

// Set*ShaderConstantI and Set*ShaderConstantB, for either stage's registers.
HRESULT WriteFlow(const char* call, bool deviceAlive, FlowRegisters& registers, Flow kind,
                  UINT start, const int* data, UINT count) {
  if (IsLogging())
    Log(call, start, data ? FormatIntegers(data, ValuesOf(kind, count)) : "null", count);
  if (!deviceAlive) return Refuse(call, Refusal::DeviceReleased);
  HRESULT refusal;
  if (!FlowRange(call, start, data, count, refusal)) return refusal;
  if (kind == Flow::Integers)
    registers.WriteIntegers(start, data, count);
  else
    registers.WriteBooleans(start, data, count);
  return D3D_OK;
}

// Get*ShaderConstantI and Get*ShaderConstantB, for either stage's registers.
HRESULT ReadFlow(const char* call, bool deviceAlive, const FlowRegisters& registers, Flow kind,
                 UINT start, int* data, UINT count) {
  Log(call, start, count);
  if (!deviceAlive) return Refuse(call, Refusal::DeviceReleased);
  HRESULT refusal;
  if (!FlowRange(call, start, data, count, refusal)) return refusal;
  const int* values =
      kind == Flow::Integers ? registers.Integers(start) : registers.Booleans(start);
  std::memcpy(data, values, ValuesOf(kind, count) * sizeof(int));
  return D3D_OK;
}

// Get*ShaderConstantF, for either stage's registers.
HRESULT ReadFloats(const char* call, bool deviceAlive, const ConstantRegisters& registers,
                   UINT start, float* data, UINT count) {
  Log(call, start, count);
  if (!deviceAlive) return Refuse(call, Refusal::DeviceReleased);
  if (data == nullptr) return Refuse(call, Refusal::NullArgument);
  if (uint64_t(start) + count > registers.Count()) return Refuse(call, Refusal::RegistersPastLast);
  for (UINT i = 0; i < count; ++i) std::memcpy(data + 4 * i, registers.At(start + i), 16);
  return D3D_OK;
}

}  // namespace

HRESULT Device::SetVertexShaderConstantI(UINT startRegister, const int* data, UINT vector4iCount) {
  return WriteFlow("SetVertexShaderConstantI", IsAlive(), vertexFlow_, Flow::Integers,
                   startRegister, data, vector4iCount);
}

HRESULT Device::SetPixelShaderConstantI(UINT startRegister, const int* data, UINT vector4iCount) {
  return WriteFlow("SetPixelShaderConstantI", IsAlive(), pixelFlow_, Flow::Integers, startRegister,
                   data, vector4iCount);
}

HRESULT Device::SetVertexShaderConstantB(UINT startRegister, const BOOL* data, UINT boolCount) {
  return WriteFlow("SetVertexShaderConstantB", IsAlive(), vertexFlow_, Flow::Booleans,
                   startRegister, data, boolCount);
}

HRESULT Device::SetPixelShaderConstantB(UINT startRegister, const BOOL* data, UINT boolCount) {
  return WriteFlow("SetPixelShaderConstantB", IsAlive(), pixelFlow_, Flow::Booleans, startRegister,
                   data, boolCount);
}

HRESULT Device::GetVertexShaderConstantF(UINT startRegister, float* data, UINT vector4fCount) {
  return ReadFloats("GetVertexShaderConstantF", IsAlive(), vertexRegisters_, startRegister, data,
                    vector4fCount);
}

HRESULT Device::GetPixelShaderConstantF(UINT startRegister, float* data, UINT vector4fCount) {
  return ReadFloats("GetPixelShaderConstantF", IsAlive(), pixelRegisters_, startRegister, data,
                    vector4fCount);
}

HRESULT Device::GetVertexShaderConstantI(UINT startRegister, int* data, UINT vector4iCount) {
  return ReadFlow("GetVertexShaderConstantI", IsAlive(), vertexFlow_, Flow::Integers, startRegister,
                  data, vector4iCount);
}

HRESULT Device::GetPixelShaderConstantI(UINT startRegister, int* data, UINT vector4iCount) {
  return ReadFlow("GetPixelShaderConstantI", IsAlive(), pixelFlow_, Flow::Integers, startRegister,
                  data, vector4iCount);
}

HRESULT Device::GetVertexShaderConstantB(UINT startRegister, BOOL* data, UINT boolCount) {
  return ReadFlow("GetVertexShaderConstantB", IsAlive(), vertexFlow_, Flow::Booleans, startRegister,
                  data, boolCount);
}

HRESULT Device::GetPixelShaderConstantB(UINT startRegister, BOOL* data, UINT boolCount) {
  return ReadFlow("GetPixelShaderConstantB", IsAlive(), pixelFlow_, Flow::Booleans, startRegister,
                  data, boolCount);
}

}  // namespace Direct3D9
