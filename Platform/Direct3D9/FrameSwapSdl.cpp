// The desktop's buffer swap (Platform/Variant.h); a web page has its own
// (Web/FrameSwapBrowser.cpp).
#include "Platform/Direct3D9/PresentPacing.h"
#include "Platform/Variant.h"

#include <SDL.h>

#include <time.h>
#include <cerrno>
#include <optional>

namespace Platform {
namespace {

int64_t Now() {
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  return int64_t(now.tv_sec) * 1000000000 + now.tv_nsec;
}

// To an absolute deadline of the same clock: no busy wait, and no drift from the
// time the call itself takes.
void SleepUntil(int64_t deadline) {
  const timespec until{time_t(deadline / 1000000000), long(deadline % 1000000000)};
  while (clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &until, nullptr) == EINTR) {
  }
}

int RefreshRateOf(SDL_Window* window) {
  SDL_DisplayMode mode{};
  const int display = SDL_GetWindowDisplayIndex(window);
  if (display < 0 || SDL_GetCurrentDisplayMode(display, &mode) != 0) return 0;
  return mode.refresh_rate;
}

class SdlFrameSwap final : public FrameSwap {
 public:
  SdlFrameSwap(SDL_Window* window, bool waitForRetrace)
      : refreshHz_(Direct3D9::RefreshRateOr60(RefreshRateOf(window))) {
    if (!waitForRetrace) {
      SDL_GL_SetSwapInterval(0);
    } else if (SDL_GL_SetSwapInterval(1) == 0) {
      check_.emplace(refreshHz_);
    } else {
      timer_.emplace(refreshHz_);
    }
  }

  void Swap(SDL_Window* window) override {
    if (timer_) SleepUntil(timer_->NextRetrace(Now()));
    SDL_GL_SwapWindow(window);
    if (check_ && check_->DriverDoesNotWait(Now())) {
      // From now on the timer alone waits: a driver that waits a little would
      // otherwise add its own wait to the timer's.
      check_.reset();
      SDL_GL_SetSwapInterval(0);
      timer_.emplace(refreshHz_);
    }
  }

 private:
  int refreshHz_;
  std::optional<Direct3D9::SwapWaitCheck> check_;  // while the driver's interval is trusted
  std::optional<Direct3D9::RetraceClock> timer_;   // where it is not
};

}  // namespace

std::unique_ptr<FrameSwap> FrameSwap::Create(SDL_Window* window, bool waitForRetrace) {
  return std::make_unique<SdlFrameSwap>(window, waitForRetrace);
}

}  // namespace Platform
