/*
 * Builds wide values from narrow ones: F32 goes through U32, then U16, then U8, so the order of
 * bytes is settled by the shifts in U16 and U32 alone. The readers undo the same steps.
 */
#include "ByteWriter.h"

#include <cstring>

namespace Content {

void ByteWriter::U8(std::uint8_t value) { bytes.push_back(value); }

// Low byte first: 0x1234 is stored as 34 12.
void ByteWriter::U16(std::uint16_t value) {
  U8(static_cast<std::uint8_t>(value & 0xFF));
  U8(static_cast<std::uint8_t>(value >> 8));
}

void ByteWriter::U32(std::uint32_t value) {
  U16(static_cast<std::uint16_t>(value & 0xFFFF));
  U16(static_cast<std::uint16_t>(value >> 16));
}

void ByteWriter::I16(std::int16_t value) { U16(static_cast<std::uint16_t>(value)); }

void ByteWriter::F32(float value) {
  std::uint32_t bits = 0;
  std::memcpy(&bits, &value, sizeof bits);
  U32(bits);
}

void ByteWriter::FourCc(const char (&code)[5]) {
  for (int i = 0; i < 4; ++i) U8(static_cast<std::uint8_t>(code[i]));
}

void ByteWriter::Zeros(std::size_t count) { bytes.insert(bytes.end(), count, 0); }

// at() throws std::out_of_range when either byte lies past the end, and the wider readers inherit
// that.
std::uint16_t ReadU16(const Bytes& bytes, std::size_t offset) {
  return static_cast<std::uint16_t>(bytes.at(offset) | (bytes.at(offset + 1) << 8));
}

std::uint32_t ReadU32(const Bytes& bytes, std::size_t offset) {
  return static_cast<std::uint32_t>(ReadU16(bytes, offset)) |
         (static_cast<std::uint32_t>(ReadU16(bytes, offset + 2)) << 16);
}

float ReadF32(const Bytes& bytes, std::size_t offset) {
  const std::uint32_t bits = ReadU32(bytes, offset);
  float value = 0;
  std::memcpy(&value, &bits, sizeof value);
  return value;
}

}  // namespace Content
