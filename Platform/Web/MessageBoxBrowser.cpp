// The modal message box of a web page: the browser's own alert() for a box with
// one button, confirm() for two (its OK is the first button, its Cancel the
// second). Both block the page's script, so the game waits as on the desktop.
#include "Platform/Windows/Core.h"

#include <emscripten.h>

#include <vector>

namespace {

// clang-format off
EM_JS(int, BrowserConfirm, (const char* caption, const char* text), {
  return confirm(UTF8ToString(caption) + "\n\n" + UTF8ToString(text)) ? 1 : 0;
});

EM_JS(void, BrowserAlert, (const char* caption, const char* text), {
  alert(UTF8ToString(caption) + "\n\n" + UTF8ToString(text));
});
// clang-format on

}  // namespace

namespace Platform {

int ShowModalBox(HWND, const std::string& text, const std::string& caption, UINT type) {
  const std::vector<MessageBoxButton> buttons = ButtonsOf(type);
  if (buttons.size() == 1) {
    BrowserAlert(caption.c_str(), text.c_str());
    return buttons.front().id;
  }
  return BrowserConfirm(caption.c_str(), text.c_str()) ? buttons.front().id : buttons.back().id;
}

}  // namespace Platform
