// An X server of our own (Xvfb) for tests that need real X input, with the few
// things those tests ask of it.
#pragma once

#include "tests/support/GameRun.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>

#include <unistd.h>

inline std::string RunCommand(const std::string& command) {
  std::string output;
  if (FILE* pipe = popen(command.c_str(), "r")) {
    char buffer[512];
    while (fgets(buffer, sizeof(buffer), pipe)) output += buffer;
    pclose(pipe);
  }
  return output;
}

// An X server of our own on a display number it chooses itself.
class XServer {
 public:
  XServer() {
    int pipeEnds[2];
    if (pipe(pipeEnds) != 0) return;
    char logName[] = "/tmp/xvfb-log-XXXXXX";
    const int logFile = mkstemp(logName);
    if (logFile >= 0) {
      close(logFile);
      logPath = logName;
    }
    // -noreset: by default the server resets whenever its last client leaves,
    // and a reset closes, unanswered, a connection accepted just before it. The
    // tests look for windows with short-lived clients (xwininfo) while the game
    // is still connecting, so without it the game's connection is sometimes
    // the one closed, and the game reports that X is not available.
    server = ChildProcess::Start({"/usr/bin/Xvfb", "-displayfd", std::to_string(pipeEnds[1]),
                                  "-screen", "0", "1024x768x24", "-nolisten", "tcp", "-noreset"},
                                 {}, "/tmp", logPath.empty() ? "/dev/null" : logPath);
    close(pipeEnds[1]);
    char number[16] = {};
    const ssize_t length = read(pipeEnds[0], number, sizeof(number) - 1);
    close(pipeEnds[0]);
    if (length > 0) display = ":" + std::string(number, strcspn(number, "\n"));
  }
  // Ended so that it removes its lock file and socket for the next server.
  ~XServer() {
    Stop();
    if (!logPath.empty()) unlink(logPath.c_str());
  }
  // The server goes away under its clients, as when an X session ends.
  void Stop() { server.Stop(); }

  // What the server said on standard error, for a test that failed to reach it.
  std::string Log() const { return "X server " + display + " said: " + ReadWholeFile(logPath); }

  std::string Run(const std::string& command) const {
    return RunCommand("DISPLAY=" + display + " " + command + " 2>/dev/null");
  }

  // The id of the top-level window with this exact title, waiting up to `seconds`.
  std::string FindWindow(const std::string& title, int seconds) const {
    for (int tries = 0; tries < seconds * 10; ++tries) {
      const std::string tree = Run("xwininfo -root -children");
      const std::string quoted = "\"" + title + "\"";
      const size_t at = tree.find(quoted);
      if (at != std::string::npos) {
        const size_t lineStart = tree.rfind('\n', at) + 1;
        const size_t idStart = tree.find_first_not_of(' ', lineStart);
        return tree.substr(idStart, tree.find(' ', idStart) - idStart);
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    return "";
  }

  // Waits up to `seconds` for the window to be mapped and viewable: only then can it
  // take the keyboard focus.
  bool WaitUntilViewable(const std::string& window, int seconds) const {
    for (int tries = 0; tries < seconds * 10; ++tries) {
      if (Run("xwininfo -id " + window).find("IsViewable") != std::string::npos) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    return false;
  }

  // Gives the window the focus and presses the key there, as a person would.
  void PressKeyIn(const std::string& window, const std::string& key) const {
    WaitUntilViewable(window, 10);
    Run("xdotool windowfocus --sync " + window + " key " + key);
  }

  std::string display;

 private:
  std::string logPath;
  ChildProcess server;
};
