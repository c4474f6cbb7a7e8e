// The fixed-step clock: a script that walks, turns and tilts the light draws the
// same frames, pixel for pixel, on a quiet machine and on one whose every core is
// busy; a bad step is refused before the game starts.
#include "tests/support/GameRun.h"

#include <gtest/gtest.h>

#include <thread>

namespace {

// Plays the same script in two game runs, one of them beside a spinning shell loop for each core,
// and compares the captured pictures byte by byte. WalkTurnAndTilt gives both runs the same
// settings apart from the capture paths, which come from each run's own directory. These frame
// numbers name the files, so capturing and loading both go through this list; its last entry is
// also the frame limit.
const int capturedFrames[] = {20, 45, 70, 95, 120};

std::map<std::string, std::string> WalkTurnAndTilt(const GameDirectory& game) {
  std::string captures;
  for (int frame : capturedFrames) {
    captures += (captures.empty() ? "" : ",") + std::to_string(frame) + ":" +
                game.File("frame" + std::to_string(frame) + ".png");
  }
  return {{"QUILLON_SCRIPT",
           "3:down W;3:down E;3:down L;40:up W;40:up E;40:down D;40:down Q;80:up D;80:up Q;"
           "80:up L;80:down I;80:click;100:down S"},
          {"QUILLON_FIXED_STEP", "1/60"},
          {"QUILLON_CAPTURE", captures},
          {"QUILLON_MAX_FRAMES", "120"}};
}

// Busy loops on every core, ended by their ids.
class ProcessorHog {
 public:
  ProcessorHog() {
    // hardware_concurrency may return 0 when the number is unknown, and one loop is then still
    // started.
    const unsigned cores = std::max(1u, std::thread::hardware_concurrency());
    for (unsigned i = 0; i < cores; ++i) {
      loops_.push_back(
          ChildProcess::Start({"/bin/sh", "-c", "while :; do :; done"}, {}, "/", "/dev/null"));
    }
  }
  // Runs also when a failed assertion leaves the test early, so the loops do not outlive the block
  // that needs them.
  ~ProcessorHog() {
    for (ChildProcess& loop : loops_) loop.Kill();
  }

 private:
  std::vector<ChildProcess> loops_;
};

TEST(FixedStep, AScriptDrawsTheSameFramesOnAQuietAndOnABusyMachine) {
  GameDirectory quiet(""), busy("");
  const GameRun quietRun = quiet.Run(WalkTurnAndTilt(quiet));
  ASSERT_EQ(quietRun.exitCode, 0) << quietRun.standardError;
  {
    ProcessorHog hog;
    const GameRun busyRun = busy.Run(WalkTurnAndTilt(busy));
    ASSERT_EQ(busyRun.exitCode, 0) << busyRun.standardError;
  }
  // The first picture keeps frame 20; the last is overwritten by each later frame and ends as
  // frame 120.
  Picture first, last;
  for (int frame : capturedFrames) {
    const std::string name = "frame" + std::to_string(frame) + ".png";
    Picture onQuiet, onBusy;
    ASSERT_TRUE(onQuiet.Load(quiet.File(name))) << name;
    ASSERT_TRUE(onBusy.Load(busy.File(name))) << name;
    EXPECT_TRUE(onQuiet.width == onBusy.width && onQuiet.rgba == onBusy.rgba)
        << "frame " << frame << " differs";
    (frame == capturedFrames[0] ? first : last) = onQuiet;
  }
  // Two runs that both stood still would also match, so the script must have changed the picture.
  EXPECT_FALSE(first.rgba == last.rgba) << "the script moved nothing";
}

TEST(FixedStep, ABadStepIsRefusedBeforeTheGameStarts) {
  GameDirectory game("");
  for (const char* step : {"0", "2", "1/0", "fast"}) {
    const GameRun run = game.Run({{"QUILLON_FIXED_STEP", step}});
    EXPECT_EQ(run.exitCode, 2) << step;
    // Searching from position 0 checks the start of the message only; what follows it is left
    // open.
    EXPECT_EQ(run.standardError.rfind(std::string("automation: QUILLON_FIXED_STEP: \"") + step +
                                          "\": expected seconds a frame",
                                      0),
              0u)
        << run.standardError;
  }
}

}  // namespace
