#include "Platform/D3DX/ConstantTableReader.h"

#include "ShaderBytecode/ShaderBytecode.h"

#include <algorithm>
#include <cstring>

namespace D3DX {
namespace {

using ShaderBytecode::kConstantInfoSize;
using ShaderBytecode::kMemberInfoSize;
using ShaderBytecode::kTableHeaderSize;
using ShaderBytecode::kTypeInfoSize;
// Struct types may share and nest member types: a table's types are read to this depth, and
// no more members in all, so that a type that names itself or a few that multiply cannot
// make the read endless or huge. Every register file together holds fewer members.
constexpr int kDeepestNesting = 16;
constexpr size_t kMostMembers = 4096;

// Register files of shader model 3; earlier models have fewer, and the device refuses a
// program that reaches past its own.
using ShaderBytecode::kPixelFloatRegisters;
using ShaderBytecode::kSamplerStages;
using ShaderBytecode::kVertexFloatRegisters;
constexpr uint32_t kIntegerRegisters = ShaderBytecode::kFlowRegisters;
constexpr uint32_t kBoolRegisters = ShaderBytecode::kFlowRegisters;

uint32_t U32(const uint8_t* at) {
  return uint32_t(at[0]) | uint32_t(at[1]) << 8 | uint32_t(at[2]) << 16 | uint32_t(at[3]) << 24;
}
uint16_t U16(const uint8_t* at) { return uint16_t(at[0] | at[1] << 8); }

// The table's bytes: a block whose every offset is checked before it is read.
class TableBytes {
 public:
  TableBytes(const uint8_t* data, size_t size) : data_(data), size_(size) {}

  bool Holds(uint64_t offset, uint64_t length) const {
    return offset <= size_ && length <= size_ - offset;
  }
  const uint8_t* At(size_t offset) const { return data_ + offset; }

  // A zero-terminated string at `offset`, wholly inside the table.
  bool String(uint32_t offset, std::string& text) const {
    if (offset >= size_) return false;
    const void* end = std::memchr(data_ + offset, '\0', size_ - offset);
    if (end == nullptr) return false;
    text.assign(reinterpret_cast<const char*>(data_ + offset),
                static_cast<const uint8_t*>(end) - (data_ + offset));
    return true;
  }

 private:
  const uint8_t* data_;
  size_t size_;
};

// Finds the "CTAB" comment, walking the program as the device does, up to the end token.
const char* FindTable(const uint8_t* bytes, size_t available, const uint8_t*& table,
                      size_t& tableSize) {
  table = nullptr;
  const auto findMark = [&](size_t firstToken, size_t length) {
    if (table != nullptr || length < 1 ||
        U32(bytes + firstToken * 4) != ShaderBytecode::kConstantTableMark)
      return;
    table = bytes + (firstToken + 1) * 4;
    tableSize = (length - 1) * 4;
  };
  if (ShaderBytecode::ProgramTokenCount(bytes, available, findMark) == 0)
    return "no end token inside the program's bytes";
  return table ? nullptr : "the program has no constant table";
}

uint32_t RegisterLimit(RegisterSetKind set, bool isPixel) {
  switch (set) {
    case RegisterSetKind::Bool:
      return kBoolRegisters;
    case RegisterSetKind::Int4:
      return kIntegerRegisters;
    case RegisterSetKind::Float4:
      return isPixel ? kPixelFloatRegisters : kVertexFloatRegisters;
    case RegisterSetKind::Sampler:
      return kSamplerStages;
  }
  return 0;
}

// A type info (D3DXSHADER_TYPEINFO) and, for a struct, its members' names and types
// (D3DXSHADER_STRUCTMEMBERINFO), each member a description of its own.
const char* ReadType(const TableBytes& table, uint32_t typeOffset, int depth, size_t& membersRead,
                     ConstantDescription& constant) {
  if (!table.Holds(typeOffset, kTypeInfoSize)) return "a constant's type lies outside the table";
  const uint8_t* type = table.At(typeOffset);
  const uint16_t parameterClass = U16(type);
  if (parameterClass > uint16_t(ParameterClass::Struct)) return "a constant has an unknown class";
  constant.parameterClass = ParameterClass(parameterClass);
  constant.parameterType = U16(type + 2);
  constant.rows = U16(type + 4);
  constant.columns = U16(type + 6);
  constant.elements = U16(type + 8);
  const bool numeric = parameterClass <= uint16_t(ParameterClass::MatrixColumns);
  if (numeric && (constant.rows < 1 || constant.rows > 4 || constant.columns < 1 ||
                  constant.columns > 4 || constant.elements < 1))
    return "a constant has a shape no register holds";
  if (constant.parameterClass != ParameterClass::Struct) return nullptr;
  if (constant.elements < 1) return "a struct has no elements";
  const uint16_t count = U16(type + 10);
  const uint32_t memberInfos = U32(type + 12);
  if (depth >= kDeepestNesting) return "structs nest deeper than 16";
  if (count > kMostMembers - membersRead) return "the structs have more than 4096 members";
  if (!table.Holds(memberInfos, uint64_t(count) * kMemberInfoSize))
    return "a struct's members lie outside the table";
  membersRead += count;
  constant.members.assign(count, ConstantDescription{});
  for (uint16_t i = 0; i < count; ++i) {
    const uint8_t* member = table.At(memberInfos + size_t(i) * kMemberInfoSize);
    ConstantDescription& m = constant.members[i];
    if (!table.String(U32(member), m.name) || m.name.empty())
      return "a member's name lies outside the table";
    if (const char* reason = ReadType(table, U32(member + 4), depth + 1, membersRead, m))
      return reason;
  }
  return nullptr;
}

// The compiler writes a default as the image of the registers it fills: integer registers
// take 4 ints each, boolean ones a 32-bit value each.
const char* ReadDefaults(const TableBytes& table, uint32_t defaultOffset,
                         ConstantDescription& constant) {
  constant.defaults.clear();
  constant.integerDefaults.clear();
  if (defaultOffset == 0 || constant.registerSet == RegisterSetKind::Sampler) return nullptr;
  const size_t perRegister = constant.registerSet == RegisterSetKind::Bool ? 1 : 4;
  const size_t values = size_t(constant.registerCount) * perRegister;
  if (!table.Holds(defaultOffset, values * 4))
    return "a constant's default value lies outside the table";
  if (constant.registerSet == RegisterSetKind::Float4) {
    constant.defaults.resize(values);
    std::memcpy(constant.defaults.data(), table.At(defaultOffset), values * 4);
  } else {
    constant.integerDefaults.resize(values);
    std::memcpy(constant.integerDefaults.data(), table.At(defaultOffset), values * 4);
  }
  return nullptr;
}

const char* ReadConstant(const TableBytes& table, size_t infoOffset, bool isPixel,
                         size_t& membersRead, ConstantDescription& constant) {
  const uint8_t* info = table.At(infoOffset);
  if (!table.String(U32(info), constant.name) || constant.name.empty())
    return "a constant's name lies outside the table";
  const uint16_t set = U16(info + 4);
  if (set > uint16_t(RegisterSetKind::Sampler)) return "a constant has an unknown register set";
  constant.registerSet = RegisterSetKind(set);
  constant.registerIndex = U16(info + 6);
  constant.registerCount = U16(info + 8);
  if (constant.registerCount == 0 || uint32_t(constant.registerIndex) + constant.registerCount >
                                         RegisterLimit(constant.registerSet, isPixel))
    return "a constant's registers lie outside the register file";

  if (const char* reason = ReadType(table, U32(info + 12), 0, membersRead, constant)) return reason;
  if (const char* reason = ReadDefaults(table, U32(info + 16), constant)) return reason;
  PlaceMembers(constant);
  return nullptr;
}

}  // namespace

uint32_t RegistersPerElement(const ConstantDescription& type) {
  if (type.parameterClass == ParameterClass::MatrixColumns) return type.columns;
  if (type.parameterClass != ParameterClass::Struct) return type.rows;
  uint32_t registers = 0;
  for (const ConstantDescription& member : type.members)
    registers += RegistersPerElement(member) * member.elements;
  return registers;
}

void PlaceMembers(ConstantDescription& parent) {
  const size_t perRegister = parent.registerSet == RegisterSetKind::Bool ? 1 : 4;
  uint32_t next = 0;
  for (ConstantDescription& member : parent.members) {
    const uint32_t wanted = RegistersPerElement(member) * member.elements;
    const uint32_t first = std::min<uint32_t>(next, parent.registerCount);
    member.registerSet = parent.registerSet;
    member.registerIndex = uint16_t(parent.registerIndex + first);
    member.registerCount = uint16_t(std::min<uint32_t>(wanted, parent.registerCount - first));
    next += wanted;
    const auto slice = [&](const auto& from, auto& to) {
      to.clear();
      if (!from.empty())
        to.assign(from.begin() + first * perRegister,
                  from.begin() + (first + member.registerCount) * perRegister);
    };
    slice(parent.defaults, member.defaults);
    slice(parent.integerDefaults, member.integerDefaults);
    PlaceMembers(member);
  }
}

const char* ReadConstantTable(const void* program, size_t available,
                              ConstantTableContents& contents) {
  const auto* bytes = static_cast<const uint8_t*>(program);
  if (program == nullptr || available < 4) return "shorter than a version token";
  const uint32_t version = U32(bytes);
  if (!ShaderBytecode::IsVersionToken(version)) return "no shader version token";
  contents.isPixelProgram =
      ShaderBytecode::kVersionKindField.Read(version) == ShaderBytecode::kPixelVersion;
  contents.version = version;

  const uint8_t* data = nullptr;
  size_t size = 0;
  if (const char* reason = FindTable(bytes, available, data, size)) return reason;
  // The table's offsets count from its start: compilers other than the standard one write
  // a comment block shorter than the whole table, whose rest lies in the program's tokens
  // after it, so the table is read as far as the program's known bytes go. Its header
  // stays inside the block, as D3DX refuses one that does not.
  const TableBytes table(data, available - size_t(data - bytes));
  const TableBytes block(data, size);
  contents.bytes.assign(data, data + size);
  if (!block.Holds(0, kTableHeaderSize)) return "the constant table is shorter than its header";
  const uint32_t headerSize = U32(data);
  const uint32_t creator = U32(data + 4);
  const uint32_t count = U32(data + 12);
  const uint32_t infos = U32(data + 16);
  if (headerSize < kTableHeaderSize || !block.Holds(0, headerSize))
    return "the constant table's header gives a wrong size";
  if (!table.Holds(infos, uint64_t(count) * kConstantInfoSize))
    return "the constant infos lie outside the table";
  contents.creator.clear();
  if (creator != 0 && !table.String(creator, contents.creator))
    return "the creator lies outside the table";
  contents.constants.assign(count, ConstantDescription{});
  size_t membersRead = 0;
  for (uint32_t i = 0; i < count; ++i)
    if (const char* reason =
            ReadConstant(table, infos + size_t(i) * kConstantInfoSize, contents.isPixelProgram,
                         membersRead, contents.constants[i]))
      return reason;
  return nullptr;
}

}  // namespace D3DX
