// Virtual-key codes, the asynchronous key state and the characters of keys.
#include "Platform/WindowsStandIn/Core.h"
#include "Platform/WindowsStandIn/Input.h"

#include <SDL.h>

namespace {

struct KeyPair {
  int virtualKey;
  SDL_Keycode keycode;
};

// Keys beyond letters, digits and F1..F12. The first entry of a virtual key is
// the one GetAsyncKeyState reads; the others only translate events.
const KeyPair namedKeys[] = {
    {VK_ESCAPE, SDLK_ESCAPE}, {VK_RETURN, SDLK_RETURN},    {VK_RETURN, SDLK_KP_ENTER},
    {VK_SPACE, SDLK_SPACE},   {VK_TAB, SDLK_TAB},          {VK_BACK, SDLK_BACKSPACE},
    {VK_LEFT, SDLK_LEFT},     {VK_RIGHT, SDLK_RIGHT},      {VK_UP, SDLK_UP},
    {VK_DOWN, SDLK_DOWN},     {VK_SHIFT, SDLK_LSHIFT},     {VK_SHIFT, SDLK_RSHIFT},
    {VK_CONTROL, SDLK_LCTRL}, {VK_CONTROL, SDLK_RCTRL},    {VK_MENU, SDLK_LALT},
    {VK_MENU, SDLK_RALT},     {VK_CAPITAL, SDLK_CAPSLOCK},
};

bool IsLetter(int virtualKey) { return virtualKey >= 'A' && virtualKey <= 'Z'; }
bool IsDigit(int virtualKey) { return virtualKey >= '0' && virtualKey <= '9'; }
bool IsFunctionKey(int virtualKey) { return virtualKey >= VK_F1 && virtualKey <= VK_F12; }

SDL_Keycode KeycodeOf(int virtualKey) {
  if (IsLetter(virtualKey)) return SDLK_a + (virtualKey - 'A');
  if (IsDigit(virtualKey)) return SDLK_0 + (virtualKey - '0');
  if (IsFunctionKey(virtualKey)) return SDLK_F1 + (virtualKey - VK_F1);
  for (const KeyPair& key : namedKeys) {
    if (key.virtualKey == virtualKey) return key.keycode;
  }
  return SDLK_UNKNOWN;
}

// SDL's state is current as of its last event pump; pumping only moves events
// into SDL's own queue, where PeekMessageA still finds them.
void RefreshSdlState() {
  static Uint64 lastPump = 0;
  const Uint64 now = SDL_GetTicks64();
  if (now == lastPump) return;
  lastPump = now;
  SDL_PumpEvents();
}

bool IsModifierDown(SDL_Keymod modifiers) { return (SDL_GetModState() & modifiers) != 0; }

bool IsRealKeyDown(int virtualKey) {
  if (!Platform::IsVideoInitialized()) return false;
  RefreshSdlState();
  switch (virtualKey) {
    case VK_LBUTTON:
      return (SDL_GetMouseState(nullptr, nullptr) & SDL_BUTTON_LMASK) != 0;
    case VK_RBUTTON:
      return (SDL_GetMouseState(nullptr, nullptr) & SDL_BUTTON_RMASK) != 0;
    case VK_SHIFT:
      return IsModifierDown(KMOD_SHIFT);
    case VK_CONTROL:
      return IsModifierDown(KMOD_CTRL);
    case VK_MENU:
      return IsModifierDown(KMOD_ALT);
    default:
      break;
  }
  const SDL_Keycode keycode = KeycodeOf(virtualKey);
  if (keycode == SDLK_UNKNOWN) return false;
  const SDL_Scancode scancode = SDL_GetScancodeFromKey(keycode);
  return scancode != SDL_SCANCODE_UNKNOWN && SDL_GetKeyboardState(nullptr)[scancode] != 0;
}

}  // namespace

namespace Platform {

int VirtualKeyOfSdlKey(int sdlKeycode, int sdlScancode) {
  if (sdlKeycode >= SDLK_a && sdlKeycode <= SDLK_z) return 'A' + (sdlKeycode - SDLK_a);
  if (sdlKeycode >= SDLK_0 && sdlKeycode <= SDLK_9) return '0' + (sdlKeycode - SDLK_0);
  if (sdlKeycode >= SDLK_F1 && sdlKeycode <= SDLK_F12) return VK_F1 + (sdlKeycode - SDLK_F1);
  for (const KeyPair& key : namedKeys) {
    if (key.keycode == sdlKeycode) return key.virtualKey;
  }
  // Layouts without Latin letters: the key's position still names a letter.
  if (sdlScancode >= SDL_SCANCODE_A && sdlScancode <= SDL_SCANCODE_Z) {
    return 'A' + (sdlScancode - SDL_SCANCODE_A);
  }
  return 0;
}

LPARAM KeyMessageParameter(int /*virtualKey*/, bool isRelease, bool isRepeat, bool altDown) {
  LPARAM parameter = 1;  // repeat count
  if (altDown) parameter |= LPARAM(1) << 29;
  if (isRelease || isRepeat) parameter |= LPARAM(1) << 30;  // the key was down before
  if (isRelease) parameter |= LPARAM(1) << 31;
  return parameter;
}

int CharacterOfKey(int virtualKey, bool shiftDown, bool capsLock) {
  if (IsLetter(virtualKey)) return shiftDown != capsLock ? virtualKey : virtualKey - 'A' + 'a';
  if (IsDigit(virtualKey))
    return shiftDown ? 0 : virtualKey;  // shifted digits depend on the layout
  switch (virtualKey) {
    case VK_ESCAPE:
      return 27;
    case VK_RETURN:
      return '\r';
    case VK_BACK:
      return '\b';
    case VK_TAB:
      return '\t';
    case VK_SPACE:
      return ' ';
    default:
      return 0;
  }
}

bool IsShiftDown() { return Input().KeyState(VK_SHIFT) < 0; }

bool IsCapsLockOn() { return Input().IsCapsLockOn(); }

bool IsDesktopKeyDown(int virtualKey) {
  return IsRealKeyDown(virtualKey) || IsGamepadKeyDown(virtualKey);
}

bool IsDesktopCapsLockOn() { return IsVideoInitialized() && IsModifierDown(KMOD_CAPS); }

}  // namespace Platform

SHORT WINAPI GetAsyncKeyState(int virtualKey) {
  if (Platform::CallFails(FailableCall::GetAsyncKeyState)) return 0;
  return Platform::Input().KeyState(virtualKey);
}
