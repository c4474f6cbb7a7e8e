// The compiled shader program file (.shd): written by the shader builder, read by
// the device (CreateVertexShader, CreatePixelShader) and by D3DX's constant tables.
//
// Layout, little-endian, every offset from the start of the file and 4-aligned:
//   ProgramHeader                 magic "QSHD", version, total size, kind, counts
//   ConstantRecord[constantCount] the constants the body really reads
//   InputRecord[inputCount]       vertex inputs by usage (vertex programs only)
//   body                          GLSL ES 3.00 text, NUL-terminated
// A float4 constant reads registers shd_vs_registers[first..] (vertex) or
// shd_ps_registers[first..] (pixel); a matrix holds the rows of the D3DX matrix in
// four consecutive registers. A sampler constant is the uniform shd_sampler<stage>.
// No GL here: the builder links this file too.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace Direct3D9 {

constexpr uint32_t kProgramMagic = 0x44485351;  // the bytes 'Q' 'S' 'H' 'D'
constexpr uint32_t kProgramVersion = 1;
constexpr uint32_t kVertexRegisterCount = 256;
constexpr uint32_t kPixelRegisterCount = 224;
constexpr uint32_t kSamplerStageCount = 16;
constexpr size_t kConstantNameSize = 64;  // including the terminating NUL
constexpr size_t kMaxDefaultCount = 16;

enum class ProgramKind : uint32_t { Vertex = 1, Pixel = 2 };
enum class RegisterSet : uint32_t { Float4 = 0, Sampler = 1 };

struct ProgramHeader {
  uint32_t magic;
  uint32_t version;
  uint32_t totalSize;  // bytes of the whole file
  uint32_t kind;       // ProgramKind
  uint32_t constantCount;
  uint32_t constantsOffset;
  uint32_t inputCount;
  uint32_t inputsOffset;
  uint32_t bodyOffset;
  uint32_t bodySize;       // including the terminating NUL
  uint32_t registerCount;  // float4 registers the body declares: 0 .. registerCount-1
};

struct ConstantRecord {
  char name[kConstantNameSize];
  uint32_t registerSet;    // RegisterSet
  uint32_t firstRegister;  // float4 register, or sampler stage
  uint32_t registerCount;  // 1, or 4 for a matrix
  uint32_t rows;           // shape: 1 x columns for scalars and vectors, 4 x 4 matrices
  uint32_t columns;
  uint32_t defaultCount;  // compiled-in default floats (0: none), row after row
  float defaults[kMaxDefaultCount];
};

struct InputRecord {
  uint32_t usage;  // D3DDECLUSAGE
  uint32_t usageIndex;
  uint32_t location;  // the GL attribute location, AttributeLocation(usage, usageIndex)
};

// A checked view into a program file's bytes; valid as long as the bytes are.
struct ProgramView {
  ProgramKind kind;
  const ConstantRecord* constants;
  uint32_t constantCount;
  const InputRecord* inputs;
  uint32_t inputCount;
  const char* body;
  uint32_t registerCount;
};

// Checks every field against the `available` bytes at `data` and fills `view`.
// Null when it did; for anything that is not a whole, consistent program file,
// the reason, with nothing read past `available`.
const char* ParseProgram(const void* data, size_t available, ProgramView& view);

// The fixed attribute location of a vertex input usage; -1 for one we do not map.
int AttributeLocation(uint32_t usage, uint32_t usageIndex);

// The file's bytes for a program, laid out as above.
std::vector<uint8_t> SerializeProgram(ProgramKind kind,
                                      const std::vector<ConstantRecord>& constants,
                                      const std::vector<InputRecord>& inputs,
                                      const std::string& body, uint32_t registerCount);

}  // namespace Direct3D9
