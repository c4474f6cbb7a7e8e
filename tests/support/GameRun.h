// Running the real game binary in a working directory of its own, and reading
// the frames it captured.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

struct Picture {
  int width = 0;
  int height = 0;
  std::vector<uint8_t> rgba;

  bool Load(const std::string& path);
  // Mean red, green and blue over the square of half-size `radius` around (x, y).
  void MeanColor(int x, int y, int radius, double rgb[3]) const;
  double MeanBrightness(int x, int y, int radius) const;
};

struct GameRun {
  int exitCode = -1;
  std::string standardError;
  std::string standardOutput;
};

// A fresh directory holding a link to the built data/ and, unless `settings` is
// empty, a settings.ini with that text. Removed by the destructor.
class GameDirectory {
 public:
  explicit GameDirectory(const std::string& settings);
  ~GameDirectory();
  GameDirectory(const GameDirectory&) = delete;
  GameDirectory& operator=(const GameDirectory&) = delete;

  const std::string& Path() const { return path; }
  std::string File(const std::string& name) const { return path + "/" + name; }

  // Runs the game here with these environment variables added to a headless,
  // silent environment, and waits for it (killing it after `timeoutSeconds`).
  GameRun Run(const std::map<std::string, std::string>& environment,
              int timeoutSeconds = 120) const;

 private:
  std::string path;
};

// A child process started with an environment; waited for, or killed by its id.
// The owner kills it if it may still run.
struct ChildProcess {
  int pid = -1;
  std::string standardErrorFile;

  // Standard output goes to `standardOutputFile` when one is named.
  static ChildProcess Start(const std::vector<std::string>& arguments,
                            const std::map<std::string, std::string>& environment,
                            const std::string& directory, const std::string& standardErrorFile,
                            const std::string& standardOutputFile = "");
  // The exit code, or -1 when it is still running after `timeoutSeconds` (or has
  // already been waited for).
  int Wait(int timeoutSeconds);
  void Kill();
  // Asks it to end (SIGTERM), so that it can clean up, and kills it if it will not.
  void Stop();
};

std::string ReadWholeFile(const std::string& path);

// The game's standard error without the lines of calls the Direct3D stand-in
// refused ("Direct3D: refused ..."), which test builds tell once each: the
// game's own output is what the tests compare. GL errors stay in.
std::string ReadStandardError(const std::string& path);
