// Recording a run and replaying it: what the game read from the platform, frame
// by frame, so that a run can be played again exactly, with no desktop input.
//
// QUILLON_RECORD=FILE writes every answer the game gets from GetAsyncKeyState,
// PeekMessageA, QueryPerformanceFrequency, QueryPerformanceCounter and MessageBoxA.
// QUILLON_REPLAY=FILE gives those answers back in the same order instead of asking
// the desktop. A frame ends at each Present.
//
// The file, all numbers little-endian:
//   header  "QUILLREC" (8 bytes), version (u32, 1)
//   chunk   kind (u8), length (u32), payload (length bytes), CRC-32 (u32) of kind,
//           length and payload
//   kinds   'F' one frame: the answers between two Presents (the last one: from the
//           last Present to the end of the run), each an event below;
//           'E' the end, payload the number of frame chunks (u32); nothing follows
//   events  'K' key state: virtual key (u8), answer (i16)
//           'M' a message removed: window (u64), message (u32), wParam (u64),
//               lParam (i64), time (u32), point x, y (i32, i32)
//           'N' no message
//           'Q' counts per second (i64), 'C' counter reading (i64)
//           'B' message box answer (i32)
// A file that is missing, of another version or damaged (a checksum, a kind, an
// event or a count that does not fit) is refused whole. A file cut short (no end
// chunk: the recorded run died) keeps its whole frames; a chunk cut in its middle
// is dropped.
// The recorder and the replay are input sources (WindowsStandIn/RecordedInput.cpp).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace Recording {

// The frames of a recording file, each the raw events of one 'F' chunk.
struct Frames {
  std::vector<std::string> events;
  bool cutShort = false;  // the file has no end chunk
};

// Reads and checks a whole recording; false with the reason ("truncated",
// "corrupt: ...", "version 2, this game replays version 1", ...).
bool ReadFile(const std::string& path, Frames& frames, std::string& error);
// The same, for the file's bytes.
bool Parse(const std::string& bytes, Frames& frames, std::string& error);

// The bytes of a file holding these frames, as the recorder writes them.
std::string Header();
std::string FrameChunk(const std::string& events);
std::string EndChunk(uint32_t frameCount);

}  // namespace Recording
