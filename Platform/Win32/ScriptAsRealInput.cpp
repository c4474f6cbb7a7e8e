// Scripted input as a person's: keys and the left button go through SendInput,
// so that GetAsyncKeyState and the window's key messages see them as they see a
// real keyboard's (Alt held makes system keys, TranslateMessage makes the
// characters); a typed character and the close request are posted messages.
#include "Platform/Win32/WindowsAutomation.h"

namespace Automation {
namespace {

// Keys whose scan code comes with the extended prefix.
bool IsExtended(int virtualKey) {
  return virtualKey == VK_LEFT || virtualKey == VK_RIGHT || virtualKey == VK_UP ||
         virtualKey == VK_DOWN;
}

void SendKey(int virtualKey, bool down) {
  INPUT input = {};
  input.type = INPUT_KEYBOARD;
  input.ki.wVk = WORD(virtualKey);
  input.ki.wScan = WORD(MapVirtualKeyA(UINT(virtualKey), MAPVK_VK_TO_VSC));
  input.ki.dwFlags =
      (down ? 0 : KEYEVENTF_KEYUP) | (IsExtended(virtualKey) ? KEYEVENTF_EXTENDEDKEY : 0);
  SendInput(1, &input, sizeof input);
}

// The button goes down over the middle of the window's client area, so that its
// messages go to the game's window as a person's click on it would.
void SendLeftButton(HWND window, bool down) {
  if (down && window != nullptr) {
    RECT client = {};
    GetClientRect(window, &client);
    POINT middle = {(client.left + client.right) / 2, (client.top + client.bottom) / 2};
    ClientToScreen(window, &middle);
    SetCursorPos(middle.x, middle.y);
  }
  INPUT input = {};
  input.type = INPUT_MOUSE;
  input.mi.dwFlags = down ? MOUSEEVENTF_LEFTDOWN : MOUSEEVENTF_LEFTUP;
  SendInput(1, &input, sizeof input);
}

}  // namespace

void Apply(const ScriptEvent& event, HWND window) {
  switch (event.action) {
    case Action::KeyDown:
    case Action::KeyUp:
      SendKey(event.value, event.action == Action::KeyDown);
      break;
    case Action::MouseDown:
    case Action::MouseUp:
      SendLeftButton(window, event.action == Action::MouseDown);
      break;
    case Action::Character:
      PostMessageA(window, WM_CHAR, WPARAM(event.value), 1);
      break;
    case Action::Close:
      PostMessageA(window, WM_CLOSE, 0, 0);
      break;
  }
}

}  // namespace Automation
