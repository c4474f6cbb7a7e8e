// The game as a player sees it, headless: frames captured at chosen moments and
// checked where the floor, the logo and the empty background must be.
#include "GameRun.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>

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

TEST(Game, OneFrameWithTheLeftButtonDownSwitchesEveryTileToItsOtherLook) {
  GameDirectory game("");
  const GameRun run = game.Run(
      {{"QUILLON_SCRIPT", "3:click"},
       {"QUILLON_CAPTURE", Captures({{2, game.File("before.png")}, {4, game.File("after.png")}})},
       {"QUILLON_MAX_FRAMES", "4"}});
  ASSERT_EQ(run.exitCode, 0) << run.standardError;

  const Picture before = LoadPicture(game.File("before.png"));
  const Picture after = LoadPicture(game.File("after.png"));
  for (const Spot& spot : {redTile, greyTile, greenTile}) {
    double a[3], b[3];
    before.MeanColor(spot.x, spot.y, sampleRadius, a);
    after.MeanColor(spot.x, spot.y, sampleRadius, b);
    EXPECT_GT(Distance(a, b), 20.0) << spot.what;
  }
  ExpectHue(after, redTile, Hue::Red);
  ExpectHue(after, greenTile, Hue::Green);
}

TEST(Game, TiltingTheLightChangesHowBrightTheFloorIs) {
  GameDirectory game("");
  const GameRun run = game.Run(
      {{"QUILLON_SCRIPT", "3:down L"},
       {"QUILLON_FIXED_STEP", "1/60"},
       {"QUILLON_CAPTURE", Captures({{2, game.File("before.png")}, {200, game.File("after.png")}})},
       {"QUILLON_MAX_FRAMES", "200"}});
  ASSERT_EQ(run.exitCode, 0) << run.standardError;

  const Picture before = LoadPicture(game.File("before.png"));
  const Picture after = LoadPicture(game.File("after.png"));
  for (const Spot& spot : {redTile, greyTile}) {
    const double was = before.MeanBrightness(spot.x, spot.y, sampleRadius);
    const double is = after.MeanBrightness(spot.x, spot.y, sampleRadius);
    EXPECT_GT(std::abs(is - was), 0.1 * was) << spot.what << ": " << was << " then " << is;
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
