#pragma once
// Appends values to a byte array in little-endian order, whatever the host's byte order, so that
// every builder writes the exact bytes its file format describes.

#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

namespace Content {

using Bytes = std::vector<std::uint8_t>;

class ByteWriter {
 public:
  void U8(std::uint8_t value);
  void U16(std::uint16_t value);
  void U32(std::uint32_t value);
  void I16(std::int16_t value);
  void F32(float value);
  // Four characters of a file or chunk signature, without a terminating zero.
  void FourCc(const char (&code)[5]);
  void Zeros(std::size_t count);

  const Bytes& Data() const { return bytes; }
  Bytes Take() { return std::move(bytes); }

 private:
  Bytes bytes;
};

// Reads back what ByteWriter writes; used where a builder's output is checked.
std::uint32_t ReadU32(const Bytes& bytes, std::size_t offset);
std::uint16_t ReadU16(const Bytes& bytes, std::size_t offset);
float ReadF32(const Bytes& bytes, std::size_t offset);

}  // namespace Content
