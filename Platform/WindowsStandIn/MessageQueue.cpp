// The thread's message queue. SDL events are translated into window messages when
// the queue is looked at; posted messages join the same first-in first-out line.
#include "Platform/Internal.h"
#include "Platform/WindowsStandIn/Core.h"
#include "Platform/WindowsStandIn/Input.h"
#include "Platform/WindowsStandIn/Screenshot.h"

#include <SDL.h>

#include <algorithm>
#include <deque>

namespace {

// Never destroyed, like the window table.
std::deque<MSG>& queue() {
  static std::deque<MSG>* instance = new std::deque<MSG>;
  return *instance;
}

MSG MakeMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  MSG result{};
  result.hwnd = window;
  result.message = message;
  result.wParam = wParam;
  result.lParam = lParam;
  result.time = SDL_GetTicks();
  return result;
}

// Input goes to the window the window system names, else to the oldest window.
HWND TargetOf(Uint32 sdlWindowId) {
  if (HWND window = Platform::WindowOfSdlId(sdlWindowId)) return window;
  const std::vector<HWND> windows = Platform::LiveWindows();
  return windows.empty() ? nullptr : windows.front();
}

// Keys pressed with Alt are system keys, which is how Alt+F4 reaches DefWindowProcA.
void TranslateKey(const SDL_KeyboardEvent& key) {
  const int virtualKey = Platform::VirtualKeyOfSdlKey(key.keysym.sym, key.keysym.scancode);
  const HWND target = TargetOf(key.windowID);
  if (virtualKey == 0 || target == nullptr) return;
  const bool isRelease = key.type == SDL_KEYUP;
  const bool altDown = (key.keysym.mod & KMOD_ALT) != 0;
  const UINT message =
      altDown ? (isRelease ? WM_SYSKEYUP : WM_SYSKEYDOWN) : (isRelease ? WM_KEYUP : WM_KEYDOWN);
  Platform::PostToQueue(
      target, message, WPARAM(virtualKey),
      Platform::KeyMessageParameter(virtualKey, isRelease, key.repeat != 0, altDown));
}

void TranslateMouseButton(const SDL_MouseButtonEvent& button) {
  const HWND target = TargetOf(button.windowID);
  if (button.button != SDL_BUTTON_LEFT || target == nullptr) return;
  const LPARAM position = LPARAM((button.y & 0xFFFF) << 16) | LPARAM(button.x & 0xFFFF);
  if (button.type == SDL_MOUSEBUTTONDOWN) {
    Platform::PostToQueue(target, WM_LBUTTONDOWN, MK_LBUTTON, position);
  } else {
    Platform::PostToQueue(target, WM_LBUTTONUP, 0, position);
  }
}

void TranslateWindowEvent(const SDL_WindowEvent& event) {
  const HWND window = Platform::WindowOfSdlId(event.windowID);
  if (window == nullptr) return;
  switch (event.event) {
    case SDL_WINDOWEVENT_CLOSE:
      Platform::PostCloseRequest(window);
      break;
    case SDL_WINDOWEVENT_MOVED:
      Platform::NoteWindowMoved(window, event.data1, event.data2);
      break;
    case SDL_WINDOWEVENT_SIZE_CHANGED:
      Platform::NoteClientResized(window, event.data1, event.data2);
      break;
    default:
      break;
  }
}

// SDL_QUIT comes when the last window is closed, and on SIGINT or SIGTERM: every
// window is asked to close, as its close button would.
void TranslateQuit() {
  for (HWND window : Platform::LiveWindows()) Platform::PostCloseRequest(window);
}

void Translate(const SDL_Event& event) {
  switch (event.type) {
    case SDL_KEYDOWN:
    case SDL_KEYUP:
      TranslateKey(event.key);
      break;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
      TranslateMouseButton(event.button);
      break;
    case SDL_WINDOWEVENT:
      TranslateWindowEvent(event.window);
      break;
    case SDL_QUIT:
      TranslateQuit();
      break;
    case SDL_CONTROLLERDEVICEADDED:
    case SDL_CONTROLLERDEVICEREMOVED:
    case SDL_CONTROLLERAXISMOTION:
    case SDL_CONTROLLERBUTTONDOWN:
    case SDL_CONTROLLERBUTTONUP:
      Platform::TranslateGamepadEvent(event);
      break;
    default:
      break;  // motion, text and the rest: the game reads none of them
  }
}

// The window system's pending events, into the queue.
void PumpEvents() {
  if (!Platform::IsVideoInitialized()) return;
  SDL_Event event;
  while (SDL_PollEvent(&event)) Translate(event);
}

void DropDesktopEvents() {
  if (!Platform::IsVideoInitialized()) return;
  SDL_PumpEvents();
  SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
}

bool Matches(const MSG& message, HWND window, UINT filterMin, UINT filterMax) {
  if (window != nullptr && message.hwnd != window) return false;
  if (filterMin == 0 && filterMax == 0) return true;
  return message.message >= filterMin && message.message <= filterMax;
}

}  // namespace

namespace Platform {

void PostToQueue(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  queue().push_back(MakeMessage(window, message, wParam, lParam));
}

void PostCloseRequest(HWND window) {
  const bool waiting = std::any_of(queue().begin(), queue().end(), [window](const MSG& m) {
    return m.hwnd == window && m.message == WM_CLOSE;
  });
  if (!waiting) PostToQueue(window, WM_CLOSE, 0, 0);
}

void ForgetMessagesOf(HWND window) {
  std::deque<MSG>& q = queue();
  q.erase(std::remove_if(q.begin(), q.end(), [window](const MSG& m) { return m.hwnd == window; }),
          q.end());
}

void ForgetPendingInput() {
  DropDesktopEvents();
  queue().clear();
}

void AskEveryWindowToClose() {
  const std::vector<HWND> windows = LiveWindows();
  for (HWND window : windows) PostCloseRequest(window);
  if (windows.empty()) PostQuitMessage(0);
}

BOOL TakeFromQueue(MSG& message, const MessageFilter& filter, bool withDesktopEvents) {
  if (withDesktopEvents)
    PumpEvents();
  else
    DropDesktopEvents();
  std::deque<MSG>& q = queue();
  auto found = std::find_if(q.begin(), q.end(), [&](const MSG& m) {
    return Matches(m, filter.window, filter.first, filter.last);
  });
  if (found == q.end()) return FALSE;
  message = *found;
  if (filter.remove & PM_REMOVE) {
    q.erase(found);
    Screenshot::OnMessageRemoved(message);
  }
  return TRUE;
}

}  // namespace Platform

namespace {
bool quitMessageTaken = false;
}  // namespace

bool Platform::QuitMessageWasTaken() { return quitMessageTaken; }

// Whoever answers (the desktop, a script, a replay), the quit message is seen here.
BOOL WINAPI PeekMessageA(LPMSG message, HWND window, UINT filterMin, UINT filterMax,
                         UINT removeMessage) {
  if (Platform::CallFails(FailableCall::PeekMessageA)) return FALSE;
  if (message == nullptr) return Platform::FailWith(ERROR_INVALID_PARAMETER);
  const BOOL found =
      Platform::Input().NextMessage(*message, {window, filterMin, filterMax, removeMessage});
  if (found && message->message == WM_QUIT && (removeMessage & PM_REMOVE)) quitMessageTaken = true;
  return found;
}

// The character goes to the front of the queue: as on Windows, it is the next
// message retrieved, ahead of the key's release.
BOOL WINAPI TranslateMessage(const MSG* message) {
  if (Platform::CallFails(FailableCall::TranslateMessage)) return FALSE;
  if (message == nullptr || message->message != WM_KEYDOWN) return FALSE;
  const int character = Platform::CharacterOfKey(int(message->wParam), Platform::IsShiftDown(),
                                                 Platform::IsCapsLockOn());
  if (character == 0) return FALSE;
  queue().push_front(MakeMessage(message->hwnd, WM_CHAR, WPARAM(character), message->lParam));
  return TRUE;
}

LRESULT WINAPI DispatchMessageA(const MSG* message) {
  if (Platform::CallFails(FailableCall::DispatchMessageA)) return 0;
  if (message == nullptr || message->hwnd == nullptr) return 0;
  if (Platform::SdlWindowOf(message->hwnd) == nullptr) {
    return Platform::FailWith(ERROR_INVALID_WINDOW_HANDLE);
  }
  return Platform::SendToProcedure(message->hwnd, message->message, message->wParam,
                                   message->lParam);
}

void WINAPI PostQuitMessage(int exitCode) {
  Platform::PostToQueue(nullptr, WM_QUIT, WPARAM(intptr_t(exitCode)), 0);
}
