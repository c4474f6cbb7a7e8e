// The game as a player sees it, headless: frames captured at chosen moments and
// checked where the floor, the logo and the empty background must be.
#include "tests/support/GameRun.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

namespace {

// Where tiles lie on a 640 × 480 frame with the camera behind the player at the
// origin: a red "slow" tile at (-5, 0, 0), a grey "normal" tile at (5, 0, 0) and
// a green "fast" tile at (5, 0, 10).
struct Spot {
  const char* what;
  int x;
  int y;
};
const Spot redTile = {"red tile", 112, 344};
const Spot greyTile = {"grey tile", 528, 344};
const Spot greenTile = {"green tile", 424, 292};
const Spot emptySpots[] = {
    {"sky", 320, 150}, {"below the floor", 320, 450}, {"top right", 600, 40}};

const int sampleRadius = 4;

std::string Captures(std::initializer_list<std::pair<int, std::string>> frames) {
  std::string list;
  for (const auto& [frame, path] : frames) {
    list += (list.empty() ? "" : ",") + std::to_string(frame) + ":" + path;
  }
  return list;
}

Picture LoadPicture(const std::string& path) {
  Picture picture;
  EXPECT_TRUE(picture.Load(path)) << path;
  return picture;
}

double Distance(const double a[3], const double b[3]) {
  double sum = 0;
  for (int i = 0; i < 3; ++i) sum += (a[i] - b[i]) * (a[i] - b[i]);
  return std::sqrt(sum);
}

enum class Hue { Red, Green, Grey };

void ExpectHue(const Picture& picture, const Spot& spot, Hue hue) {
  double rgb[3];
  picture.MeanColor(spot.x, spot.y, sampleRadius, rgb);
  const double r = rgb[0], g = rgb[1], b = rgb[2];
  SCOPED_TRACE(std::string(spot.what) + ": " + std::to_string(r) + ", " + std::to_string(g) + ", " +
               std::to_string(b));
  EXPECT_GT(r + g + b, 90.0);  // lit, not background
  switch (hue) {
    case Hue::Red:
      EXPECT_GT(r, 1.4 * g);
      EXPECT_GT(r, 1.4 * b);
      break;
    case Hue::Green:
      EXPECT_GT(g, 1.2 * r);
      EXPECT_GT(g, 1.2 * b);
      break;
    case Hue::Grey:
      EXPECT_LT(std::max({r, g, b}) - std::min({r, g, b}), 0.15 * std::max({r, g, b}));
      break;
  }
}

TEST(Game, DrawsTheFloorInItsThreeColoursTheLogoAndTheClearColourElsewhere) {
  GameDirectory game("");  // no settings file: 640 × 480
  const GameRun run = game.Run(
      {{"QUILLON_CAPTURE", Captures({{3, game.File("frame.png")}})}, {"QUILLON_MAX_FRAMES", "3"}});
  ASSERT_EQ(run.exitCode, 0) << run.standardError;
  EXPECT_EQ(run.standardError, "");

  const Picture frame = LoadPicture(game.File("frame.png"));
  ASSERT_EQ(frame.width, 640);
  ASSERT_EQ(frame.height, 480);
  ExpectHue(frame, redTile, Hue::Red);
  ExpectHue(frame, greyTile, Hue::Grey);
  ExpectHue(frame, greenTile, Hue::Green);
  for (const Spot& spot : emptySpots) {
    EXPECT_EQ(frame.MeanBrightness(spot.x, spot.y, sampleRadius), 0.0) << spot.what;
  }

  // The logo covers the top-left 128 × 96 pixels, and nothing to the right of it.
  double logoBrightness = 0;
  for (int y = 8; y < 96; y += 8) {
    for (int x = 8; x < 128; x += 8) logoBrightness += frame.MeanBrightness(x, y, 3);
  }
  EXPECT_GT(logoBrightness, 0.0);
  EXPECT_EQ(frame.MeanBrightness(160, 48, 24), 0.0);
  EXPECT_EQ(frame.MeanBrightness(64, 120, 16), 0.0);
}

// Input that changes how the floor looks: at each spot, the mean colour of the
// frame before the input and of a frame after it are further apart than
// `distance`, and the tiles keep their hue.
struct FloorChange {
  const char* name;
  const char* script;
  int laterFrame;
  std::vector<Spot> spots;
  double distance;
};

void PrintTo(const FloorChange& change, std::ostream* out) { *out << change.name; }

class FloorChanges : public ::testing::TestWithParam<FloorChange> {};

TEST_P(FloorChanges, ChangeTheFloorsLookAndKeepItsHues) {
  const FloorChange& change = GetParam();
  GameDirectory game("");
  const GameRun run = game.Run(
      {{"QUILLON_SCRIPT", change.script},
       {"QUILLON_FIXED_STEP", "1/60"},
       {"QUILLON_CAPTURE",
        Captures({{2, game.File("before.png")}, {change.laterFrame, game.File("after.png")}})},
       {"QUILLON_MAX_FRAMES", std::to_string(change.laterFrame)}});
  ASSERT_EQ(run.exitCode, 0) << run.standardError;

  const Picture before = LoadPicture(game.File("before.png"));
  const Picture after = LoadPicture(game.File("after.png"));
  for (const Spot& spot : change.spots) {
    double a[3], b[3];
    before.MeanColor(spot.x, spot.y, sampleRadius, a);
    after.MeanColor(spot.x, spot.y, sampleRadius, b);
    EXPECT_GT(Distance(a, b), change.distance) << spot.what;
  }
  ExpectHue(after, redTile, Hue::Red);
  ExpectHue(after, greyTile, Hue::Grey);
  ExpectHue(after, greenTile, Hue::Green);
}

INSTANTIATE_TEST_SUITE_P(
    Input, FloorChanges,
    ::testing::Values(
        // One frame with the left button down switches every tile to its other look.
        FloorChange{"click", "3:click", 4, {redTile, greyTile, greenTile}, 20},
        // Holding L tilts the light, which changes how bright the floor is.
        FloorChange{"tilt the light", "3:down L", 200, {redTile, greyTile}, 10}),
    [](const ::testing::TestParamInfo<FloorChange>& info) {
      return info.param.laterFrame == 4 ? std::string("Click") : std::string("TiltTheLight");
    });

// The state cache only leaves out GL calls that change nothing: a run replayed
// with it switched off draws every frame to the same bytes.
TEST(Game, DrawsTheSameFramesWithTheGlStateFilteringOff) {
  GameDirectory game("width = 320 height = 240 fullscreen = false");
  const int frames[] = {2, 30, 33, 60};
  const auto captures = [&](const std::string& run) {
    std::string list;
    for (int frame : frames)
      list += (list.empty() ? "" : ",") + std::to_string(frame) + ":" +
              game.File(run + std::to_string(frame) + ".png");
    return list;
  };
  // Walking, then the tiles switched, then the light tilted while walking on.
  const GameRun recorded = game.Run({{"QUILLON_SCRIPT", "3:down W;31:click;40:down L"},
                                     {"QUILLON_RECORD", game.File("run.rec")},
                                     {"QUILLON_CAPTURE", captures("filtered")},
                                     {"QUILLON_MAX_FRAMES", "60"}});
  ASSERT_EQ(recorded.exitCode, 0) << recorded.standardError;
  const GameRun replayed = game.Run({{"QUILLON_REPLAY", game.File("run.rec")},
                                     {"QUILLON_GL_STATE_FILTERING", "off"},
                                     {"QUILLON_CAPTURE", captures("unfiltered")}});
  ASSERT_EQ(replayed.exitCode, 0) << replayed.standardError;
  for (int frame : frames) {
    SCOPED_TRACE("frame " + std::to_string(frame));
    const Picture filtered = LoadPicture(game.File("filtered" + std::to_string(frame) + ".png"));
    const Picture unfiltered =
        LoadPicture(game.File("unfiltered" + std::to_string(frame) + ".png"));
    ASSERT_FALSE(filtered.rgba.empty());
    EXPECT_TRUE(filtered.rgba == unfiltered.rgba);
  }
}

TEST(Game, TheStandInsSwitchesTakeOnOrOffAlone) {
  GameDirectory game("");
  for (const char* name : {"QUILLON_GL_STATE_FILTERING", "QUILLON_PRESENT_WAIT"}) {
    const GameRun run = game.Run({{name, "maybe"}});
    EXPECT_EQ(run.exitCode, 2) << name;
    EXPECT_EQ(run.standardError,
              std::string("automation: ") + name + ": on or off, not \"maybe\"\n");
  }
}

TEST(Game, TheClientAreaAndTheFramesFollowTheSettings) {
  GameDirectory game("width = 800 height = 600 fullscreen = false");
  const GameRun run = game.Run(
      {{"QUILLON_CAPTURE", Captures({{2, game.File("frame.png")}})}, {"QUILLON_MAX_FRAMES", "2"}});
  ASSERT_EQ(run.exitCode, 0) << run.standardError;
  const Picture frame = LoadPicture(game.File("frame.png"));
  EXPECT_EQ(frame.width, 800);
  EXPECT_EQ(frame.height, 600);
}

struct EscapeCase {
  const char* answer;
  int exitCode;
};

class Escape : public ::testing::TestWithParam<EscapeCase> {};

TEST_P(Escape, AsksWhetherToQuitAndYesEndsWithCodeOne) {
  GameDirectory game("");
  const GameRun run = game.Run({{"QUILLON_SCRIPT", "5:key Escape"},
                                {"QUILLON_MESSAGEBOX_ANSWER", GetParam().answer},
                                {"QUILLON_MAX_FRAMES", "20"}});
  EXPECT_EQ(run.exitCode, GetParam().exitCode);
  EXPECT_EQ(run.standardError,
            "message box [question] Exit Program?: Are you sure you want to quit?\n");
}

INSTANTIATE_TEST_SUITE_P(Answers, Escape,
                         ::testing::Values(EscapeCase{"yes", 1}, EscapeCase{"no", 0}),
                         [](const ::testing::TestParamInfo<EscapeCase>& info) {
                           return std::string(info.param.answer);
                         });

TEST(Game, WalkingForwardReachesTheEndTileAndEndsTheGame) {
  GameDirectory game("width = 320 height = 240 fullscreen = false");
  // The game ends with the code of the last message it handled: the clicks (two,
  // so the tiles end as they began) leave a button-up message, whose code is 0.
  // Had the end tile not ended the game, the last frame would be captured. On the
  // fixed-step clock no frame, however long it takes, steps over the end tile.
  const int frameLimit = 20000;
  const GameRun run =
      game.Run({{"QUILLON_SCRIPT", "3:down W;2:click;4:click"},
                {"QUILLON_FIXED_STEP", "1/60"},
                {"QUILLON_CAPTURE", Captures({{frameLimit, game.File("too-late.png")}})},
                {"QUILLON_MAX_FRAMES", std::to_string(frameLimit)}},
               240);
  EXPECT_EQ(run.exitCode, 0) << run.standardError;
  EXPECT_FALSE(std::filesystem::exists(game.File("too-late.png")));
}

}  // namespace
