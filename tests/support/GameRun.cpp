/*
 * Runs the game as a child process in a temporary directory and reads back its output and captured
 * pictures. GameDirectory::Run starts the child, waits for it, kills it if it is late, and only
 * then reads the two output files. The pid in ChildProcess carries the state: it becomes -1 once
 * the child is reaped, which makes further Kill and Stop calls harmless.
 */
#include "tests/support/GameRun.h"

#include <stb/stb_image.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace fs = std::filesystem;

// A file that cannot be opened gives an empty string, the same as an empty file.
std::string ReadWholeFile(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  std::ostringstream bytes;
  bytes << file.rdbuf();
  return bytes.str();
}

std::string ReadStandardError(const std::string& path) {
  std::istringstream lines(ReadWholeFile(path));
  std::string kept, line;
  // Searching backwards from position 0 can match only at the start, so this is a prefix test.
  // Each kept line gets a newline, even a last one that had none.
  while (std::getline(lines, line))
    if (line.rfind("Direct3D: refused ", 0) != 0) kept += line + "\n";
  return kept;
}

bool Picture::Load(const std::string& path) {
  const std::string bytes = ReadWholeFile(path);
  if (bytes.empty()) return false;
  int channels = 0;
  // The final 4 forces RGBA whatever the file holds, which is why the copy below takes 4 bytes a
  // pixel.
  stbi_uc* pixels =
      stbi_load_from_memory(reinterpret_cast<const stbi_uc*>(bytes.data()),
                            static_cast<int>(bytes.size()), &width, &height, &channels, 4);
  if (!pixels) return false;
  rgba.assign(pixels, pixels + size_t(width) * height * 4);
  stbi_image_free(pixels);
  return true;
}

void Picture::MeanColor(int x, int y, int radius, double rgb[3]) const {
  rgb[0] = rgb[1] = rgb[2] = 0;
  int count = 0;
  for (int row = y - radius; row <= y + radius; ++row) {
    for (int column = x - radius; column <= x + radius; ++column) {
      // Pixels outside the picture are skipped and not counted: radius 1 around (0, 0) averages 4
      // pixels, not 9.
      if (row < 0 || column < 0 || row >= height || column >= width) continue;
      const uint8_t* pixel = &rgba[(size_t(row) * width + column) * 4];
      for (int channel = 0; channel < 3; ++channel) rgb[channel] += pixel[channel];
      ++count;
    }
  }
  // With the square wholly outside, the divisor 1 keeps the result at 0.
  for (int channel = 0; channel < 3; ++channel) rgb[channel] /= count > 0 ? count : 1;
}

double Picture::MeanBrightness(int x, int y, int radius) const {
  double rgb[3];
  MeanColor(x, y, radius, rgb);
  return (rgb[0] + rgb[1] + rgb[2]) / 3;
}

GameDirectory::GameDirectory(const std::string& settings) {
  // A writable array, because mkdtemp replaces the X's in place.
  char pattern[] = "/tmp/quillon-e2e-XXXXXX";
  path = mkdtemp(pattern);
  fs::create_directory_symlink(fs::path(GAME_DIR) / "data", fs::path(path) / "data");
  if (!settings.empty()) std::ofstream(File("settings.ini")) << settings;
}

// Removes the link to data, not the directory it points to.
GameDirectory::~GameDirectory() { fs::remove_all(path); }

GameRun GameDirectory::Run(const std::map<std::string, std::string>& environment,
                           int timeoutSeconds) const {
  std::map<std::string, std::string> headless = {{"SDL_VIDEODRIVER", "offscreen"},
                                                 {"SDL_AUDIODRIVER", "dummy"}};
  // Applied after the defaults, so a caller can replace the offscreen or dummy driver.
  for (const auto& [name, value] : environment) headless[name] = value;
  ChildProcess game = ChildProcess::Start({std::string(GAME_DIR) + "/quillon"}, headless, path,
                                          File("stderr.txt"), File("stdout.txt"));
  GameRun run;
  run.exitCode = game.Wait(timeoutSeconds);
  game.Kill();  // still running only when it overran its time
  run.standardError = ReadStandardError(File("stderr.txt"));
  run.standardOutput = ReadWholeFile(File("stdout.txt"));
  return run;
}

ChildProcess ChildProcess::Start(const std::vector<std::string>& arguments,
                                 const std::map<std::string, std::string>& environment,
                                 const std::string& directory, const std::string& standardErrorFile,
                                 const std::string& standardOutputFile) {
  ChildProcess child;
  child.standardErrorFile = standardErrorFile;
  // Both processes go on from here: the parent returns with the child's id, and the child, which
  // sees 0, never leaves this function.
  child.pid = fork();
  if (child.pid != 0) return child;

  // In the child: the working directory, the environment, standard error to a file.
  if (chdir(directory.c_str()) != 0) _exit(126);
  for (const auto& [name, value] : environment) setenv(name.c_str(), value.c_str(), 1);
  const int errorFile = open(standardErrorFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  if (errorFile >= 0) dup2(errorFile, STDERR_FILENO);
  if (!standardOutputFile.empty()) {
    const int outputFile = open(standardOutputFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (outputFile >= 0) dup2(outputFile, STDOUT_FILENO);
  }
  std::vector<char*> argv;
  for (const std::string& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
  argv.push_back(nullptr);
  // Returns only on failure, so reaching the next line means the program did not start, reported
  // as 127.
  execve(argv[0], argv.data(), environ);
  _exit(127);
}

int ChildProcess::Wait(int timeoutSeconds) {
  if (pid <= 0) return -1;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(timeoutSeconds);
  int status = 0;
  // WNOHANG gives 0 while the child runs, so the deadline can be checked every 20 ms.
  while (waitpid(pid, &status, WNOHANG) == 0) {
    if (std::chrono::steady_clock::now() > deadline) return -1;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  pid = -1;
  // A child ended by a signal also gives -1, but its pid is already cleared.
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

void ChildProcess::Kill() {
  if (pid <= 0) return;
  kill(pid, SIGKILL);
  // Reaps the killed child, which would otherwise remain as a zombie.
  waitpid(pid, nullptr, 0);
  pid = -1;
}

void ChildProcess::Stop() {
  if (pid <= 0) return;
  kill(pid, SIGTERM);
  if (Wait(5) == -1) Kill();
}
