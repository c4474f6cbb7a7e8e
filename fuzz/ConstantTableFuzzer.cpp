// The constant table reader alone, in memory: the input is a whole program file, handed over
// in a block of exactly its size so that any read past it is caught. No device, no files.
// Its struct types (members, nested structs, arrays of them) included.
#include "Platform/D3DX/ConstantTableReader.h"

#include <cstdlib>
#include <cstring>
#include <memory>

namespace {

// A member lies inside its parent's registers, its default over its own; so down the nest.
void CheckMembers(const D3DX::ConstantDescription& parent) {
  for (const D3DX::ConstantDescription& member : parent.members) {
    if (member.name.empty() || member.registerSet != parent.registerSet) std::abort();
    if (member.registerCount > 0 &&
        (member.registerIndex < parent.registerIndex ||
         member.registerIndex + member.registerCount > parent.registerIndex + parent.registerCount))
      std::abort();
    if (!member.defaults.empty() && member.defaults.size() != member.registerCount * 4u)
      std::abort();
    CheckMembers(member);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::unique_ptr<uint8_t[]> block(new uint8_t[size]);
  if (size > 0) std::memcpy(block.get(), data, size);
  D3DX::ConstantTableContents contents;
  if (D3DX::ReadConstantTable(block.get(), size, contents) != nullptr) return 0;
  // What the table's users rely on, for every table the reader takes.
  for (const D3DX::ConstantDescription& constant : contents.constants) {
    if (constant.name.empty() || constant.registerCount == 0) std::abort();
    if (!constant.defaults.empty() && constant.defaults.size() != constant.registerCount * 4u)
      std::abort();
    CheckMembers(constant);
  }
  return 0;
}
