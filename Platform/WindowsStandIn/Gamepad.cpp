// Game controllers (SDL's game controller API and its mapping database) drive the
// same keys and messages as the keyboard and mouse:
//   left stick or d-pad  W A S D (walk)       shoulder buttons  Q (left), E (right)
//   south button (A)     left mouse button    Start             Escape
//   right stick          J (left), L (right), I (up), K (down)  (tilts the light)
//   triggers             U (left), O (right)                    (tilts the light)
// A stick or trigger counts only beyond its dead zone. Controllers can come and go
// while the game runs; one that goes releases what it held.
#include "Platform/Internal.h"
#include "Platform/WindowsStandIn/Core.h"

#include <SDL.h>

#include <algorithm>
#include <array>

namespace {

// About a quarter of the travel: a stick at rest, worn or not, stays inside.
const int deadZone = 8000;

using KeySet = std::array<bool, 256>;

// Open controllers; SDL_Quit closes them at exit.
std::vector<SDL_GameController*>& controllers() {
  static auto* instance = new std::vector<SDL_GameController*>;
  return *instance;
}

// What the controllers held when messages were last posted.
KeySet posted = {};
bool started = false;

bool Pressed(SDL_GameController* pad, SDL_GameControllerButton button) {
  return SDL_GameControllerGetButton(pad, button) != 0;
}

int Axis(SDL_GameController* pad, SDL_GameControllerAxis axis) {
  return SDL_GameControllerGetAxis(pad, axis);
}

void AddHeldKeys(SDL_GameController* pad, KeySet& keys) {
  const int leftX = Axis(pad, SDL_CONTROLLER_AXIS_LEFTX);
  const int leftY = Axis(pad, SDL_CONTROLLER_AXIS_LEFTY);
  const int rightX = Axis(pad, SDL_CONTROLLER_AXIS_RIGHTX);
  const int rightY = Axis(pad, SDL_CONTROLLER_AXIS_RIGHTY);
  keys['W'] |= Pressed(pad, SDL_CONTROLLER_BUTTON_DPAD_UP) || leftY < -deadZone;
  keys['S'] |= Pressed(pad, SDL_CONTROLLER_BUTTON_DPAD_DOWN) || leftY > deadZone;
  keys['A'] |= Pressed(pad, SDL_CONTROLLER_BUTTON_DPAD_LEFT) || leftX < -deadZone;
  keys['D'] |= Pressed(pad, SDL_CONTROLLER_BUTTON_DPAD_RIGHT) || leftX > deadZone;
  keys['Q'] |= Pressed(pad, SDL_CONTROLLER_BUTTON_LEFTSHOULDER);
  keys['E'] |= Pressed(pad, SDL_CONTROLLER_BUTTON_RIGHTSHOULDER);
  keys[VK_LBUTTON] |= Pressed(pad, SDL_CONTROLLER_BUTTON_A);
  keys[VK_ESCAPE] |= Pressed(pad, SDL_CONTROLLER_BUTTON_START);
  keys['J'] |= rightX < -deadZone;
  keys['L'] |= rightX > deadZone;
  keys['I'] |= rightY < -deadZone;
  keys['K'] |= rightY > deadZone;
  keys['U'] |= Axis(pad, SDL_CONTROLLER_AXIS_TRIGGERLEFT) > deadZone;
  keys['O'] |= Axis(pad, SDL_CONTROLLER_AXIS_TRIGGERRIGHT) > deadZone;
}

KeySet HeldKeys() {
  KeySet keys = {};
  for (SDL_GameController* pad : controllers()) AddHeldKeys(pad, keys);
  return keys;
}

// The messages a keyboard or mouse would send for the change.
void PostChange(HWND target, int key, bool down) {
  if (key == VK_LBUTTON) {
    Platform::PostToQueue(target, down ? WM_LBUTTONDOWN : WM_LBUTTONUP, down ? MK_LBUTTON : 0, 0);
  } else {
    Platform::PostToQueue(target, down ? WM_KEYDOWN : WM_KEYUP, WPARAM(key),
                          Platform::KeyMessageParameter(key, !down, false, false));
  }
}

void PostChanges() {
  const KeySet now = HeldKeys();
  const std::vector<HWND> windows = Platform::LiveWindows();
  for (int key = 0; key < 256; ++key) {
    if (now[key] == posted[key]) continue;
    if (!windows.empty()) PostChange(windows.front(), key, now[key]);
  }
  posted = now;
}

void Open(int deviceIndex) {
  if (SDL_GameController* pad = SDL_GameControllerOpen(deviceIndex)) controllers().push_back(pad);
}

void Close(SDL_JoystickID instance) {
  std::vector<SDL_GameController*>& pads = controllers();
  for (auto pad = pads.begin(); pad != pads.end(); ++pad) {
    if (SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(*pad)) == instance) {
      SDL_GameControllerClose(*pad);
      pads.erase(pad);
      return;
    }
  }
}

}  // namespace

namespace Platform {

void StartGamepads() {
  if (started) return;
  started = true;
  // Without a display no window ever has the focus, and SDL would drop the
  // controllers' events as meant for another program.
  if (IsHeadless()) SDL_SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, "1");
  SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER);  // none is fine: the keyboard still works
}

void TranslateGamepadEvent(const SDL_Event& event) {
  if (event.type == SDL_CONTROLLERDEVICEADDED) Open(event.cdevice.which);
  if (event.type == SDL_CONTROLLERDEVICEREMOVED) Close(event.cdevice.which);
  PostChanges();
}

bool IsGamepadKeyDown(int virtualKey) {
  if (virtualKey < 0 || virtualKey >= 256 || controllers().empty()) return false;
  return HeldKeys()[size_t(virtualKey)];
}

}  // namespace Platform
