// F12 screenshots into the pictures folder.
#include "Platform/WindowsStandIn/Screenshot.h"

#include <stb/stb_image_write.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace Screenshot {
namespace {

// An F12 key-down message only raises this flag; the next presented frame lowers it, reads the
// image back and hands it to Save. Save encodes the PNG in memory, makes the folder, then writes
// under the first free name. Reasons for failure travel back as text and are printed in
// OnFramePresented, so the game loop never sees them. The flag has no lock, so both entry points
// belong on one thread.
bool requested = false;

std::string Environment(const char* name) {
  const char* value = std::getenv(name);
  return value != nullptr ? value : "";
}

// A value of user-dirs.dirs: "$HOME/Pictures" or "/absolute/path", in quotes.
std::string ExpandUserDir(const std::string& quoted, const std::string& home) {
  if (quoted.size() < 2 || quoted.front() != '"' || quoted.back() != '"') return "";
  const std::string value = quoted.substr(1, quoted.size() - 2);
  // Only the five characters of $HOME are dropped: with home "/home/me", "$HOME/Pictures" gives
  // "/home/me/Pictures".
  if (value.compare(0, 5, "$HOME") == 0) return home + value.substr(5);
  return !value.empty() && value[0] == '/' ? value : "";
}

std::string FromUserDirsFile(const std::string& home) {
  std::string configHome = Environment("XDG_CONFIG_HOME");
  // A relative configuration home is ignored, just like an unset one.
  if (configHome.empty() || configHome[0] != '/') configHome = home + "/.config";
  std::ifstream file(configHome + "/user-dirs.dirs");
  std::string line, found;
  const std::string key = "XDG_PICTURES_DIR=";
  while (std::getline(file, line)) {
    // The last matching line wins, even when its value is malformed and expands to nothing. A
    // missing file ends the loop at once and gives an empty result.
    if (line.compare(0, key.size(), key) == 0) found = ExpandUserDir(line.substr(key.size()), home);
  }
  return found;
}

// Written whole or not at all: a failed write leaves no broken file behind.
bool WriteNewFile(const std::string& path, const std::string& bytes, int& error) {
  // O_EXCL makes the test for a free name and the creation one step; Save relies on the EEXIST it
  // gives to try another name.
  const int file = open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL, 0644);
  if (file < 0) {
    error = errno;
    return false;
  }
  size_t written = 0;
  errno = 0;
  while (written < bytes.size()) {
    const ssize_t now = write(file, bytes.data() + written, bytes.size() - written);
    if (now < 0 && errno == EINTR) continue;
    if (now <= 0) break;
    written += size_t(now);
  }
  // A write that stops short without setting errno is reported as a full disk.
  error = written == bytes.size() ? 0 : (errno != 0 ? errno : ENOSPC);
  // Closing can report a write error that was delayed; an earlier error is kept over it.
  if (close(file) != 0 && error == 0) error = errno;
  if (error != 0) unlink(path.c_str());
  return error == 0;
}

// The folder and every missing folder above it, as `mkdir -p` and the desktop's
// own folder tools make them: 0755 less the umask, like the rest of the home's
// standard folders. 0 when the folder is there, else the error of the step that
// failed.
int MakeFolder(const std::string& folder) {
  // The search starts at 1 to skip the root slash: "/home/me/Pictures" tries "/home", "/home/me",
  // then the whole path, where npos ends the loop.
  for (size_t slash = folder.find('/', 1);; slash = folder.find('/', slash + 1)) {
    const std::string step = folder.substr(0, slash);
    if (mkdir(step.c_str(), 0755) != 0 && errno != EEXIST) return errno;
    if (slash == std::string::npos) break;
  }
  // EEXIST above is also what a plain file of that name gives, so the final path is checked to be
  // a folder. A link to a folder passes.
  struct stat status {};
  if (stat(folder.c_str(), &status) != 0) return errno;
  return S_ISDIR(status.st_mode) ? 0 : ENOTDIR;
}

}  // namespace

void OnMessageRemoved(const MSG& message) {
  // Bit 30 is set when the key was already down, so holding F12 takes one picture.
  const bool isRepeat = (message.lParam & (LPARAM(1) << 30)) != 0;
  if (message.message == WM_KEYDOWN && message.wParam == VK_F12 && !isRepeat) requested = true;
}

void OnFramePresented(const std::function<bool(Automation::Image&)>& readBackBuffer) {
  if (!requested) return;
  // Lowered before the work, so a failed attempt is not repeated at every frame.
  requested = false;
  Automation::Image image;
  if (!readBackBuffer || !readBackBuffer(image)) {
    std::fprintf(stderr, "screenshot: the frame could not be read\n");
    return;
  }
  std::string error;
  const std::string path = Save(image, PicturesFolder(), std::time(nullptr), error);
  if (path.empty()) {
    std::fprintf(stderr, "screenshot: %s\n", error.c_str());
    return;
  }
  std::printf("%s\n", path.c_str());
  std::fflush(stdout);
}

std::string PicturesFolder() {
  const std::string home = Environment("HOME");
  if (home.empty()) return "";
  const std::string fromFile = FromUserDirsFile(home);
  if (!fromFile.empty()) return fromFile;
  const std::string fromEnvironment = Environment("XDG_PICTURES_DIR");
  if (!fromEnvironment.empty()) return fromEnvironment;
  return home + "/Pictures";
}

std::string FileName(std::time_t when) {
  std::tm local{};
  localtime_r(&when, &local);
  char name[64];
  std::strftime(name, sizeof(name), "quillon-%Y-%m-%d_%H-%M-%S", &local);
  return std::string(name) + ".png";
}

std::string Save(const Automation::Image& image, const std::string& folder, std::time_t when,
                 std::string& error) {
  if (folder.empty()) {
    error = "no pictures folder (HOME is not set)";
    return "";
  }
  std::string png;
  // The encoder takes a plain function pointer, so the lambda captures nothing and reaches the
  // string through the context.
  const auto append = [](void* context, void* data, int size) {
    static_cast<std::string*>(context)->append(static_cast<const char*>(data), size_t(size));
  };
  if (!stbi_write_png_to_func(append, &png, image.width, image.height, 4, image.rgba.data(),
                              image.width * 4)) {
    error = "the frame could not be encoded";
    return "";
  }
  if (const int failure = MakeFolder(folder)) {
    error = "could not make the folder " + folder + ": " + std::strerror(failure);
    return "";
  }
  const std::string stem = folder + "/" + FileName(when).substr(0, FileName(when).size() - 4);
  std::string path;
  int failure = EEXIST;
  // Goes on only while the name is taken: "-2" up to "-99", after which EEXIST is the reported
  // error.
  for (int copy = 1; copy < 100 && failure == EEXIST; ++copy) {
    path = stem + (copy == 1 ? "" : "-" + std::to_string(copy)) + ".png";
    WriteNewFile(path, png, failure);
  }
  if (failure == 0) return path;
  error = "could not write " + path + ": " + std::strerror(failure);
  return "";
}

}  // namespace Screenshot
