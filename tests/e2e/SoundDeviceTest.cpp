// The sound device going away under a running game (a sound server that ends, a
// card unplugged): the game goes on without sound. The device here is a sound
// server of the test's own with a sink that plays into nothing.
#include "GameRun.h"
#include "XServer.h"

#include <gtest/gtest.h>

#include <filesystem>

#include <signal.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

const char* const soundServer = "/usr/bin/pulseaudio";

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

}  // namespace
