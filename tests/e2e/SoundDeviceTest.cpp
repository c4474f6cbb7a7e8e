// The sound device going away under a running game (a sound server that ends, a
// card unplugged): the game goes on without sound; and the music holding still
// while a message box waits. The device here is a sound server of the test's own
// with a sink that plays into nothing, whose output the test can record.
#include "tests/support/GameRun.h"
#include "tests/support/XServer.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <thread>
#include <vector>

#include <signal.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

const char* const soundServer = "/usr/bin/pulseaudio";
const char* const recorder = "/usr/bin/parec";

// A sound server listening on a socket in a folder of its own, ended by its id.
class SoundServer {
 public:
  SoundServer() {
    char pattern[] = "/tmp/quillon-sound-XXXXXX";
    folder = mkdtemp(pattern);
    process = ChildProcess::Start(
        {soundServer, "-n", "--daemonize=no", "--exit-idle-time=-1", "--use-pid-file=no",
         "--load=module-null-sink",
         "--load=module-native-protocol-unix auth-anonymous=1 socket=" + Socket()},
        {{"HOME", folder}, {"XDG_RUNTIME_DIR", folder}, {"PULSE_RUNTIME_PATH", folder}}, folder,
        folder + "/server.log");
  }
  ~SoundServer() {
    process.Kill();
    fs::remove_all(folder);
  }

  std::string Address() const { return "unix:" + Socket(); }
  std::string Log() const { return ReadWholeFile(folder + "/server.log"); }
  // The streams that clients play into the server, one line each.
  std::string Streams() const {
    return RunCommand("PULSE_SERVER=" + Address() + " HOME=" + folder +
                      " pactl list short sink-inputs 2>/dev/null");
  }
  void End() { process.Kill(); }

 private:
  std::string Socket() const { return folder + "/native"; }

  std::string folder;
  ChildProcess process;
};

// Waits up to `seconds` for `condition`; true when it held.
template <typename Condition>
bool WaitFor(int seconds, Condition condition) {
  for (int tenths = 0; tenths < seconds * 10; ++tenths) {
    if (condition()) return true;
    usleep(100 * 1000);
  }
  return condition();
}

// The music starts as the level loads. The game is held while its sound server
// ends, so that the loss comes in the middle of the run whatever the machine's
// speed; then it must still draw all its frames and end as usual.
TEST(SoundDevice, TheGameGoesOnWithoutSoundWhenItsDeviceGoesAway) {
  if (!fs::exists(soundServer)) GTEST_SKIP() << "no sound server (" << soundServer << ")";
  SoundServer server;
  GameDirectory directory("");
  const int lastFrame = 600;
  const std::string lastCapture = directory.File("last.png");
  ChildProcess game =
      ChildProcess::Start({std::string(GAME_DIR) + "/quillon"},
                          {{"SDL_VIDEODRIVER", "offscreen"},
                           {"SDL_AUDIODRIVER", "pulseaudio"},
                           {"PULSE_SERVER", server.Address()},
                           {"QUILLON_FIXED_STEP", "1/60"},
                           {"QUILLON_CAPTURE", std::to_string(lastFrame) + ":" + lastCapture},
                           {"QUILLON_MAX_FRAMES", std::to_string(lastFrame)}},
                          directory.Path(), directory.File("stderr.txt"));
  // Killed however the test ends: a held process would otherwise stay held.
  struct KilledAtTheEnd {
    ChildProcess& process;
    ~KilledAtTheEnd() { process.Kill(); }
  } killedAtTheEnd{game};

  const bool playing = WaitFor(60, [&] { return !server.Streams().empty(); });
  kill(game.pid, SIGSTOP);
  ASSERT_TRUE(playing) << "the game never played through the sound server:\n" << server.Log();
  ASSERT_FALSE(fs::exists(lastCapture)) << "the game ended before its sound device went away";
  server.End();
  kill(game.pid, SIGCONT);

  EXPECT_EQ(game.Wait(300), 0);
  EXPECT_TRUE(fs::exists(lastCapture));
  EXPECT_EQ(ReadStandardError(directory.File("stderr.txt")), "");
}

// What the sound server's sink played, recorded as it plays: 16-bit mono samples
// at 8 kHz, written as they come, so that the file's length tells how far the
// recording has come at any moment.
class Recording {
 public:
  static constexpr int kRate = 8000;

  Recording(const SoundServer& server, const GameDirectory& directory)
      : path(directory.File("heard.raw")),
        process(ChildProcess::Start(
            {recorder, "--raw", "--format=s16le", "--channels=1", "--rate=" + std::to_string(kRate),
             "--latency-msec=20", "--device=null.monitor"},
            {{"PULSE_SERVER", server.Address()}}, directory.Path(), directory.File("recorder.txt"),
            path)) {}
  ~Recording() { process.Kill(); }

  size_t SamplesSoFar() const {
    std::error_code error;
    const auto bytes = fs::file_size(path, error);
    return error ? 0 : size_t(bytes / 2);
  }
  std::vector<int16_t> Samples() {
    process.Stop();
    std::ifstream file(path, std::ios::binary);
    const std::vector<char> bytes{std::istreambuf_iterator<char>(file), {}};
    std::vector<int16_t> samples(bytes.size() / 2);
    for (size_t i = 0; i < samples.size(); ++i)
      samples[i] = int16_t(uint8_t(bytes[2 * i]) | uint8_t(bytes[2 * i + 1]) << 8);
    return samples;
  }

 private:
  std::string path;
  ChildProcess process;
};

double Rms(const std::vector<int16_t>& samples, size_t from, size_t to) {
  double sum = 0;
  for (size_t i = from; i < to && i < samples.size(); ++i) sum += double(samples[i]) * samples[i];
  return to > from && to <= samples.size() ? std::sqrt(sum / double(to - from)) : 0;
}

// While Escape's question waits for the player on a real window, the game's loop
// stands still, and its music with it: the sink plays silence from the box's
// showing to its answer, and the music before. Without the pause SDL's audio
// thread would go on playing under the box.
TEST(SoundDevice, TheMusicHoldsStillWhileAMessageBoxWaits) {
  if (!fs::exists(soundServer) || !fs::exists(recorder))
    GTEST_SKIP() << "no sound server or recorder (" << soundServer << ", " << recorder << ")";
  XServer display;
  if (display.display.empty()) GTEST_SKIP() << "no X server could be started";
  SoundServer server;
  GameDirectory directory("");
  ChildProcess game = ChildProcess::Start({std::string(GAME_DIR) + "/quillon"},
                                          {{"DISPLAY", display.display},
                                           {"SDL_VIDEODRIVER", "x11"},
                                           {"SDL_AUDIODRIVER", "pulseaudio"},
                                           {"PULSE_SERVER", server.Address()}},
                                          directory.Path(), directory.File("stderr.txt"));
  struct KilledAtTheEnd {
    ChildProcess& process;
    ~KilledAtTheEnd() { process.Kill(); }
  } killedAtTheEnd{game};
  const std::string window = display.FindWindow("Ottel's Quillon Game", 60);
  ASSERT_FALSE(window.empty()) << ReadStandardError(directory.File("stderr.txt"));
  ASSERT_TRUE(WaitFor(60, [&] { return !server.Streams().empty(); })) << server.Log();
  Recording recording(server, directory);  // the server listens now
  const auto wait = [](double seconds) {
    std::this_thread::sleep_for(std::chrono::milliseconds(int(seconds * 1000)));
  };
  // The sink's monitor records while something plays: the game's stream, from now on.
  ASSERT_TRUE(WaitFor(60, [&] { return recording.SamplesSoFar() >= 2 * Recording::kRate; }))
      << "the recording did not come: " << ReadWholeFile(directory.File("recorder.txt"))
      << server.Log();

  const size_t beforeTheBox = recording.SamplesSoFar();
  std::string box;
  for (int tries = 0; tries < 3 && box.empty(); ++tries) {
    display.PressKeyIn(window, "Escape");
    box = display.FindWindow("Exit Program?", 10);
  }
  ASSERT_FALSE(box.empty()) << "no confirmation box";
  // What the sink still held when the box came plays out within a few tenths, and
  // a loaded machine may write the recording late: a second is left out.
  const size_t boxShown = recording.SamplesSoFar() + Recording::kRate;
  wait(4);
  const size_t beforeTheAnswer = recording.SamplesSoFar();
  int exitCode = -1;
  for (int tries = 0; tries < 3 && exitCode == -1; ++tries) {
    display.PressKeyIn(box, "Return");
    exitCode = game.Wait(20);
  }
  EXPECT_EQ(exitCode, 1);

  const std::vector<int16_t> heard = recording.Samples();
  ASSERT_GE(heard.size(), beforeTheAnswer);
  const double music = Rms(heard, beforeTheBox - Recording::kRate, beforeTheBox);
  const double underTheBox = Rms(heard, boxShown, beforeTheAnswer);
  EXPECT_GT(music, 300) << "the music was not heard before the box";
  EXPECT_LT(underTheBox, 10) << "heard under the box (the music before it: " << music << ")";
}

}  // namespace
