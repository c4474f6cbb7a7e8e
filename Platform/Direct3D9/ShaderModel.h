// What the device's programs share: their kinds, the register files of shader model 3, and
// where each vertex input usage arrives in GL. No GL here: the fuzzers translate without a
// device.
#pragma once

#include <cstdint>

namespace Direct3D9 {

constexpr uint32_t kVertexRegisterCount = 256;
constexpr uint32_t kPixelRegisterCount = 224;

enum class ProgramKind : uint32_t { Vertex = 1, Pixel = 2 };

// The fixed attribute location of a vertex input usage (D3DDECLUSAGE) and index; -1 for one
// we do not map. Usage index 0 of usage u is location u (POSITION 0 ... COLOR 10); COLOR1 is
// 11 and TEXCOORD1-4 are 12-15.
int AttributeLocation(uint32_t usage, uint32_t usageIndex);

}  // namespace Direct3D9
