// Reading the constant table a shader compiler embeds in a Direct3D 9 program: the "CTAB"
// comment block, whose header (D3DXSHADER_CONSTANTTABLE), constant infos
// (D3DXSHADER_CONSTANTINFO), type infos (D3DXSHADER_TYPEINFO), default values and strings
// are all placed by offsets from the block's data after the "CTAB" mark. Plain bytes, no GL,
// so that a fuzzer reads it in memory.
#pragma once

#include "ShaderBytecode/ShaderBytecode.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace D3DX {

// D3DXREGISTER_SET and D3DXPARAMETER_CLASS values, as the bytecode's constant table holds them.
using RegisterSetKind = ShaderBytecode::RegisterSet;
using ShaderBytecode::ParameterClass;

struct ConstantDescription {
  std::string name;
  RegisterSetKind registerSet;
  uint16_t registerIndex;
  uint16_t registerCount;
  ParameterClass parameterClass;
  uint16_t parameterType;  // D3DXPARAMETER_TYPE
  uint16_t rows;
  uint16_t columns;
  uint16_t elements;
  std::vector<float> defaults;  // the registers' image, 4 floats each; empty when none
  // The default of a constant in integer registers (4 ints each) or boolean ones (1 each).
  std::vector<int32_t> integerDefaults;
  // A struct's members in order, each with its own name ("offset") and the registers it
  // takes of its parent's (PlaceMembers).
  std::vector<ConstantDescription> members;
};

struct ConstantTableContents {
  bool isPixelProgram;
  uint32_t version;            // the program's version token
  std::vector<uint8_t> bytes;  // the table as the program holds it, after its "CTAB" mark
  std::string creator;
  std::vector<ConstantDescription> constants;
};

// The registers one element of a constant of this shape takes: a column-major matrix one a
// column, other numbers one a row, a struct its members' in order.
uint32_t RegistersPerElement(const ConstantDescription& type);

// Gives `parent`'s members their registers and defaults: the parent's, member after member,
// as far as the parent's registers go (the compiler leaves out those a program never reads,
// so a member past them has none).
void PlaceMembers(ConstantDescription& parent);

// Reads the constant table of the program at `program`, of which `available` bytes are
// known to be there. Null when it did; otherwise why not, with nothing read past
// `available`: the program must end (its end token) inside them, the table's header must
// stay inside its comment block, and every offset and count of the table inside those bytes
// (other compilers write a block shorter than the table, its rest in the program's tokens).
const char* ReadConstantTable(const void* program, size_t available,
                              ConstantTableContents& contents);

}  // namespace D3DX
