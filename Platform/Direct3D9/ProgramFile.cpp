/*
 * Checks and writes a flat program image: a header, constant records, input records and a body of
 * text ending in NUL. ParseProgram first proves that the header's sizes and offsets stay inside
 * the image, then checks the records they lead to, and only then fills the view from pointers into
 * the caller's bytes. SerializeProgram lays out the same sections back to back but validates
 * nothing, so bad records show up only when the image is parsed.
 */
#include "Platform/Direct3D9/ProgramFile.h"

#include <cstring>

namespace Direct3D9 {
namespace {

constexpr uint32_t kTexcoordUsage = 5, kColorUsage = 10, kLastUsage = 10;

// Subtracting avoids a sum that could wrap, and testing the offset first keeps the subtraction
// from going below 0. With a total of 100 and offset 96, size 4 fits and 5 does not; an empty
// range at 100 is accepted.
bool IsRangeInside(uint64_t offset, uint64_t size, uint64_t total) {
  return offset <= total && size <= total - offset;
}

// The search stops at the end of the array, so a name that fills it with no NUL is refused rather
// than read past.
bool IsNameTerminated(const ConstantRecord& record) {
  return std::memchr(record.name, '\0', sizeof record.name) != nullptr && record.name[0] != '\0';
}

bool IsConstantValid(const ConstantRecord& c, ProgramKind kind, uint32_t registerCount) {
  if (!IsNameTerminated(c)) return false;
  // Rows and columns are still unchecked here, so their product is taken in 64 bits to keep huge
  // values from wrapping to a small one.
  if (c.defaultCount > kMaxDefaultCount || c.defaultCount > uint64_t(c.rows) * c.columns)
    return false;
  // A sampler takes exactly one stage and has no default values; its rows and columns are not
  // looked at.
  if (c.registerSet == uint32_t(RegisterSet::Sampler))
    return c.registerCount == 1 && c.firstRegister < kSamplerStageCount && c.defaultCount == 0;
  if (c.registerSet != uint32_t(RegisterSet::Float4)) return false;
  const uint32_t limit = kind == ProgramKind::Vertex ? kVertexRegisterCount : kPixelRegisterCount;
  const bool shapeFits =
      c.rows >= 1 && c.rows <= 4 && c.columns >= 1 && c.columns <= 4 && c.registerCount == c.rows;
  // Each row fills one register, and the sum is widened so it cannot wrap. With 10 registers, a
  // four-row constant may start at 6 but not at 7.
  return shapeFits && uint64_t(c.firstRegister) + c.registerCount <= registerCount &&
         registerCount <= limit;
}

bool IsInputValid(const InputRecord& input) {
  return AttributeLocation(input.usage, input.usageIndex) == int(input.location);
}

}  // namespace

// Gives the accepted pairs distinct locations from 0 to 15: index 0 of a usage keeps the usage
// number (0 to 10), the second colour takes 11, and texture coordinates 1 to 4 take 12 to 15, so
// index 3 lands on 14. Other pairs give -1. Changing the mapping invalidates stored programs,
// whose locations are compared with it.
int AttributeLocation(uint32_t usage, uint32_t usageIndex) {
  if (usage > kLastUsage) return -1;
  if (usageIndex == 0) return int(usage);
  if (usage == kColorUsage && usageIndex == 1) return 11;
  if (usage == kTexcoordUsage && usageIndex >= 1 && usageIndex <= 4) return int(11 + usageIndex);
  return -1;
}

// Returns null on success, else the reason as a literal, leaving the view untouched. The records
// are read in place, so data itself must be suitably aligned for them: the offsets are only
// checked relative to it.
const char* ParseProgram(const void* data, size_t available, ProgramView& view) {
  if (data == nullptr) return "no program";
  if (available < sizeof(ProgramHeader)) return "shorter than a program header";
  ProgramHeader header;
  std::memcpy(&header, data, sizeof header);
  if (header.magic != kProgramMagic || header.version != kProgramVersion)
    return "not a program file of this version";
  // Bytes after totalSize are tolerated, but from here on the sections are held to totalSize, not
  // to what is available.
  if (header.totalSize > available) return "shorter than its header says";
  if (header.totalSize < sizeof header) return "its header gives a size below its own";
  if (header.kind != uint32_t(ProgramKind::Vertex) && header.kind != uint32_t(ProgramKind::Pixel))
    return "neither a vertex nor a pixel program";
  const uint64_t total = header.totalSize;
  const bool aligned = header.constantsOffset % 4 == 0 && header.inputsOffset % 4 == 0;
  // Counts are multiplied in 64 bits so that a large one cannot wrap into range. Refusing an empty
  // body also keeps the later look at its last byte in bounds.
  if (!aligned ||
      !IsRangeInside(header.constantsOffset,
                     uint64_t(header.constantCount) * sizeof(ConstantRecord), total) ||
      !IsRangeInside(header.inputsOffset, uint64_t(header.inputCount) * sizeof(InputRecord),
                     total) ||
      !IsRangeInside(header.bodyOffset, header.bodySize, total) || header.bodySize == 0)
    return "a section lies outside the file";
  const auto* bytes = static_cast<const uint8_t*>(data);
  const char* body = reinterpret_cast<const char*>(bytes + header.bodyOffset);
  if (body[header.bodySize - 1] != '\0') return "the body does not end in NUL";
  const ProgramKind kind = ProgramKind(header.kind);
  const auto* constants = reinterpret_cast<const ConstantRecord*>(bytes + header.constantsOffset);
  for (uint32_t i = 0; i < header.constantCount; ++i)
    if (!IsConstantValid(constants[i], kind, header.registerCount))
      return "a constant is malformed";
  const auto* inputs = reinterpret_cast<const InputRecord*>(bytes + header.inputsOffset);
  for (uint32_t i = 0; i < header.inputCount; ++i)
    if (!IsInputValid(inputs[i])) return "an input is malformed";
  view = ProgramView{kind, constants,           header.constantCount, inputs, header.inputCount,
                     body, header.registerCount};
  return nullptr;
}

std::vector<uint8_t> SerializeProgram(ProgramKind kind,
                                      const std::vector<ConstantRecord>& constants,
                                      const std::vector<InputRecord>& inputs,
                                      const std::string& body, uint32_t registerCount) {
  ProgramHeader header{};
  header.magic = kProgramMagic;
  header.version = kProgramVersion;
  header.kind = uint32_t(kind);
  header.constantCount = uint32_t(constants.size());
  header.constantsOffset = sizeof header;
  header.inputCount = uint32_t(inputs.size());
  // ParseProgram wants this offset divisible by 4, so the size of a constant record has to
  // preserve that; the body has no such demand.
  header.inputsOffset = header.constantsOffset + header.constantCount * sizeof(ConstantRecord);
  header.bodyOffset = header.inputsOffset + header.inputCount * sizeof(InputRecord);
  // Counts the closing NUL, so even an empty body has size 1 and passes the parser's check.
  header.bodySize = uint32_t(body.size() + 1);
  header.registerCount = registerCount;
  header.totalSize = header.bodyOffset + header.bodySize;
  std::vector<uint8_t> file(header.totalSize, 0);
  std::memcpy(file.data(), &header, sizeof header);
  // An empty vector may hand out a null pointer, which memcpy must not be given even for 0 bytes.
  if (!constants.empty())
    std::memcpy(file.data() + header.constantsOffset, constants.data(),
                constants.size() * sizeof(ConstantRecord));
  if (!inputs.empty())
    std::memcpy(file.data() + header.inputsOffset, inputs.data(),
                inputs.size() * sizeof(InputRecord));
  std::memcpy(file.data() + header.bodyOffset, body.c_str(), body.size() + 1);
  return file;
}

}  // namespace Direct3D9
