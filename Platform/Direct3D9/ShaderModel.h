// What the device's programs share: their kinds and the register files of shader model 3.
// No GL here: the fuzzers translate without a device.
#pragma once

#include <cstdint>

namespace Direct3D9 {

constexpr uint32_t kVertexRegisterCount = 256;
constexpr uint32_t kPixelRegisterCount = 224;
// Integer (int4) and boolean registers, each stage.
constexpr uint32_t kFlowRegisterCount = 16;

enum class ProgramKind : uint32_t { Vertex = 1, Pixel = 2 };

}  // namespace Direct3D9
