// The reference program draws the game's frame, with the translated programs
// and with the hand-written ones: each captures the same frame number with the
// same scripted input, and the pictures must equal the game's pixel for pixel, so
// that comparing their costs compares the same work.
#include "tests/support/GameRun.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

struct Case {
  const char* name;
  const char* settings;  // settings.ini, or "" for none (640 x 480)
  const char* script;
  int frame;
};

const Case kCases[] = {
    {"start", "", "", 3},
    // One frame with the button held: every tile shows its second texture.
    {"tiles switched", "", "2:click", 4},
    // Three frames held switch them three times; a wider window fits the logo anew.
    {"wide window", "width = 1280\nheight = 720\nfullscreen = false\n", "2:mousedown;5:mouseup", 6},
};

void PrintTo(const Case& c, std::ostream* out) { *out << c.name; }

class ReferencePixelTest : public testing::TestWithParam<Case> {};

// The game, or the reference program with its options.
Picture Capture(const GameDirectory& directory, const Case& c, bool reference,
                const std::vector<std::string>& options = {}) {
  const std::string path = directory.File(reference ? "reference.png" : "game.png");
  const std::map<std::string, std::string> environment = {
      {"QUILLON_SCRIPT", c.script},
      {"QUILLON_CAPTURE", std::to_string(c.frame) + ":" + path},
      {"QUILLON_MAX_FRAMES", std::to_string(c.frame)}};
  if (reference) {
    std::map<std::string, std::string> headless = {{"SDL_VIDEODRIVER", "offscreen"}};
    headless.insert(environment.begin(), environment.end());
    std::vector<std::string> command = {REFERENCE_PROGRAM};
    command.insert(command.end(), options.begin(), options.end());
    ChildProcess program = ChildProcess::Start(command, headless, directory.Path(),
                                               directory.File("reference-stderr.txt"));
    const int exitCode = program.Wait(120);
    program.Kill();
    EXPECT_EQ(exitCode, 0) << ReadWholeFile(directory.File("reference-stderr.txt"));
  } else {
    const GameRun run = directory.Run(environment);
    EXPECT_EQ(run.exitCode, 0) << run.standardError;
  }
  Picture picture;
  EXPECT_TRUE(picture.Load(path)) << path;
  return picture;
}

TEST_P(ReferencePixelTest, DrawsTheGamesFrame) {
  const Case& c = GetParam();
  GameDirectory directory(c.settings);
  const Picture game = Capture(directory, c, false);
  ASSERT_FALSE(game.rgba.empty());
  for (const bool handWritten : {false, true}) {
    SCOPED_TRACE(handWritten ? "hand-written programs" : "translated programs");
    const Picture reference = Capture(
        directory, c, true,
        handWritten ? std::vector<std::string>{"--hand-written"} : std::vector<std::string>{});
    ASSERT_EQ(reference.width, game.width);
    ASSERT_EQ(reference.height, game.height);
    size_t differing = 0, firstDifference = 0;
    for (size_t i = 0; i < game.rgba.size(); ++i)
      if (game.rgba[i] != reference.rgba[i] && differing++ == 0) firstDifference = i / 4;
    EXPECT_EQ(differing, 0u) << "first at x " << firstDifference % size_t(game.width) << ", y "
                             << firstDifference / size_t(game.width);
  }
}

INSTANTIATE_TEST_SUITE_P(Frames, ReferencePixelTest, testing::ValuesIn(kCases),
                         [](const testing::TestParamInfo<Case>& info) {
                           std::string name = info.param.name;
                           for (char& c : name)
                             if (c == ' ') c = '_';
                           return name;
                         });

}  // namespace
