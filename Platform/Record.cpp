// Recording a run and replaying it (the file format is in Record.h). A recorded
// frame is written and flushed at each Present, so a run that dies keeps its
// frames on disk; the last frame and the end chunk are written at process exit.
#include "Platform/Record.h"
#include "Platform/Internal.h"
#include "Platform/RecordFormat.h"
#include "Platform/Windows/Core.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace Recording {
namespace {

enum class Mode { Off, Recording, Replaying, PastTheEnd };

struct State {
  Mode mode = Mode::Off;
  // Recording: the file, and the events of the frame being played.
  std::FILE* file = nullptr;
  std::string path;
  std::string frame;
  uint32_t framesWritten = 0;
  // Replaying: the frames read, the current one, and where in it the next event is.
  Frames frames;
  size_t frameIndex = 0;
  size_t at = 0;
  LONGLONG lastCounter = 0;
  LONGLONG lastFrequency = 1000000000;
};

// Never destroyed: the last frame is written from an exit handler.
State& state() {
  static State* instance = new State;
  return *instance;
}

const char* Variable(const char* name) {
  const char* value = std::getenv(name);
  return value != nullptr && *value != '\0' ? value : nullptr;
}

bool Report(const char* variable, const std::string& reason) {
  std::fprintf(stderr, "automation: %s: %s\n", variable, reason.c_str());
  return false;
}

// ---- Recording -----------------------------------------------------------------

void Write(const std::string& bytes) {
  State& s = state();
  if (std::fwrite(bytes.data(), 1, bytes.size(), s.file) == bytes.size() &&
      std::fflush(s.file) == 0) {
    return;
  }
  // Losing the recording must not cost the player the game.
  Report("QUILLON_RECORD", "could not write " + s.path + ": " + std::strerror(errno));
  std::fclose(s.file);
  s.file = nullptr;
  s.mode = Mode::Off;
}

void WriteFrame() {
  State& s = state();
  Write(FrameChunk(s.frame));
  s.frame.clear();
  ++s.framesWritten;
}

void FinishRecording() {
  State& s = state();
  if (s.mode != Mode::Recording) return;
  WriteFrame();
  if (s.mode != Mode::Recording) return;
  Write(EndChunk(s.framesWritten));
  if (s.file != nullptr && std::fclose(s.file) != 0) {
    Report("QUILLON_RECORD", "could not write " + s.path + ": " + std::strerror(errno));
  }
  s.file = nullptr;
  s.mode = Mode::Off;
}

bool IsRecording() { return state().mode == Mode::Recording; }

// ---- Replaying -----------------------------------------------------------------

// The replay has nothing more to say: as with the close button, every window is
// asked to close (or, with none left, the quit message comes), and the desktop
// still gives no input.
void LeaveRecording(const std::string& why) {
  State& s = state();
  s.mode = Mode::PastTheEnd;
  std::fprintf(stderr, "replay: %s; the game is closed\n", why.c_str());
  Platform::ForgetPendingInput();
  const std::vector<HWND> windows = Platform::LiveWindows();
  for (HWND window : windows) Platform::PostCloseRequest(window);
  if (windows.empty()) PostQuitMessage(0);
}

std::string FrameName(size_t index) { return "frame " + std::to_string(index + 1); }

// The tag of the next recorded event of this frame; 0 where the frame has no more.
char PeekTag() {
  const State& s = state();
  if (s.frameIndex >= s.frames.events.size()) return 0;
  const std::string& events = s.frames.events[s.frameIndex];
  return s.at < events.size() ? events[s.at] : 0;
}

// The data of the next recorded event when it is a `tag`. Any other answer means
// the run has left its recording, which ends the replay.
bool NextEvent(char tag, std::string& data) {
  State& s = state();
  if (s.mode != Mode::Replaying) return false;
  const char next = PeekTag();
  if (next == 0 && s.frameIndex + 1 >= s.frames.events.size()) {
    LeaveRecording("the run went past its recording");
    return false;
  }
  if (next != tag) {
    LeaveRecording(FrameName(s.frameIndex) + " left its recording");
    return false;
  }
  data.assign(s.frames.events[s.frameIndex], s.at + 1, EventSize(tag));
  s.at += 1 + EventSize(tag);
  return true;
}

bool IsPastTheEnd() { return state().mode == Mode::PastTheEnd; }

}  // namespace

bool Start() {
  const char* record = Variable("QUILLON_RECORD");
  const char* replay = Variable("QUILLON_REPLAY");
  State& s = state();
  if (record != nullptr && replay != nullptr) {
    return Report("QUILLON_REPLAY", "cannot be used together with QUILLON_RECORD");
  }
  if (replay != nullptr) {
    std::string error;
    if (!ReadFile(replay, s.frames, error)) {
      return Report("QUILLON_REPLAY", std::string(replay) + ": " + error);
    }
    s.mode = Mode::Replaying;
  } else if (record != nullptr) {
    s.path = record;
    s.file = std::fopen(record, "wb");
    if (s.file == nullptr) {
      return Report("QUILLON_RECORD", "cannot write " + s.path + ": " + std::strerror(errno));
    }
    s.mode = Mode::Recording;
    Write(Header());
    std::atexit(FinishRecording);
  }
  return true;
}

bool IsReplayRun() {
  const Mode mode = state().mode;
  return mode == Mode::Replaying || mode == Mode::PastTheEnd;
}

void OnFramePresented() {
  State& s = state();
  if (s.mode == Mode::Recording) WriteFrame();
  if (s.mode != Mode::Replaying) return;
  if (s.frameIndex < s.frames.events.size() && s.at < s.frames.events[s.frameIndex].size()) {
    LeaveRecording(FrameName(s.frameIndex) + " ended before its recording did");
    return;
  }
  ++s.frameIndex;
  s.at = 0;
}

bool ReplayKeyState(int virtualKey, SHORT& keyState) {
  std::string data;
  if (NextEvent('K', data)) {
    Reader reader(data);
    uint8_t key = 0;
    int16_t answer = 0;
    reader.Number(key);
    reader.Number(answer);
    if (key == uint8_t(virtualKey)) {
      keyState = answer;
      return true;
    }
    LeaveRecording(FrameName(state().frameIndex) + " read another key than its recording");
  }
  if (!IsPastTheEnd()) return false;
  keyState = 0;
  return true;
}

void NoteKeyState(int virtualKey, SHORT keyState) {
  if (!IsRecording()) return;
  std::string& frame = state().frame;
  frame += 'K';
  PutNumber(frame, uint8_t(virtualKey));
  PutNumber(frame, int16_t(keyState));
}

bool ReplayMessage(BOOL& found, MSG& message) {
  if (state().mode != Mode::Replaying) return false;
  // What the replayed run posts itself (its quit message, the characters of its
  // keys) is already in the recording, in its place.
  Platform::ForgetPendingInput();
  std::string data;
  if (PeekTag() == 'N' && NextEvent('N', data)) {
    found = FALSE;
    return true;
  }
  if (NextEvent('M', data)) {
    Reader reader(data);
    uint64_t window = 0, wParam = 0;
    int64_t lParam = 0;
    uint32_t id = 0, time = 0;
    int32_t x = 0, y = 0;
    reader.Number(window);
    reader.Number(id);
    reader.Number(wParam);
    reader.Number(lParam);
    reader.Number(time);
    reader.Number(x);
    reader.Number(y);
    message = MSG{};
    message.hwnd = reinterpret_cast<HWND>(uintptr_t(window));
    message.message = id;
    message.wParam = WPARAM(wParam);
    message.lParam = LPARAM(lParam);
    message.time = time;
    message.pt = POINT{x, y};
    found = TRUE;
    return true;
  }
  return false;  // past the end: the close request waits in the queue
}

void NoteMessage(BOOL found, const MSG& message) {
  if (!IsRecording()) return;
  std::string& frame = state().frame;
  if (!found) {
    frame += 'N';
    return;
  }
  frame += 'M';
  PutNumber(frame, uint64_t(reinterpret_cast<uintptr_t>(message.hwnd)));
  PutNumber(frame, uint32_t(message.message));
  PutNumber(frame, uint64_t(message.wParam));
  PutNumber(frame, int64_t(message.lParam));
  PutNumber(frame, uint32_t(message.time));
  PutNumber(frame, int32_t(message.pt.x));
  PutNumber(frame, int32_t(message.pt.y));
}

// Past the end time stands still, so nothing moves while the game closes.
bool ReplayCounter(bool frequency, LONGLONG& value) {
  State& s = state();
  std::string data;
  if (NextEvent(frequency ? 'Q' : 'C', data)) {
    int64_t reading = 0;
    Reader(data).Number(reading);
    (frequency ? s.lastFrequency : s.lastCounter) = reading;
  }
  if (!IsReplayRun()) return false;
  value = frequency ? s.lastFrequency : s.lastCounter;
  return true;
}

void NoteCounter(bool frequency, LONGLONG value) {
  if (!IsRecording()) return;
  state().frame += frequency ? 'Q' : 'C';
  PutNumber(state().frame, int64_t(value));
}

bool ReplayMessageBox(UINT type, int& answer) {
  std::string data;
  if (NextEvent('B', data)) {
    int32_t recorded = 0;
    Reader(data).Number(recorded);
    answer = recorded;
    return true;
  }
  if (!IsPastTheEnd()) return false;
  answer = Platform::DefaultButtonOf(type);
  return true;
}

void NoteMessageBox(int answer) {
  if (!IsRecording()) return;
  state().frame += 'B';
  PutNumber(state().frame, int32_t(answer));
}

}  // namespace Recording
