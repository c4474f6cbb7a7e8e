// The window manager: a class table, and windows that each own a hidden SDL
// window and a window procedure. Handles are numbers, so a stale handle is
// recognised instead of followed.
#include "Platform/Harness/Automation.h"
#include "Platform/Internal.h"
#include "Platform/WindowsStandIn/Core.h"

#include <SDL.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <string>
#include <vector>

namespace {

// The simulated non-client frame: a border on every side and a caption above.
constexpr int kBorder = 3;
// Added to the top border, so a captioned window has 3 + 23 = 26 pixels above its client area and
// 3 on each other side.
constexpr int kCaption = 23;
constexpr int kDefaultLeft = 64;
constexpr int kDefaultTop = 64;
constexpr int kDefaultClientWidth = 640;
constexpr int kDefaultClientHeight = 480;

// Entries move when the table grows or shrinks, so a window names its class by atom and not by
// pointer.
struct WindowClass {
  std::string key;  // lower case: class names ignore case, as on Windows
  ATOM atom;
  WNDPROC procedure;
  HICON icon;
  HICON smallIcon;
  // Raised by CreateWindowExA and lowered by RemoveWindow; UnregisterClassA refuses while it is
  // above zero.
  int windowCount;
};

// Entries live by value in a vector, so a Window pointer is good only until a window is created or
// removed. Code that calls a window procedure must go on with the handle instead.
struct Window {
  HWND handle;
  ATOM classAtom;
  WNDPROC procedure;
  DWORD style;
  SDL_Window* sdl;
  Uint32 sdlId;
  // Screen coordinates, simulated frame included. The client size below follows from it, so
  // whatever changes one has to keep the other in step.
  RECT outer;
  int clientWidth;
  int clientHeight;
  bool visible;
  // Set once DestroyWindow starts. The entry can still be found while the last messages are sent,
  // but LiveWindows leaves it out.
  bool destroying;
};

struct Frame {
  int left, top, right, bottom;
};

struct Manager {
  std::vector<WindowClass> classes;
  std::vector<Window> windows;  // oldest first
  // Atoms fit in 16 bits, which is how FindClass tells an atom passed as a name from a pointer to
  // a string.
  ATOM nextAtom = 0xC000;
  // Moves on by 4 for each window and is not turned back when one is removed, so an old handle
  // does not come to mean a newer window.
  uintptr_t nextHandle = 0x10000;
};

// Never destroyed: static destructors of the game may still reach windows at exit.
Manager& manager() {
  static Manager* instance = new Manager;
  return *instance;
}

// Takes either a string or an atom packed into the pointer, as the Windows calls do. An atom must
// never be read as text, so the key is built only for real strings. The result points into the
// class table and must not be kept across a registration or removal.
WindowClass* FindClass(LPCSTR name) {
  if (name == nullptr) return nullptr;
  const bool byAtom = IS_INTRESOURCE(name);
  const ATOM atom = static_cast<ATOM>(reinterpret_cast<uintptr_t>(name));
  const std::string key = byAtom ? std::string() : Automation::LowerCase(name);
  for (WindowClass& windowClass : manager().classes) {
    if (byAtom ? windowClass.atom == atom : windowClass.key == key) return &windowClass;
  }
  return nullptr;
}

// Atom 0 turns into a null name and so finds nothing.
WindowClass* FindClass(ATOM atom) {
  return FindClass(reinterpret_cast<LPCSTR>(static_cast<uintptr_t>(atom)));
}

// Every use of a handle goes through this search; one that is null or whose window is gone gives
// nullptr.
Window* FindWindow(HWND handle) {
  if (handle == nullptr) return nullptr;
  for (Window& window : manager().windows) {
    if (window.handle == handle) return &window;
  }
  return nullptr;
}

Frame FrameOf(DWORD style) {
  Frame frame{kBorder, kBorder, kBorder, kBorder};
  // WS_CAPTION is made of two bits, one of them WS_BORDER, so both must be set: a window with only
  // a border gets no caption.
  if ((style & WS_CAPTION) == WS_CAPTION) frame.top += kCaption;
  return frame;
}

// CW_USEDEFAULT in x also replaces y, and in width also replaces height, whatever the second value
// of the pair holds.
RECT InitialOuterRect(const Frame& frame, int x, int y, int width, int height) {
  if (x == CW_USEDEFAULT) {
    x = kDefaultLeft;
    y = kDefaultTop;
  }
  // The defaults are client sizes, so the frame is added: with a caption the outer size is 646 by
  // 509, which at the default position gives the rectangle 64, 64, 710, 573.
  if (width == CW_USEDEFAULT) {
    width = kDefaultClientWidth + frame.left + frame.right;
    height = kDefaultClientHeight + frame.top + frame.bottom;
  }
  return RECT{x, y, x + width, y + height};
}

// Sizes the client area (outer minus frame) and places the SDL window, which is
// exactly the client area, inside the outer rectangle.
void PlaceWindow(Window& window, const RECT& outer) {
  const Frame frame = FrameOf(window.style);
  window.outer = outer;
  // An outer size of 100 by 100 with a caption leaves a client area of 94 by 71. A rectangle
  // smaller than its frame gives 0, not a negative size.
  window.clientWidth = std::max(0, int(outer.right - outer.left) - frame.left - frame.right);
  window.clientHeight = std::max(0, int(outer.bottom - outer.top) - frame.top - frame.bottom);
  // SDL needs at least one pixel each way, so an empty client area is recorded as 0 while its SDL
  // window is 1 wide or high.
  SDL_SetWindowSize(window.sdl, std::max(1, window.clientWidth), std::max(1, window.clientHeight));
  SDL_SetWindowPosition(window.sdl, outer.left + frame.left, outer.top + frame.top);
}

// Creates the window hidden, so that nothing shows before CreateWindowExA has placed it and set
// its icon. Returns null when SDL fails; the caller reports that.
SDL_Window* CreateSdlWindow(LPCSTR title, const Frame& frame, const RECT& outer, DWORD style) {
  Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN;
  if (style & WS_THICKFRAME) flags |= SDL_WINDOW_RESIZABLE;
  const int width = std::max(1, int(outer.right - outer.left) - frame.left - frame.right);
  const int height = std::max(1, int(outer.bottom - outer.top) - frame.top - frame.bottom);
  return SDL_CreateWindow(title ? title : "", outer.left + frame.left, outer.top + frame.top, width,
                          height, flags);
}

void ShowSdlWindow(Window& window, int showCommand) {
  switch (showCommand) {
    case SW_HIDE:
      SDL_HideWindow(window.sdl);
      window.visible = false;
      return;
    // A minimised window still counts as visible, as on Windows; only SW_HIDE clears the flag.
    case SW_SHOWMINIMIZED:
    case SW_MINIMIZE:
      SDL_ShowWindow(window.sdl);
      SDL_MinimizeWindow(window.sdl);
      break;
    case SW_RESTORE:
      SDL_ShowWindow(window.sdl);
      SDL_RestoreWindow(window.sdl);
      break;
    default:  // shown and activated, as Windows does
      SDL_ShowWindow(window.sdl);
      SDL_RaiseWindow(window.sdl);
      break;
  }
  window.visible = true;
}

// Removes a destroyed window. Its SDL window is hidden but kept until SDL shuts
// down: a GL context made for it (the device) stays usable, and the Direct3D side
// may keep the SDL_Window pointer it was given.
void RemoveWindow(HWND handle) {
  Manager& m = manager();
  auto found = std::find_if(m.windows.begin(), m.windows.end(),
                            [handle](const Window& w) { return w.handle == handle; });
  if (found == m.windows.end()) return;
  // The count goes down before the erase, since found is no longer valid after it.
  if (WindowClass* windowClass = FindClass(found->classAtom)) --windowClass->windowCount;
  m.windows.erase(found);
}

}  // namespace

namespace Platform {

// Still answers for a window that is being destroyed, until RemoveWindow has run.
SDL_Window* SdlWindowOf(HWND handle) {
  Window* window = FindWindow(handle);
  return window ? window->sdl : nullptr;
}

// Returns a copy of the handles, oldest first, so the caller can create or destroy windows while
// going through it.
std::vector<HWND> LiveWindows() {
  std::vector<HWND> handles;
  for (const Window& window : manager().windows) {
    if (!window.destroying) handles.push_back(window.handle);
  }
  return handles;
}

// Turns the window id carried by an SDL event into a handle. The SDL window of a removed window
// lives on, but its id gives nullptr here.
HWND WindowOfSdlId(unsigned sdlWindowId) {
  for (const Window& window : manager().windows) {
    if (window.sdlId == sdlWindowId) return window.handle;
  }
  return nullptr;
}

// Records a move that SDL has already made and does not call SDL again. The position is that of
// the client area: 103, 126 in a captioned window puts the outer corner at 100, 100.
void NoteWindowMoved(HWND handle, int clientX, int clientY) {
  Window* window = FindWindow(handle);
  if (window == nullptr) return;
  const Frame frame = FrameOf(window->style);
  // Width and height are read before left and top change, since they are worked out from the old
  // edges.
  const LONG width = window->outer.right - window->outer.left;
  const LONG height = window->outer.bottom - window->outer.top;
  window->outer.left = clientX - frame.left;
  window->outer.top = clientY - frame.top;
  window->outer.right = window->outer.left + width;
  window->outer.bottom = window->outer.top + height;
}

// The counterpart for size: the top left corner stays and the right and bottom edges follow. A
// client width of 640 makes the outer width 646.
void NoteClientResized(HWND handle, int width, int height) {
  Window* window = FindWindow(handle);
  if (window == nullptr) return;
  const Frame frame = FrameOf(window->style);
  window->clientWidth = width;
  window->clientHeight = height;
  window->outer.right = window->outer.left + width + frame.left + frame.right;
  window->outer.bottom = window->outer.top + height + frame.top + frame.bottom;
}

// Calls the procedure directly, without the queue, and returns its result. An unknown handle gives
// 0, so a message sent after the window has gone is dropped.
LRESULT SendToProcedure(HWND handle, UINT message, WPARAM wParam, LPARAM lParam) {
  Window* window = FindWindow(handle);
  if (window == nullptr || window->procedure == nullptr) return 0;
  // The procedure may create or destroy windows: nothing of `window` is used after.
  return window->procedure(handle, message, wParam, lParam);
}

}  // namespace Platform

using Platform::CallFails;
using Platform::FailWith;

ATOM WINAPI RegisterClassExA(const WNDCLASSEXA* windowClass) {
  if (CallFails(FailableCall::RegisterClassExA)) return 0;
  // The name must be a real string here, since the atom is only given out below.
  if (windowClass == nullptr || windowClass->cbSize != sizeof(WNDCLASSEXA) ||
      windowClass->lpszClassName == nullptr || IS_INTRESOURCE(windowClass->lpszClassName) ||
      windowClass->lpfnWndProc == nullptr) {
    return FailWith(ERROR_INVALID_PARAMETER);
  }
  // The lookup ignores case, so a name that differs only in case from a registered one is refused
  // too.
  if (FindClass(windowClass->lpszClassName)) return FailWith(ERROR_CLASS_ALREADY_EXISTS);
  Manager& m = manager();
  const ATOM atom = m.nextAtom++;
  m.classes.push_back(WindowClass{Automation::LowerCase(windowClass->lpszClassName), atom,
                                  windowClass->lpfnWndProc, windowClass->hIcon,
                                  windowClass->hIconSm, 0});
  return atom;
}

// The class may be named by string or by atom. Live windows block the removal, because
// RemoveWindow still looks their class up.
BOOL WINAPI UnregisterClassA(LPCSTR className, HINSTANCE /*instance: one module*/) {
  if (CallFails(FailableCall::UnregisterClassA)) return FALSE;
  WindowClass* windowClass = FindClass(className);
  if (windowClass == nullptr) return FailWith(ERROR_CLASS_DOES_NOT_EXIST);
  if (windowClass->windowCount > 0) return FailWith(ERROR_CLASS_HAS_WINDOWS);
  Manager& m = manager();
  // The distance from the start of the table turns the found pointer into an index for erase.
  m.classes.erase(m.classes.begin() + (windowClass - m.classes.data()));
  return TRUE;
}

HWND WINAPI CreateWindowExA(DWORD /*exStyle*/, LPCSTR className, LPCSTR windowName, DWORD style,
                            int x, int y, int width, int height, HWND /*parent*/, HMENU /*menu*/,
                            HINSTANCE /*instance*/, LPVOID /*param*/) {
  if (CallFails(FailableCall::CreateWindowExA)) return nullptr;
  // Looked up before video starts, so a wrong class name fails without bringing SDL up.
  WindowClass* windowClass = FindClass(className);
  if (windowClass == nullptr) {
    FailWith(ERROR_CANNOT_FIND_WND_CLASS);
    return nullptr;
  }
  if (!Platform::InitializeVideo()) {
    FailWith(ERROR_NOT_SUPPORTED);
    return nullptr;
  }
  const Frame frame = FrameOf(style);
  const RECT outer = InitialOuterRect(frame, x, y, width, height);
  SDL_Window* sdl = CreateSdlWindow(windowName, frame, outer, style);
  if (sdl == nullptr) {
    std::fprintf(stderr, "platform: SDL could not create a window: %s\n", SDL_GetError());
    FailWith(ERROR_GEN_FAILURE);
    return nullptr;
  }
  Manager& m = manager();
  // Nothing in the table has changed up to here, so the failures above leave no window or class
  // count to undo.
  const HWND handle = reinterpret_cast<HWND>(m.nextHandle);
  m.nextHandle += 4;
  ++windowClass->windowCount;
  // The client size starts as 0 by 0 and the window as hidden; PlaceWindow and ShowSdlWindow fill
  // in the real state.
  m.windows.push_back(Window{handle, windowClass->atom, windowClass->procedure, style, sdl,
                             SDL_GetWindowID(sdl), outer, 0, 0, false, false});
  PlaceWindow(m.windows.back(), outer);
  Platform::ApplyIconToWindow(handle,
                              windowClass->icon ? windowClass->icon : windowClass->smallIcon);
  if (style & WS_VISIBLE) ShowSdlWindow(m.windows.back(), SW_SHOW);
  return handle;
}

// Gives the outer rectangle on the screen, with the simulated frame that SDL knows nothing of.
BOOL WINAPI GetWindowRect(HWND handle, LPRECT rect) {
  if (CallFails(FailableCall::GetWindowRect)) return FALSE;
  Window* window = FindWindow(handle);
  if (window == nullptr) return FailWith(ERROR_INVALID_WINDOW_HANDLE);
  if (rect == nullptr) return FailWith(ERROR_INVALID_PARAMETER);
  *rect = window->outer;
  return TRUE;
}

BOOL WINAPI GetClientRect(HWND handle, LPRECT rect) {
  if (CallFails(FailableCall::GetClientRect)) return FALSE;
  Window* window = FindWindow(handle);
  if (window == nullptr) return FailWith(ERROR_INVALID_WINDOW_HANDLE);
  if (rect == nullptr) return FailWith(ERROR_INVALID_PARAMETER);
  *rect = RECT{0, 0, window->clientWidth, window->clientHeight};
  return TRUE;
}

// Position and size are those of the outer rectangle; PlaceWindow takes the frame off before it
// tells SDL.
BOOL WINAPI MoveWindow(HWND handle, int x, int y, int width, int height, BOOL /*repaint*/) {
  if (CallFails(FailableCall::MoveWindow)) return FALSE;
  Window* window = FindWindow(handle);
  if (window == nullptr) return FailWith(ERROR_INVALID_WINDOW_HANDLE);
  PlaceWindow(*window, RECT{x, y, x + width, y + height});
  return TRUE;
}

BOOL WINAPI ShowWindow(HWND handle, int showCommand) {
  if (CallFails(FailableCall::ShowWindow)) return FALSE;
  Window* window = FindWindow(handle);
  if (window == nullptr) return FailWith(ERROR_INVALID_WINDOW_HANDLE);
  // Read before the change, since the result tells whether the window was visible earlier, not
  // whether the call worked.
  const bool wasVisible = window->visible;
  ShowSdlWindow(*window, showCommand);
  return wasVisible ? TRUE : FALSE;
}

// Hides the window, then sends WM_DESTROY and WM_NCDESTROY, the last message a
// window receives, before the handle becomes invalid.
BOOL WINAPI DestroyWindow(HWND handle) {
  if (CallFails(FailableCall::DestroyWindow)) return FALSE;
  Window* window = FindWindow(handle);
  if (window == nullptr) return FailWith(ERROR_INVALID_WINDOW_HANDLE);
  if (window->destroying) return TRUE;  // called again from its own WM_DESTROY
  // Set before any message goes out, so that a nested DestroyWindow returns at once instead of
  // sending the messages again.
  window->destroying = true;
  SDL_HideWindow(window->sdl);
  window->visible = false;
  Platform::SendToProcedure(handle, WM_DESTROY, 0, 0);
  Platform::SendToProcedure(handle, WM_NCDESTROY, 0, 0);
  // After the last message, so that what the procedure posted while handling it is dropped too.
  // From the first send on only the handle is used, as the entry may have moved.
  Platform::ForgetMessagesOf(handle);
  RemoveWindow(handle);
  return TRUE;
}

// Alt+F4 passes through WM_SYSKEYDOWN, WM_SYSCOMMAND and WM_CLOSE to DestroyWindow. Each step is
// sent to the window's own procedure, so the game can stop the closing at any of them by not
// passing the message on.
LRESULT WINAPI DefWindowProcA(HWND handle, UINT message, WPARAM wParam, LPARAM lParam) {
  // Bit 29 of a key message's lParam is set while Alt is held.
  constexpr LPARAM altDown = LPARAM(1) << 29;
  switch (message) {
    case WM_CLOSE:
      DestroyWindow(handle);
      return 0;
    case WM_SYSCOMMAND:
      // Windows keeps the low four bits of the command for itself, so they are masked off before
      // the comparison: 0xF063 counts as SC_CLOSE, 0xF060.
      if ((wParam & 0xFFF0) == SC_CLOSE) Platform::SendToProcedure(handle, WM_CLOSE, 0, 0);
      return 0;
    case WM_SYSKEYDOWN:
      if (wParam == VK_F4 && (lParam & altDown)) {
        Platform::SendToProcedure(handle, WM_SYSCOMMAND, SC_CLOSE, 0);
      }
      return 0;
    default:
      return 0;
  }
}
