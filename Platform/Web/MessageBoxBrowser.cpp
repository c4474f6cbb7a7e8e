// The modal message box of a web page: the browser's own alert() for a box with
// one button, confirm() for two (its OK is the first button, its Cancel the
// second). Both block the page's script, so the game waits as on the desktop.
#include "Platform/Variant.h"
#include "Platform/WindowsStandIn/Core.h"

#include <emscripten.h>

#include <vector>

namespace {

// While the box blocks the page's script, SDL cannot refill the sound's buffer,
// and the browser would play the last one again and again (a buzz): the sound's
// AudioContext stops for the box. SDL's device is paused too (MessageBox.cpp), so
// the music plays on from where it was.
// clang-format off
EM_JS(void, HoldPageSound, (int held), {
  const context = Module.SDL2 && Module.SDL2.audioContext;
  if (!context || context.state === "closed") return;
  if (held) context.suspend(); else context.resume();
});

EM_JS(int, BrowserConfirm, (const char* caption, const char* text), {
  return confirm(UTF8ToString(caption) + "\n\n" + UTF8ToString(text)) ? 1 : 0;
});

EM_JS(void, BrowserAlert, (const char* caption, const char* text), {
  alert(UTF8ToString(caption) + "\n\n" + UTF8ToString(text));
});
// clang-format on

int Ask(const std::vector<Platform::MessageBoxButton>& buttons, const std::string& caption,
        const std::string& text) {
  if (buttons.size() == 1) {
    BrowserAlert(caption.c_str(), text.c_str());
    return buttons.front().id;
  }
  return BrowserConfirm(caption.c_str(), text.c_str()) ? buttons.front().id : buttons.back().id;
}

}  // namespace

namespace Platform {

int ShowModalBox(HWND, const std::string& text, const std::string& caption, UINT type) {
  HoldPageSound(1);
  const int answer = Ask(ButtonsOf(type), caption, text);
  HoldPageSound(0);
  return answer;
}

}  // namespace Platform
