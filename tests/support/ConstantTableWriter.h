// Constant tables as the shader compiler lays them out, for shapes the project's assembler
// does not write (structs, nested ones, arrays of them): for the conformance table, which
// compares them with the real D3DX, and for the reader's own tests. Plain C++, so that both
// builds of the conformance table take it.
#pragma once

#include <cstdint>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

namespace ConstantTableWriter {

// A constant table as the shader compiler lays one out (D3DXSHADER_CONSTANTTABLE, its
// D3DXSHADER_CONSTANTINFO array, then the names, D3DXSHADER_TYPEINFO and
// D3DXSHADER_STRUCTMEMBERINFO records, defaults and strings, all placed by offsets from the
// table's first byte), for shapes the project's assembler does not write.
struct TypeShape {
  uint16_t parameterClass, parameterType, rows, columns, elements;
  std::vector<std::pair<std::string, TypeShape>> members;
};
struct ConstantShape {
  std::string name;
  uint16_t registerSet, registerIndex, registerCount;
  TypeShape type;
  std::vector<float> defaults;  // the registers' image; none when empty
};

// Integer and boolean defaults as the registers hold them: int32 bits, 4 a register.
inline std::vector<float> IntegerImage(const std::vector<int32_t>& values) {
  std::vector<float> image(values.size());
  std::memcpy(image.data(), values.data(), values.size() * 4);
  return image;
}

enum : uint16_t { kScalar = 0, kVector, kMatrixRows, kMatrixColumns, kObject, kStruct };
enum : uint16_t { kVoidType = 0, kBoolType, kIntType, kFloatType, kSampler2dType = 12 };
enum : uint16_t { kBoolSet = 0, kInt4Set, kFloat4Set, kSamplerSet };

class TableWriter {
 public:
  explicit TableWriter(size_t constants) : fixed(28 + 20 * constants) {}

  uint32_t Place(const std::vector<uint8_t>& bytes) {
    const uint32_t at = uint32_t(fixed + trailing.size());
    trailing.insert(trailing.end(), bytes.begin(), bytes.end());
    while (trailing.size() % 4) trailing.push_back(0);
    return at;
  }
  uint32_t Text(const std::string& text) {
    return Place(std::vector<uint8_t>(text.c_str(), text.c_str() + text.size() + 1));
  }
  uint32_t Type(const TypeShape& type) {
    std::vector<uint8_t> members;
    for (const auto& member : type.members) {
      Put(members, Text(member.first), 4);
      Put(members, Type(member.second), 4);
    }
    const uint32_t memberInfo = members.empty() ? 0 : Place(members);
    std::vector<uint8_t> bytes;
    for (uint16_t value : {type.parameterClass, type.parameterType, type.rows, type.columns,
                           type.elements, uint16_t(type.members.size())})
      Put(bytes, value, 2);
    Put(bytes, memberInfo, 4);
    return Place(bytes);
  }
  static void Put(std::vector<uint8_t>& bytes, uint32_t value, int size) {
    for (int i = 0; i < size; ++i) bytes.push_back(uint8_t(value >> (8 * i)));
  }

  size_t fixed;
  std::vector<uint8_t> trailing;
};

// The comment block's words, "CTAB" first.
inline std::vector<uint32_t> ConstantTableWords(const std::vector<ConstantShape>& constants,
                                                uint32_t version, const char* target) {
  TableWriter writer(constants.size());
  std::vector<uint8_t> infos;
  for (const ConstantShape& c : constants) {
    const uint32_t name = writer.Text(c.name);
    const uint32_t type = writer.Type(c.type);
    std::vector<uint8_t> image(c.defaults.size() * 4);
    if (!image.empty()) std::memcpy(image.data(), c.defaults.data(), image.size());
    const uint32_t defaults = image.empty() ? 0 : writer.Place(image);
    TableWriter::Put(infos, name, 4);
    for (uint16_t value : {c.registerSet, c.registerIndex, c.registerCount, uint16_t(0)})
      TableWriter::Put(infos, value, 2);
    TableWriter::Put(infos, type, 4);
    TableWriter::Put(infos, defaults, 4);
  }
  const uint32_t targetText = writer.Text(target);
  const uint32_t creator = writer.Text("conformance table");
  std::vector<uint8_t> bytes;
  for (uint32_t value : {28u, creator, version, uint32_t(constants.size()), 28u, 0u, targetText})
    TableWriter::Put(bytes, value, 4);
  bytes.insert(bytes.end(), infos.begin(), infos.end());
  bytes.insert(bytes.end(), writer.trailing.begin(), writer.trailing.end());
  std::vector<uint32_t> words(1 + bytes.size() / 4);
  words[0] = 0x42415443;  // the bytes 'C' 'T' 'A' 'B'
  std::memcpy(&words[1], bytes.data(), bytes.size());
  return words;
}

}  // namespace ConstantTableWriter
