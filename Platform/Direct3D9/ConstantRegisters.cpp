/*
 * Writes that change a float register stamp it with a new version, and a draw compares the stamps
 * with the version the program last received to find its span; integers and booleans share one
 * version, with no stamps per register.
 */
#include "Platform/Direct3D9/ConstantRegisters.h"

#include <cstring>

namespace Direct3D9 {

void ConstantRegisters::Write(uint32_t start, const float* data, uint32_t count) {
  // The game writes most registers with the values they hold: one comparison first.
  if (std::memcmp(values_[start], data, count * sizeof values_[0]) == 0) return;
  const uint64_t next = version_ + 1;
  for (uint32_t i = 0; i < count; ++i) {
    float* target = values_[start + i];
    // Compared as bits: 0.0 over -0.0 is a change, the same NaN again is not.
    if (std::memcmp(target, data + 4 * i, sizeof values_[0]) == 0) continue;
    std::memcpy(target, data + 4 * i, sizeof values_[0]);
    changedAt_[start + i] = next;
    version_ = next;
  }
}

RegisterSpan ConstantRegisters::TakeChanges(ProgramRegisters& program, bool everything) const {
  uint32_t first = 0, last = uint32_t(program.locations.size());
  if (!everything) {
    if (program.received == version_) return {};
    while (first < last && changedAt_[first] <= program.received) ++first;
    while (last > first && changedAt_[last - 1] <= program.received) --last;
  }
  // With stamps 0, 5, 0, 5, 0 and received 4, the span is first 1, count 3, including the
  // unchanged register between. Changes only past the program's registers give count 0 but still
  // count as received, so the next draw can return early.
  program.received = version_;
  return {first, last - first};
}

void FlowRegisters::WriteIntegers(uint32_t start, const int32_t* data, uint32_t count) {
  if (std::memcmp(integers_[start], data, count * sizeof integers_[0]) == 0) return;
  std::memcpy(integers_[start], data, count * sizeof integers_[0]);
  ++version_;
}

void FlowRegisters::WriteBooleans(uint32_t start, const int32_t* data, uint32_t count) {
  if (std::memcmp(&booleans_[start], data, count * sizeof booleans_[0]) == 0) return;
  std::memcpy(&booleans_[start], data, count * sizeof booleans_[0]);
  ++version_;
}

}  // namespace Direct3D9
