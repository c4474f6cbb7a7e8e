/*
 * Takes the main window from class registration through creation and messages to destruction. The
 * class must be registered before a window is created from it, and can be unregistered only once
 * that window is gone. The window procedure clears mainWindow when the window dies, however that
 * came about, so shutdown can tell whether anything is left to destroy. CreateMainWindow only
 * returns the new handle and does not store it there.
 */
#include "Game/MainWindow.h"

#include "Engine/WindowsError.h"
#include "UserSettings/UserSettings.h"

HWND mainWindow = nullptr;

namespace {

const char* const className = "Ottel's Main Window Class";
const char* const windowTitle = "Ottel's Quillon Game";
const WORD largeIconId = 107;
const WORD smallIconId = 108;

// Error boxes of the window code have no owner; a null caption shows the default.
void ShowWindowsFailure(const char* text, const char* caption) {
  // The error text is fetched before the box opens, since further Windows calls may replace the
  // thread's last error.
  const std::string message = text + GetLastWindowsError();
  MessageBoxA(nullptr, message.c_str(), caption, MB_OK | MB_ICONERROR);
}

// Resizes the window so that its client area is width × height, keeping its
// position. Shows the failure and returns false when a step fails.
bool SizeClientArea(HWND window, LONG width, LONG height) {
  RECT windowRectangle;
  if (!GetWindowRect(window, &windowRectangle)) {
    ShowWindowsFailure("Windows failed to get the coordinates of the main window: ", nullptr);
    return false;
  }
  // A client rectangle starts at (0, 0), so its right and bottom are its width and height.
  RECT clientRectangle;
  if (!GetClientRect(window, &clientRectangle)) {
    ShowWindowsFailure("Windows failed to get the dimensions of the main window's client area: ",
                       nullptr);
    return false;
  }
  // The frame Windows drew around the client area keeps its size.
  const LONG newWidth =
      width + (windowRectangle.right - windowRectangle.left - clientRectangle.right);
  // For example, an 816 × 639 window with an 800 × 600 client area has a 16 × 39 frame, so a
  // request for 1024 × 768 gives 1040 × 807.
  const LONG newHeight =
      height + (windowRectangle.bottom - windowRectangle.top - clientRectangle.bottom);
  if (!MoveWindow(window, windowRectangle.left, windowRectangle.top, newWidth, newHeight, TRUE)) {
    ShowWindowsFailure("Windows failed to resize the main window: ", nullptr);
    return false;
  }
  return true;
}

}  // namespace

ATOM RegisterMainWindowClass(HINSTANCE instance) {
  WNDCLASSEXA windowClass = {};
  windowClass.cbSize = sizeof(WNDCLASSEXA);
  windowClass.style = 0;
  windowClass.lpfnWndProc = MainWindowProcedure;
  windowClass.cbClsExtra = 0;
  windowClass.cbWndExtra = 0;
  windowClass.hInstance = instance;
  windowClass.hIcon = LoadIconA(instance, MAKEINTRESOURCEA(largeIconId));
  windowClass.hIconSm = LoadIconA(instance, MAKEINTRESOURCEA(smallIconId));
  windowClass.hCursor = LoadCursorA(nullptr, IDC_ARROW);
  // A system colour passed as a brush must be its index plus 1, which keeps index 0 distinct from
  // a null brush.
  windowClass.hbrBackground =
      reinterpret_cast<HBRUSH>(static_cast<uintptr_t>(COLOR_BACKGROUND + 1));
  windowClass.lpszMenuName = nullptr;
  windowClass.lpszClassName = className;

  const ATOM atom = RegisterClassExA(&windowClass);
  if (atom == 0) {
    ShowWindowsFailure("Windows failed to register the main window's class: ",
                       "No Main Window Class");
  }
  return atom;
}

HWND CreateMainWindow(HINSTANCE instance, int showCommand) {
  // Without WS_VISIBLE the window starts hidden, and its default size is provisional until
  // SizeClientArea runs. The style has no sizing border or maximise box.
  HWND window =
      CreateWindowExA(WS_EX_OVERLAPPEDWINDOW, className, windowTitle,
                      WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX, CW_USEDEFAULT, CW_USEDEFAULT,
                      CW_USEDEFAULT, CW_USEDEFAULT, nullptr, nullptr, instance, nullptr);
  if (!window) {
    ShowWindowsFailure("Windows failed to create the main window: ", "No Main Window");
    return nullptr;
  }

  // Normally the first use of the settings: settings.ini is read here.
  const LONG width = static_cast<LONG>(UserSettings::GetWidth());
  const LONG height = static_cast<LONG>(UserSettings::GetHeight());
  if (!SizeClientArea(window, width, height)) {
    // Destruction sends WM_NCDESTROY to the window procedure, so this path also posts a quit
    // message with code 0.
    if (!DestroyWindow(window)) {
      ShowWindowsFailure("Windows failed to destroy the main window after an error in creation: ",
                         nullptr);
    }
    return nullptr;
  }

  ShowWindow(window, showCommand);
  return window;
}

bool DestroyMainWindow() {
  // A window the user has already closed counts as success, because WM_NCDESTROY has set the
  // handle to null.
  if (!mainWindow) return true;
  if (!DestroyWindow(mainWindow)) {
    ShowWindowsFailure("Windows failed to destroy the main window: ",
                       "Couldn't Destroy Main Window");
    return false;
  }
  mainWindow = nullptr;
  return true;
}

bool UnregisterMainWindowClass(HINSTANCE instance) {
  if (!UnregisterClassA(className, instance)) {
    ShowWindowsFailure("Windows failed to unregister the main window's class: ",
                       "Couldn't Unregister Main Window Class");
    return false;
  }
  return true;
}

LRESULT CALLBACK MainWindowProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  const WPARAM escapeCharacter = 27;
  if (message == WM_NCDESTROY) {
    // The window's last message: the game ends with code 0.
    mainWindow = nullptr;
    PostQuitMessage(0);
    return 0;
  }
  if (message == WM_CHAR && wParam == escapeCharacter) {
    // Both Escape routes only post the quit message with code 1; the window itself stays until
    // shutdown destroys it. Full-screen mode skips the question.
    if (UserSettings::IsFullScreenModeEnabled()) {
      PostQuitMessage(1);
      return 0;
    }
    // The call returns only when the question is answered, so the frame loop waits meanwhile. Any
    // answer but Yes falls through to the default handling.
    if (MessageBoxA(mainWindow, "Are you sure you want to quit?", "Exit Program?",
                    MB_YESNO | MB_ICONQUESTION) == IDYES) {
      PostQuitMessage(1);
      return 0;
    }
  }
  // Default handling of WM_CLOSE destroys the window, which leads to the WM_NCDESTROY branch and
  // exit code 0.
  return DefWindowProcA(window, message, wParam, lParam);
}
