// The constant registers of one kind (vertex or pixel) as the device keeps them,
// and what a program must receive of them at a draw. A program's registers
// 0..n-1 are one uniform array; at a draw it receives, in one upload, the span
// from the first to the last of its registers that changed since it last drew
// (an actor's own matrix, not the camera's it shares with the others). The integer and
// boolean registers, which only static flow control reads, go whole when any changed.
#pragma once

#include "Platform/Direct3D9/ShaderModel.h"

#include <cstdint>
#include <vector>

namespace Direct3D9 {

// A program's uniform array for one kind of register: each register's location
// (an upload may start at any of them) and the registers' version it last received.
struct ProgramRegisters {
  std::vector<int32_t> locations;
  uint64_t received = 0;
};

// The registers [first, first + count) to upload.
struct RegisterSpan {
  uint32_t first = 0;
  uint32_t count = 0;
};

class ConstantRegisters {
 public:
  static constexpr uint32_t kMaxCount = 256;

  explicit ConstantRegisters(uint32_t count) : count_(count) {}
  uint32_t Count() const { return count_; }

  // Copies registers in; the caller keeps start + count within Count(). A
  // register written with the values it holds is unchanged.
  void Write(uint32_t start, const float* data, uint32_t count);

  // What `program` must receive now, marking it received: the span of its
  // registers that changed since it last received them, or all of its
  // registers when `everything` (the state filtering switched off). A register
  // never written needs no upload: GL starts uniforms at 0, as here.
  RegisterSpan TakeChanges(ProgramRegisters& program, bool everything) const;

  const float* At(uint32_t index) const { return values_[index]; }

 private:
  uint32_t count_;
  float values_[kMaxCount][4] = {};
  uint64_t changedAt_[kMaxCount] = {};
  uint64_t version_ = 0;
};

// The integer (int4) and boolean registers of one kind, kept as written: a boolean is true
// when it is not 0.
class FlowRegisters {
 public:
  // The caller keeps start + count within kFlowRegisterCount.
  void WriteIntegers(uint32_t start, const int32_t* data, uint32_t count);
  void WriteBooleans(uint32_t start, const int32_t* data, uint32_t count);
  const int32_t* Integers(uint32_t start = 0) const { return integers_[start]; }
  const int32_t* Booleans(uint32_t start = 0) const { return &booleans_[start]; }
  // Changes at each write that changes a value.
  uint64_t Version() const { return version_; }

 private:
  int32_t integers_[kFlowRegisterCount][4] = {};
  int32_t booleans_[kFlowRegisterCount] = {};
  uint64_t version_ = 0;
};

// A program's integer and boolean uniform arrays (-1: it reads none) and the registers'
// version they last received. GL starts them at 0, as the registers start.
struct ProgramFlowRegisters {
  int32_t integers = -1, booleans = -1;
  uint64_t received = 0;
};

}  // namespace Direct3D9
