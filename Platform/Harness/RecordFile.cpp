// The recording file: writing its chunks and reading a whole file back with every
// check done before the game starts. The format is described in Record.h.
#include "Platform/Harness/Record.h"
#include "Platform/Harness/RecordFormat.h"

#include <cerrno>
#include <cstring>
#include <fstream>
#include <sstream>

namespace Recording {
namespace {

const char magic[8] = {'Q', 'U', 'I', 'L', 'L', 'R', 'E', 'C'};
const uint32_t version = 1;

// The common reflected CRC-32, one bit at a time without a table. The term 0u - (crc & 1u) is all
// ones when the low bit is set and zero otherwise, so the polynomial is applied without a branch.
uint32_t Crc32(const std::string& bytes) {
  uint32_t crc = 0xFFFFFFFFu;
  for (unsigned char byte : bytes) {
    crc ^= byte;
    for (int bit = 0; bit < 8; ++bit) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
  }
  return ~crc;
}

std::string Chunk(char kind, const std::string& payload) {
  std::string chunk(1, kind);
  PutNumber(chunk, uint32_t(payload.size()));
  chunk += payload;
  // The argument is the chunk before its own checksum is added, so kind, length and payload are
  // covered.
  PutNumber(chunk, Crc32(chunk));
  return chunk;
}

bool CheckEvents(const std::string& events) {
  size_t at = 0;
  while (at < events.size()) {
    const size_t size = EventSize(events[at]);
    // A 'K' needs 3 bytes after its tag, so with 2 left the whole run of events is refused. The
    // subtraction cannot wrap, because the loop holds at below the size.
    if (size == std::string::npos || events.size() - at - 1 < size) return false;
    at += 1 + size;
  }
  return true;
}

bool Refuse(std::string& error, const std::string& reason) {
  error = reason;
  return false;
}

}  // namespace

std::string Header() {
  std::string header(magic, sizeof(magic));
  PutNumber(header, version);
  return header;
}

std::string FrameChunk(const std::string& events) { return Chunk('F', events); }

std::string EndChunk(uint32_t frameCount) {
  std::string payload;
  PutNumber(payload, frameCount);
  return Chunk('E', payload);
}

bool ReadFile(const std::string& path, Frames& frames, std::string& error) {
  std::ifstream file(path, std::ios::binary);
  if (!file) return Refuse(error, std::string("cannot open: ") + std::strerror(errno));
  std::ostringstream contents;
  contents << file.rdbuf();
  return Parse(contents.str(), frames, error);
}

// A refused header leaves the caller's frames untouched, but a later refusal leaves in them the
// chunks read so far, so only a true result makes them usable.
bool Parse(const std::string& bytes, Frames& frames, std::string& error) {
  Reader reader(bytes);
  std::string fileMagic;
  uint32_t fileVersion = 0;
  if (!reader.Bytes(sizeof(magic), fileMagic)) {
    return Refuse(error, bytes.empty() ? "empty file" : "truncated");
  }
  if (fileMagic != std::string(magic, sizeof(magic))) return Refuse(error, "not a recording");
  if (!reader.Number(fileVersion)) return Refuse(error, "truncated");
  if (fileVersion != version) {
    return Refuse(error, "version " + std::to_string(fileVersion) + ", this game replays version " +
                             std::to_string(version));
  }
  frames.events.clear();
  frames.cutShort = false;
  while (!reader.AtEnd()) {
    const size_t chunkStart = reader.Position();
    uint8_t kind = 0;
    uint32_t length = 0, crc = 0;
    std::string payload;
    // The reads follow the chunk's layout. A length greater than the bytes left fails before
    // anything is copied.
    if (!reader.Number(kind) || !reader.Number(length) || !reader.Bytes(length, payload) ||
        !reader.Number(crc)) {
      break;  // the run died while writing this chunk
    }
    const std::string where = "chunk at byte " + std::to_string(chunkStart);
    // Everything but the checksum's own 4 bytes is summed: a chunk at byte 12 with a 3-byte
    // payload ends at 24, and 24 - 12 - 4 = 8 bytes are kind, length and payload.
    if (Crc32(bytes.substr(chunkStart, reader.Position() - chunkStart - 4)) != crc) {
      return Refuse(error, "corrupt: checksum of the " + where);
    }
    if (kind == 'F') {
      // The checksum shows only that the bytes are unchanged; this shows that they divide into
      // whole events.
      if (!CheckEvents(payload)) return Refuse(error, "corrupt: bad event in the " + where);
      frames.events.push_back(payload);
    } else if (kind == 'E') {
      Reader end(payload);
      uint32_t count = 0;
      // The payload must be exactly one u32, equal to the number of frames kept so far.
      if (!end.Number(count) || !end.AtEnd() || count != frames.events.size()) {
        return Refuse(error, "corrupt: the end does not match the frames");
      }
      if (!reader.AtEnd()) return Refuse(error, "corrupt: data after the end");
      return true;
    } else {
      return Refuse(error, "corrupt: unknown " + where);
    }
  }
  // A run that died (killed, crashed, the machine off) wrote no end: its whole
  // frames are kept.
  frames.cutShort = true;
  return true;
}

}  // namespace Recording
