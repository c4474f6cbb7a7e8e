// Lines the layer writes on standard error, each on a line of its own.
//
// The game writes some messages there without a line break at the end (a
// material file's Lua error is written just as Lua gives it). A line of the layer
// that follows such a message must not run on after it, so std::cerr, where the
// game writes, passes through a buffer that remembers whether the last byte
// ended a line.
#include "Platform/WindowsStandIn/Core.h"

#include <iostream>
#include <streambuf>

namespace {

// Passes every byte on to the buffer it replaced; unbuffered itself, so nothing
// waits here and the order with C's stderr is kept.
class LineEndTracker : public std::streambuf {
 public:
  explicit LineEndTracker(std::streambuf* target) : target(target) {}
  bool AtLineStart() const { return atLineStart; }

 protected:
  int_type overflow(int_type c) override {
    if (traits_type::eq_int_type(c, traits_type::eof())) return traits_type::not_eof(c);
    const int_type written = target->sputc(traits_type::to_char_type(c));
    if (!traits_type::eq_int_type(written, traits_type::eof()))
      atLineStart = traits_type::to_char_type(c) == '\n';
    return written;
  }

  std::streamsize xsputn(const char* text, std::streamsize count) override {
    const std::streamsize written = target->sputn(text, count);
    if (written > 0) atLineStart = text[written - 1] == '\n';
    return written;
  }

  int sync() override { return target->pubsync(); }

 private:
  std::streambuf* target;
  bool atLineStart = true;
};

// Never destroyed: std::cerr may be written to until the very end of the run.
LineEndTracker& tracker() {
  static LineEndTracker* instance = [] {
    auto* created = new LineEndTracker(std::cerr.rdbuf());
    std::cerr.rdbuf(created);
    return created;
  }();
  return *instance;
}

// In place before main, so that it sees the game's first message.
const bool trackerInPlace = (tracker(), true);

}  // namespace

namespace Platform {

void WriteLineToStandardError(const std::string& line) {
  std::cerr << (tracker().AtLineStart() ? "" : "\n") << line << '\n' << std::flush;
}

}  // namespace Platform
