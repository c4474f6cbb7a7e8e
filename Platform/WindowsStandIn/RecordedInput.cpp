// Recording a run and replaying it (the file format is in Platform/Harness/Record.h): the
// recorder is a tee on the chosen input source, the replay a source of its own
// that gives the recorded answers back in the same order. A recorded frame is
// written and flushed at each Present, so a run that dies keeps its frames on
// disk; the last frame and the end chunk are written at process exit.
#include "Platform/Harness/Record.h"
#include "Platform/Harness/RecordFormat.h"
#include "Platform/Internal.h"
#include "Platform/WindowsStandIn/Core.h"
#include "Platform/WindowsStandIn/Input.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace Platform {
namespace {

using Recording::PutNumber;
using Recording::Reader;

// ---- Recording -----------------------------------------------------------------

class Recorder;
// The recorder writes its end from an exit handler; null once another source
// has taken its place (TestSeam::Reset in a test).
Recorder* recorder = nullptr;

class Recorder : public InputSource {
 public:
  Recorder(std::unique_ptr<InputSource> input, std::FILE* file, std::string path)
      : input_(std::move(input)), file_(file), path_(std::move(path)) {
    Write(Recording::Header());
  }
  ~Recorder() override {
    if (recorder == this) recorder = nullptr;
  }

  SHORT KeyState(int virtualKey) override {
    const SHORT state = input_->KeyState(virtualKey);
    frame_ += 'K';
    PutNumber(frame_, uint8_t(virtualKey));
    PutNumber(frame_, int16_t(state));
    return state;
  }
  BOOL NextMessage(MSG& message, const MessageFilter& filter) override {
    const BOOL found = input_->NextMessage(message, filter);
    if (!found) {
      frame_ += 'N';
      return found;
    }
    frame_ += 'M';
    PutNumber(frame_, uint64_t(reinterpret_cast<uintptr_t>(message.hwnd)));
    PutNumber(frame_, uint32_t(message.message));
    PutNumber(frame_, uint64_t(message.wParam));
    PutNumber(frame_, int64_t(message.lParam));
    PutNumber(frame_, uint32_t(message.time));
    PutNumber(frame_, int32_t(message.pt.x));
    PutNumber(frame_, int32_t(message.pt.y));
    return found;
  }
  LONGLONG CountsPerSecond() override { return Note('Q', input_->CountsPerSecond()); }
  LONGLONG Counter() override { return Note('C', input_->Counter()); }
  int MessageBoxAnswer(const MessageBoxQuestion& question) override {
    const int answer = input_->MessageBoxAnswer(question);
    frame_ += 'B';
    PutNumber(frame_, int32_t(answer));
    return answer;
  }
  bool IsCapsLockOn() override { return input_->IsCapsLockOn(); }
  void OnFramePresented() override {
    WriteFrame();
    input_->OnFramePresented();
  }

  // At process exit: the last frame (from the last Present to the end) and the end.
  void Finish() {
    WriteFrame();
    Write(Recording::EndChunk(framesWritten_));
    if (file_ != nullptr && std::fclose(file_) != 0) Fail();
    file_ = nullptr;
  }

 private:
  LONGLONG Note(char tag, LONGLONG value) {
    frame_ += tag;
    PutNumber(frame_, int64_t(value));
    return value;
  }

  void WriteFrame() {
    Write(Recording::FrameChunk(frame_));
    frame_.clear();
    ++framesWritten_;
  }

  void Write(const std::string& bytes) {
    if (file_ == nullptr) return;
    if (std::fwrite(bytes.data(), 1, bytes.size(), file_) == bytes.size() &&
        std::fflush(file_) == 0) {
      return;
    }
    Fail();
    std::fclose(file_);
    file_ = nullptr;
  }

  // Losing the recording must not cost the player the game.
  void Fail() {
    std::fprintf(stderr, "automation: QUILLON_RECORD: could not write %s: %s\n", path_.c_str(),
                 std::strerror(errno));
  }

  std::unique_ptr<InputSource> input_;
  std::FILE* file_;
  std::string path_;
  std::string frame_;  // the events of the frame being played
  uint32_t framesWritten_ = 0;
};

// ---- Replaying -----------------------------------------------------------------

// Once a replay has run past its recording, the windows are asked to close, as by
// their close button; keys then read as up, message boxes take their default
// button and the counter goes on from its last recorded reading. The desktop
// gives no input at any time.
class Replay : public InputSource {
 public:
  explicit Replay(Recording::Frames frames) : frames_(std::move(frames)) {}

  SHORT KeyState(int virtualKey) override {
    std::string data;
    if (NextEvent('K', data)) {
      Reader reader(data);
      uint8_t key = 0;
      int16_t answer = 0;
      reader.Number(key);
      reader.Number(answer);
      if (key == uint8_t(virtualKey)) return answer;
      Leave(FrameName() + " read another key than its recording");
    }
    return 0;
  }

  BOOL NextMessage(MSG& message, const MessageFilter& filter) override {
    if (!pastTheEnd_) {
      // What the replayed run posts itself (its quit message, the characters of its
      // keys) is already in the recording, in its place.
      ForgetPendingInput();
      std::string data;
      if (PeekTag() == 'N' && NextEvent('N', data)) return FALSE;
      if (NextEvent('M', data)) {
        ReadMessage(data, message);
        return TRUE;
      }
    }
    return TakeFromQueue(message, filter, false);  // past the end: the close request waits
  }

  // Past the end time stands still, so nothing moves while the game closes.
  LONGLONG CountsPerSecond() override { return Reading('Q', lastFrequency_); }
  LONGLONG Counter() override { return Reading('C', lastCounter_); }

  int MessageBoxAnswer(const MessageBoxQuestion& question) override {
    std::string data;
    if (!NextEvent('B', data)) return DefaultButtonOf(question.type);
    int32_t recorded = 0;
    Reader(data).Number(recorded);
    return recorded;
  }

  bool IsCapsLockOn() override { return false; }

  void OnFramePresented() override {
    if (pastTheEnd_) return;
    if (frameIndex_ < frames_.events.size() && at_ < frames_.events[frameIndex_].size()) {
      Leave(FrameName() + " ended before its recording did");
      return;
    }
    ++frameIndex_;
    at_ = 0;
  }

 private:
  std::string FrameName() const { return "frame " + std::to_string(frameIndex_ + 1); }

  // The replay has nothing more to say: as with the close button, every window is
  // asked to close (or, with none left, the quit message comes).
  void Leave(const std::string& why) {
    pastTheEnd_ = true;
    std::fprintf(stderr, "replay: %s; the game is closed\n", why.c_str());
    ForgetPendingInput();
    AskEveryWindowToClose();
  }

  // The tag of the next recorded event of this frame; 0 where the frame has no more.
  char PeekTag() const {
    if (frameIndex_ >= frames_.events.size()) return 0;
    const std::string& events = frames_.events[frameIndex_];
    return at_ < events.size() ? events[at_] : 0;
  }

  // The data of the next recorded event when it is a `tag`. Any other answer means
  // the run has left its recording, which ends the replay.
  bool NextEvent(char tag, std::string& data) {
    if (pastTheEnd_) return false;
    const char next = PeekTag();
    if (next == 0 && frameIndex_ + 1 >= frames_.events.size()) {
      Leave("the run went past its recording");
      return false;
    }
    if (next != tag) {
      Leave(FrameName() + " left its recording");
      return false;
    }
    data.assign(frames_.events[frameIndex_], at_ + 1, Recording::EventSize(tag));
    at_ += 1 + Recording::EventSize(tag);
    return true;
  }

  LONGLONG Reading(char tag, LONGLONG& last) {
    std::string data;
    if (NextEvent(tag, data)) {
      int64_t reading = 0;
      Reader(data).Number(reading);
      last = reading;
    }
    return last;
  }

  static void ReadMessage(const std::string& data, MSG& message) {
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
  }

  Recording::Frames frames_;
  size_t frameIndex_ = 0;  // the frame being played
  size_t at_ = 0;          // where in it the next event is
  bool pastTheEnd_ = false;
  LONGLONG lastCounter_ = 0;
  LONGLONG lastFrequency_ = 1000000000;
};

}  // namespace

bool RecordingTee(const std::string& path, std::unique_ptr<InputSource>& input,
                  std::string& error) {
  std::FILE* file = std::fopen(path.c_str(), "wb");
  if (file == nullptr) {
    error = "cannot write " + path + ": " + std::strerror(errno);
    return false;
  }
  auto tee = std::make_unique<Recorder>(std::move(input), file, path);
  recorder = tee.get();
  input = std::move(tee);
  std::atexit([] {
    if (recorder != nullptr) recorder->Finish();
  });
  return true;
}

bool ReplayInput(const std::string& path, std::unique_ptr<InputSource>& replay,
                 std::string& error) {
  Recording::Frames frames;
  if (!Recording::ReadFile(path, frames, error)) return false;
  if (frames.cutShort) {
    std::fprintf(
        stderr,
        "replay: the recording has no end (its run died); its %zu whole frames are played\n",
        frames.events.size());
  }
  replay = std::make_unique<Replay>(std::move(frames));
  return true;
}

}  // namespace Platform
