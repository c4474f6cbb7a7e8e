// The modal message box of a desktop: SDL's own box, owned by the SDL window.
#include "Platform/Internal.h"
#include "Platform/Variant.h"
#include "Platform/WindowsStandIn/Core.h"

#include <SDL.h>

#include <vector>

namespace {

// SDL has no question icon; its information icon is the nearest.
Uint32 SdlIconOf(UINT type) {
  switch (type & MB_ICONMASK) {
    case MB_ICONERROR:
      return SDL_MESSAGEBOX_ERROR;
    case MB_ICONWARNING:
      return SDL_MESSAGEBOX_WARNING;
    default:
      return SDL_MESSAGEBOX_INFORMATION;
  }
}

}  // namespace

namespace Platform {

// The first button takes Return, as the default button does on Windows; Escape
// belongs to Cancel where there is one (a Yes/No box cannot be escaped).
int ShowModalBox(HWND owner, const std::string& text, const std::string& caption, UINT type) {
  const std::vector<MessageBoxButton> buttons = ButtonsOf(type);
  std::vector<SDL_MessageBoxButtonData> data;
  for (size_t i = 0; i < buttons.size(); ++i) {
    Uint32 flags = 0;
    if (i == 0) flags |= SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT;
    if (buttons[i].id == IDCANCEL || buttons.size() == 1)
      flags |= SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT;
    data.push_back(SDL_MessageBoxButtonData{flags, buttons[i].id, buttons[i].label});
  }
  SDL_MessageBoxData box{};
  box.flags = SdlIconOf(type) | SDL_MESSAGEBOX_BUTTONS_LEFT_TO_RIGHT;
  box.window = SdlWindowOf(owner);
  box.title = caption.c_str();
  box.message = text.c_str();
  box.numbuttons = int(data.size());
  box.buttons = data.data();
  int pressed = -1;
  if (SDL_ShowMessageBox(&box, &pressed) != 0) return 0;
  // Closed through the window manager: the answer that does the least.
  if (pressed < 0) return buttons.back().id;
  return pressed;
}

}  // namespace Platform
