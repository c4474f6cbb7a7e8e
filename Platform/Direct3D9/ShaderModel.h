// What the device's programs share: their kinds and the register files of shader model 3.
// No GL here: the fuzzers translate without a device.
#pragma once

#include "ShaderBytecode/ShaderBytecode.h"

#include <cstdint>

namespace Direct3D9 {

constexpr uint32_t kVertexRegisterCount = ShaderBytecode::kVertexFloatRegisters;
constexpr uint32_t kPixelRegisterCount = ShaderBytecode::kPixelFloatRegisters;
// Integer (int4) and boolean registers, each stage.
constexpr uint32_t kFlowRegisterCount = ShaderBytecode::kFlowRegisters;

enum class ProgramKind : uint32_t { Vertex = 1, Pixel = 2 };

}  // namespace Direct3D9
