// Recording a run and replaying it: a run played under X with real input replays
// headless frame for frame with the same exit code; a recording that is not whole
// is refused before the game starts; a replay that runs past its recording ends
// as the close button would end it.
#include "tests/support/GameRun.h"
#include "tests/support/XServer.h"

#include "Platform/Harness/Record.h"

#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <functional>
#include <thread>

namespace {

const char* const quitQuestion =
    "message box [question] Exit Program?: Are you sure you want to quit?\n";

std::string CaptureName(const GameDirectory& game, const std::string& run, int frame) {
  return game.File(run + "-" + std::to_string(frame) + ".png");
}

// Every twentieth frame of a run (as far as it goes) is saved as RUN-FRAME.png.
const int captureEvery = 20;
const int lastCapturedFrame = 20000;
std::string CaptureEveryTwentiethFrame(const GameDirectory& game, const std::string& run) {
  std::string list;
  for (int frame = captureEvery; frame <= lastCapturedFrame; frame += captureEvery) {
    list += (list.empty() ? "" : ",") + std::to_string(frame) + ":" + CaptureName(game, run, frame);
  }
  return list;
}

void WriteFile(const std::string& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary) << bytes;
}

TEST(RecordAndReplay, ARunWithRealInputReplaysHeadlessFrameForFrameWithItsExitCode) {
  XServer server;
  if (server.display.empty()) GTEST_SKIP() << "no X server could be started";
  GameDirectory game("width = 320 height = 240 fullscreen = false");
  const std::string recording = game.File("run.rec");
  ChildProcess player =
      ChildProcess::Start({std::string(GAME_DIR) + "/quillon"},
                          {{"DISPLAY", server.display},
                           {"SDL_AUDIODRIVER", "dummy"},
                           {"SDL_VIDEODRIVER", "x11"},
                           {"QUILLON_RECORD", recording},
                           {"QUILLON_MESSAGEBOX_ANSWER", "no"},
                           {"QUILLON_CAPTURE", CaptureEveryTwentiethFrame(game, "recorded")}},
                          game.Path(), game.File("recorded-stderr.txt"));
  const std::string window = server.FindWindow("Ottel's Quillon Game", 60);
  ASSERT_FALSE(window.empty()) << ReadWholeFile(game.File("recorded-stderr.txt")) << server.Log();
  ASSERT_TRUE(server.WaitUntilViewable(window, 10));
  // Input only once the level runs: the second frame's step spans the whole loading
  // time, which on a busy machine would carry a walking player off the floor.
  const std::string firstCapture = CaptureName(game, "recorded", captureEvery);
  for (int tries = 0; tries < 1200 && !Picture().Load(firstCapture); ++tries) {
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
  // A step to the side, a click, Escape answered No, then forward to the end tile.
  server.Run("xdotool windowfocus --sync " + window +
             " keydown d sleep 0.3 keyup d mousemove --window " + window +
             " 160 120 click 1 sleep 0.3 key Escape sleep 0.3 keydown w");
  const int recordedExitCode = player.Wait(240);
  server.Run("xdotool keyup w");
  player.Kill();
  ASSERT_NE(recordedExitCode, -1) << "the recorded run did not end";
  ASSERT_EQ(ReadStandardError(game.File("recorded-stderr.txt")), quitQuestion);

  const GameRun replay =
      game.Run({{"QUILLON_REPLAY", recording},
                {"QUILLON_CAPTURE", CaptureEveryTwentiethFrame(game, "replayed")}},
               240);
  EXPECT_EQ(replay.exitCode, recordedExitCode);
  EXPECT_EQ(replay.standardError, quitQuestion);  // and no word of leaving the recording

  int compared = 0;
  for (int frame = captureEvery; frame <= lastCapturedFrame; frame += captureEvery) {
    Picture recorded, replayed;
    const bool wasRecorded = recorded.Load(CaptureName(game, "recorded", frame));
    ASSERT_EQ(replayed.Load(CaptureName(game, "replayed", frame)), wasRecorded) << frame;
    if (!wasRecorded) break;
    ASSERT_EQ(replayed.width, recorded.width);
    ASSERT_TRUE(replayed.rgba == recorded.rgba) << "frame " << frame << " differs";
    ++compared;
  }
  EXPECT_GT(compared, 5);
}

// A short headless run, recorded.
std::string RecordedRun(const GameDirectory& game, int frames) {
  const std::string recording = game.File("short.rec");
  const GameRun run = game.Run({{"QUILLON_RECORD", recording},
                                {"QUILLON_SCRIPT", "3:down W;4:click"},
                                {"QUILLON_FIXED_STEP", "1/60"},
                                {"QUILLON_MAX_FRAMES", std::to_string(frames)}});
  EXPECT_EQ(run.exitCode, 0) << run.standardError;
  return ReadWholeFile(recording);
}

struct Spoiled {
  const char* what;
  std::function<std::string(std::string)> spoil;  // from the bytes of a whole recording
  const char* reason;
};

TEST(RecordAndReplay, ARecordingThatIsNotWholeIsRefusedBeforeTheGameStarts) {
  GameDirectory game("");
  const std::string whole = RecordedRun(game, 6);
  const Spoiled cases[] = {
      {"empty", [](std::string) { return std::string(); }, "empty file"},
      {"text", [](std::string) { return std::string("width = 640\n"); }, "not a recording"},
      {"newer",
       [](std::string bytes) {
         bytes[8] = 2;
         return bytes;
       },
       "version 2, this game replays version 1"},
      {"cut inside its header", [](std::string bytes) { return bytes.substr(0, 10); }, "truncated"},
      {"damaged",
       [](std::string bytes) {
         bytes[bytes.size() / 2] ^= 0x20;
         return bytes;
       },
       "corrupt: checksum of the chunk at byte "},
      {"with more after its end", [](std::string bytes) { return bytes + bytes.substr(12); },
       "corrupt: data after the end"},
  };
  for (const Spoiled& spoiled : cases) {
    SCOPED_TRACE(spoiled.what);
    const std::string path = game.File("spoiled.rec");
    WriteFile(path, spoiled.spoil(whole));
    const GameRun run = game.Run({{"QUILLON_REPLAY", path}, {"QUILLON_CAPTURE", "1:frame.png"}});
    EXPECT_EQ(run.exitCode, 2);
    EXPECT_EQ(
        run.standardError.rfind("automation: QUILLON_REPLAY: " + path + ": " + spoiled.reason, 0),
        0u)
        << run.standardError;
    EXPECT_EQ(std::count(run.standardError.begin(), run.standardError.end(), '\n'), 1);
    EXPECT_FALSE(Picture().Load(game.File("frame.png")));
  }
  const GameRun missing = game.Run({{"QUILLON_REPLAY", game.File("none.rec")}});
  EXPECT_EQ(missing.exitCode, 2);
  EXPECT_EQ(missing.standardError, "automation: QUILLON_REPLAY: " + game.File("none.rec") +
                                       ": cannot open: No such file or directory\n");
  const GameRun both =
      game.Run({{"QUILLON_REPLAY", game.File("short.rec")}, {"QUILLON_RECORD", game.File("x")}});
  EXPECT_EQ(both.exitCode, 2);
  EXPECT_EQ(both.standardError,
            "automation: QUILLON_REPLAY: cannot be used together with QUILLON_RECORD\n");
}

// A run that dies while recording leaves its whole frames: the replay plays them
// and then ends as a replay past its end does.
TEST(RecordAndReplay, ARecordingWhoseRunDiedReplaysItsWholeFrames) {
  GameDirectory game("");
  const std::string killed = game.File("killed.rec");
  ChildProcess player = ChildProcess::Start({std::string(GAME_DIR) + "/quillon"},
                                            {{"SDL_VIDEODRIVER", "offscreen"},
                                             {"SDL_AUDIODRIVER", "dummy"},
                                             {"QUILLON_RECORD", killed},
                                             {"QUILLON_SCRIPT", "3:down W;4:click"},
                                             {"QUILLON_FIXED_STEP", "1/60"},
                                             {"QUILLON_CAPTURE", "30:" + game.File("thirty.png")},
                                             {"QUILLON_MAX_FRAMES", "100000"}},
                                            game.Path(), game.File("killed-stderr.txt"));
  for (int tries = 0; tries < 1200 && !Picture().Load(game.File("thirty.png")); ++tries) {
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
  player.Kill();  // SIGKILL: no exit handler writes the end
  ASSERT_TRUE(Picture().Load(game.File("thirty.png")))
      << ReadWholeFile(game.File("killed-stderr.txt"));

  const std::string whole = RecordedRun(game, 12);
  // The whole run without its end chunk closed itself within its frames.
  const struct {
    const char* what;
    std::string bytes;
    bool goesPastItsEnd;
  } cases[] = {{"killed", ReadWholeFile(killed), true},
               {"whole, without its end", whole.substr(0, whole.size() - (1 + 4 + 4 + 4)), false},
               {"whole, cut inside a frame", whole.substr(0, whole.size() / 2), true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    WriteFile(game.File("cut.rec"), c.bytes);
    const GameRun replay = game.Run({{"QUILLON_REPLAY", game.File("cut.rec")}});
    EXPECT_EQ(replay.exitCode, 0);
    EXPECT_EQ(
        replay.standardError.rfind("replay: the recording has no end (its run died); its ", 0), 0u)
        << replay.standardError;
    EXPECT_EQ(
        replay.standardError.find(
            "replay: the run went past its recording; the game is closed\n") != std::string::npos,
        c.goesPastItsEnd)
        << replay.standardError;
  }
}

// A disk that fills while recording costs the recording, not the game.
TEST(RecordAndReplay, ADiskThatIsFullIsOneLineAndTheGameGoesOn) {
  GameDirectory game("");
  const GameRun run = game.Run({{"QUILLON_RECORD", "/dev/full"},
                                {"QUILLON_CAPTURE", "20:" + game.File("last.png")},
                                {"QUILLON_MAX_FRAMES", "20"}});
  EXPECT_EQ(run.exitCode, 0);
  EXPECT_EQ(run.standardError,
            "automation: QUILLON_RECORD: could not write /dev/full: No space left on device\n");
  EXPECT_TRUE(Picture().Load(game.File("last.png")));  // the game went on to its end
}

TEST(RecordAndReplay, AReplayThatRunsPastItsRecordingClosesTheGame) {
  GameDirectory game("");
  WriteFile(game.File("whole.rec"), RecordedRun(game, 12));
  Recording::Frames frames;
  std::string error;
  ASSERT_TRUE(Recording::ReadFile(game.File("whole.rec"), frames, error)) << error;
  // The first five frames only, as a whole file of their own.
  std::string shortened = Recording::Header();
  for (int frame = 0; frame < 5; ++frame) shortened += Recording::FrameChunk(frames.events[frame]);
  shortened += Recording::EndChunk(5);
  WriteFile(game.File("first-five.rec"), shortened);

  const GameRun replay = game.Run({{"QUILLON_REPLAY", game.File("first-five.rec")}});
  EXPECT_EQ(replay.exitCode, 0);
  EXPECT_EQ(replay.standardError, "replay: the run went past its recording; the game is closed\n");
}

}  // namespace
