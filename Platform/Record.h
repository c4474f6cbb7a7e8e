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
// A file that is missing, of another version, cut short (no end chunk) or damaged
// (a checksum, a kind, an event or a count that does not fit) is refused whole.
#pragma once

#include "Platform/Windows.h"

#include <string>
#include <vector>

namespace Recording {

// The frames of a recording file, each the raw events of one 'F' chunk.
struct Frames {
  std::vector<std::string> events;
};

// Reads and checks a whole recording; false with the reason ("truncated",
// "corrupt: ...", "version 2, this game replays version 1", ...).
bool ReadFile(const std::string& path, Frames& frames, std::string& error);

// The bytes of a file holding these frames, as the recorder writes them.
std::string Header();
std::string FrameChunk(const std::string& events);
std::string EndChunk(uint32_t frameCount);

// Reads QUILLON_RECORD and QUILLON_REPLAY, once, before the game starts: opens the
// file to write, or reads and checks the file to replay. On a bad value writes
// "automation: VARIABLE: reason" on standard error and returns false.
bool Start();

// For each recorded call: while replaying, ReplayX gives the recorded answer and
// returns true. Otherwise it returns false, the caller answers live and hands its
// answer to NoteX (which writes it while recording).
// Once a replay has run past its recording, the windows are asked to close, as by
// their close button; keys then read as up, message boxes take their default
// button and the counter goes on from its last recorded reading.
bool ReplayKeyState(int virtualKey, SHORT& state);
void NoteKeyState(int virtualKey, SHORT state);
bool ReplayMessage(BOOL& found, MSG& message);
void NoteMessage(BOOL found, const MSG& message);
bool ReplayCounter(bool frequency, LONGLONG& value);
void NoteCounter(bool frequency, LONGLONG value);
bool ReplayMessageBox(UINT type, int& answer);
void NoteMessageBox(int answer);

// True for the whole of a replay run: the desktop's events are dropped unread.
bool IsReplayRun();

// Called at the end of every Present: a frame of the recording ends here.
void OnFramePresented();

}  // namespace Recording
