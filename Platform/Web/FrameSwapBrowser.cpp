// The buffer swap of a web page: the frame loop hands the thread to the browser
// until its next animation frame. The browser gives one only when the page's
// previous frame is on its way to the screen, so the game's drawing never runs
// ahead of the renderer. Yielding through a timer instead let the page queue GL
// work for about a hundred frames, then stall for seconds while the GPU process
// caught up: the game saw one frame lasting all that time, and a frame that long
// carries the player across a whole tile.
#include "Platform/Variant.h"

#include <SDL.h>
#include <emscripten.h>

namespace {

// Sleeps as emscripten_sleep does, through the runtime's callback wrapper, so
// that the game's exit() in a later frame ends the run quietly (listed in the
// build's ASYNCIFY_IMPORTS, which lets it unwind the stack).
// clang-format off
EM_JS(void, WaitForAnimationFrame, (), {
  Asyncify.handleSleep((wakeUp) => requestAnimationFrame(() => callUserCallback(wakeUp)));
});
// The page shows the canvas, and notes the time, at the first frame.
EM_JS(void, NoteFirstFrame, (), {
  if (Module.onFirstFrame) Module.onFirstFrame();
});
// clang-format on

bool firstFrameShown = false;

}  // namespace

namespace Platform {

namespace {

// SDL's own yield at the swap is off (EntryPointBrowser.cpp sets the hint): one wait
// per frame, this one. The browser's animation frames follow the display, so a
// page waits whatever the presentation interval: a page that never yields to the
// browser would draw nothing at all.
class BrowserFrameSwap final : public FrameSwap {
 public:
  void Swap(SDL_Window* window) override {
    SDL_GL_SwapWindow(window);
    if (!firstFrameShown) NoteFirstFrame();
    firstFrameShown = true;
    WaitForAnimationFrame();
  }
};

}  // namespace

std::unique_ptr<FrameSwap> FrameSwap::Create(SDL_Window*, bool) {
  return std::make_unique<BrowserFrameSwap>();
}

}  // namespace Platform
