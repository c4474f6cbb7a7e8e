// The automation's start and its frames. A static initialiser reads the
// variables before the game starts and, only when one is set, redirects the
// game's calls it needs: a player's run is untouched.
#include "Platform/Win32/WindowsAutomation.h"

#include "Platform/Harness/FrameStatistics.h"
#include "Platform/Win32/Patch.h"

#include <fcntl.h>
#include <io.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace Automation {
namespace {

const char* const variables[] = {
    "QUILLON_SCRIPT",      "QUILLON_MESSAGEBOX_ANSWER", "QUILLON_CAPTURE", "QUILLON_MAX_FRAMES",
    "QUILLON_STATS",       "QUILLON_FIXED_STEP",        "QUILLON_RECORD",  "QUILLON_REPLAY",
    "QUILLON_WINDOW_INFO", "QUILLON_UNATTENDED"};

// An unattended run ends when no frame has been presented for this long: far
// beyond a frame. Before the first frame the game starts Wine, opens its window
// and loads every asset, which on a machine starting many runs at once takes
// far longer than a frame ever does: that wait has a limit of its own.
constexpr ULONGLONG stallMilliseconds = 30000;
constexpr ULONGLONG startUpMilliseconds = 180000;
// The exit code of an unattended run ended by a box no one can answer or by a
// stall, apart from the game's own codes and a bad value's 2.
constexpr UINT unattendedFailure = 3;

struct Run : Settings {
  bool describeWindow = false;
  bool unattended = false;
  std::atomic<ULONGLONG> lastProgress{0};  // GetTickCount64 at the start or the last Present
  size_t nextEvent = 0;
  std::atomic<int> frames{0};
  int64_t counter = 0;  // the fixed clock
  HWND window = nullptr;
  FrameStatistics* statistics = nullptr;
  int(WINAPI* showMessageBox)(HWND, LPCSTR, LPCSTR, UINT) = nullptr;
  // The real counter, which the frame statistics read whatever the game reads.
  BOOL(WINAPI* realCounter)(LARGE_INTEGER*) = &QueryPerformanceCounter;
  BOOL(WINAPI* realFrequency)(LARGE_INTEGER*) = &QueryPerformanceFrequency;
};

// Never destroyed: Present and message boxes may still come while static
// destructors run.
Run& run() {
  static Run* instance = new Run;
  return *instance;
}

// What only this build reads or refuses; ReadSettings has the rest.
bool ReadWindowsSettings(Run& r) {
  bool valid = true;
  for (const char* variable : {"QUILLON_RECORD", "QUILLON_REPLAY"}) {
    if (Variable(variable))
      valid = Report(variable, "recording and replaying are not in the Windows build");
  }
  r.describeWindow = Variable("QUILLON_WINDOW_INFO") != nullptr;
  r.unattended = Variable("QUILLON_UNATTENDED") != nullptr;
  return valid;
}

// Ends an unattended run that cannot go on, with the reason on standard error. At once
// and with no DLL told: the run is stuck (a box nobody answers, a frame that never
// comes), and ExitProcess would run every DLL's teardown, the live device's among them,
// on whichever thread got here, which may wait for the stuck one. (Under Wine on a
// loaded machine that teardown at times ended in a kill, and the exit code was lost.)
[[noreturn]] void EndUnattended(const std::string& reason) {
  std::fprintf(stderr, "automation: %s: the unattended run ends\n", reason.c_str());
  std::fflush(stderr);
  TerminateProcess(GetCurrentProcess(), unattendedFailure);
  ExitProcess(unattendedFailure);  // not reached: the process ends in the call above
}

// Watches an unattended run for a stall: a game that presents no frame while no
// box is in the way (those end the run at once) has hung.
DWORD WINAPI WatchForStall(void*) {
  for (;;) {
    Sleep(250);
    const ULONGLONG limit = run().frames == 0 ? startUpMilliseconds : stallMilliseconds;
    const ULONGLONG quiet = GetTickCount64() - run().lastProgress.load();
    if (quiet > limit)
      EndUnattended("no frame presented for " + std::to_string(limit / 1000) + " s after frame " +
                    std::to_string(run().frames));
  }
}

// The box as the stand-in's: one line on standard error, then the chosen answer
// without showing the box, or the real box when no answer is set.
int WINAPI MessageBoxWithLine(HWND owner, LPCSTR text, LPCSTR caption, UINT type) {
  const std::string line = MessageBoxLine(text ? text : "", caption ? caption : "Error", type);
  std::fprintf(stderr, "%s\n", line.c_str());
  std::fflush(stderr);
  if (run().messageBoxAnswer != 0) return AnswerOfBox(type, run().messageBoxAnswer);
  if (run().unattended) EndUnattended("a message box with no answer set");
  return run().showMessageBox(owner, text, caption, type);
}

BOOL WINAPI FixedFrequency(LARGE_INTEGER* frequency) {
  if (frequency == nullptr) {
    SetLastError(ERROR_NOACCESS);
    return FALSE;
  }
  frequency->QuadPart = fixedStepFrequency;
  return TRUE;
}

BOOL WINAPI FixedCounter(LARGE_INTEGER* count) {
  if (count == nullptr) {
    SetLastError(ERROR_NOACCESS);
    return FALSE;
  }
  count->QuadPart = run().counter;
  return TRUE;
}

bool RedirectCalls(Run& r) {
  bool redirected =
      Redirect("user32.dll", "MessageBoxA", reinterpret_cast<void*>(&MessageBoxWithLine),
               reinterpret_cast<void**>(&r.showMessageBox)) &&
      WatchDevices();
  if (r.fixedStepCounts > 0) {
    redirected =
        redirected &&
        Redirect("kernel32.dll", "QueryPerformanceFrequency",
                 reinterpret_cast<void*>(&FixedFrequency),
                 reinterpret_cast<void**>(&r.realFrequency)) &&
        Redirect("kernel32.dll", "QueryPerformanceCounter", reinterpret_cast<void*>(&FixedCounter),
                 reinterpret_cast<void**>(&r.realCounter));
  }
  return redirected;
}

void DescribeWindow(HWND window) {
  char title[256] = {};
  GetWindowTextA(window, title, sizeof title);
  RECT client = {};
  GetClientRect(window, &client);
  std::fprintf(stderr, "window: \"%s\", client area %ld x %ld\n", title,
               long(client.right - client.left), long(client.bottom - client.top));
  std::fflush(stderr);
}

void ApplyEventsThrough(Run& r, int frame) {
  while (r.nextEvent < r.script.size() && r.script[r.nextEvent].frame <= frame) {
    Apply(r.script[r.nextEvent++], r.window);
  }
}

double RealSeconds() {
  LARGE_INTEGER count = {}, frequency = {};
  run().realCounter(&count);
  run().realFrequency(&frequency);
  return frequency.QuadPart > 0 ? double(count.QuadPart) / double(frequency.QuadPart) : 0.0;
}

// The summary goes to standard error however the game ends normally. The
// statistics start after the redirection, so that they know the real clock.
void StartStatistics(Run& r) {
  r.statistics = new FrameStatistics(r.statisticsWarmUp, RealSeconds);
  std::atexit([] { std::fprintf(stderr, "%s\n", run().statistics->Summary().c_str()); });
}

bool AnyVariableSet() {
  for (const char* variable : variables) {
    if (Variable(variable)) return true;
  }
  return false;
}

// Before the game's first line: a bad value ends the run with 2, as the
// stand-in's entry point does.
bool Start() {
  if (!AnyVariableSet()) return false;
  // Lines end as on Linux, "\n": in text mode the C library would write "\r\n",
  // the automation's lines and the game's own alike.
  _setmode(_fileno(stderr), _O_BINARY);
  Run& r = run();
  const bool valid = ReadSettings(r);
  if (!(ReadWindowsSettings(r) && valid) || !RedirectCalls(r)) {
    std::fflush(stderr);
    std::exit(2);
  }
  if (r.statisticsWarmUp > 0) StartStatistics(r);
  if (r.unattended) {
    r.lastProgress = GetTickCount64();
    CloseHandle(CreateThread(nullptr, 0, WatchForStall, nullptr, 0, nullptr));
  }
  return true;
}

const bool started = Start();

}  // namespace

void OnDeviceCreated(HWND window) {
  Run& r = run();
  if (r.window != nullptr) return;  // the first device's window is the game's
  r.window = window;
  if (r.describeWindow) DescribeWindow(window);
  ApplyEventsThrough(r, 1);
}

void BeforePresent(const std::function<bool(Image&)>& readBackBuffer) {
  const Run& r = run();
  for (const Capture& capture : r.captures) {
    if (capture.frame != r.frames + 1) continue;
    Image image;
    if (!readBackBuffer(image)) {
      std::fprintf(stderr, "automation: could not read frame %d for %s\n", r.frames + 1,
                   capture.path.c_str());
    } else if (!SavePng(image, capture.path.c_str())) {
      std::fprintf(stderr, "automation: could not write %s\n", capture.path.c_str());
    }
  }
}

void AfterPresent() {
  Run& r = run();
  ++r.frames;
  r.lastProgress = GetTickCount64();
  r.counter += r.fixedStepCounts;
  if (r.statistics) r.statistics->OnFramePresented();
  if (r.maxFrames > 0 && r.frames >= r.maxFrames) PostMessageA(r.window, WM_CLOSE, 0, 0);
  ApplyEventsThrough(r, r.frames + 1);
}

}  // namespace Automation
