// Window classes, windows, the message queue and the default window procedure.
#include "Platform/Harness/TestSeam.h"
#include "Platform/Internal.h"
#include "Platform/Windows.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <vector>

namespace {

const char* const kClassName = "Test Window Class";
std::vector<UINT> received;  // messages that reached TestProcedure, in order

// The message is recorded before it is passed on, because DefWindowProcA can destroy the window
// and so call this procedure again from inside. A WM_CLOSE is therefore listed ahead of the
// WM_DESTROY and WM_NCDESTROY it leads to.
LRESULT CALLBACK TestProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  received.push_back(message);
  return DefWindowProcA(window, message, wParam, lParam);
}

void DrainQueue() {
  MSG message;
  // PM_REMOVE makes the loop end: each pass takes one message out, until PeekMessageA finds none
  // and returns FALSE.
  while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) {
  }
}

class WindowsTest : public testing::Test {
 protected:
  void SetUp() override {
    TestSeam::Reset();  // also empties the queue
    // The vector outlives each fixture object, so messages from an earlier test would otherwise
    // still be in it.
    received.clear();
    WNDCLASSEXA windowClass{};
    windowClass.cbSize = sizeof(windowClass);
    windowClass.lpfnWndProc = TestProcedure;
    windowClass.lpszClassName = kClassName;
    ASSERT_NE(RegisterClassExA(&windowClass), 0);
  }

  void TearDown() override {
    // The windows go before the class, which cannot be unregistered while one of them exists. A
    // test may have destroyed some already; for those DestroyWindow just returns FALSE.
    for (HWND window : windows) DestroyWindow(window);
    UnregisterClassA(kClassName, nullptr);
    // A quit message belongs to no window, so it survives the destruction above and has to be
    // taken out here.
    DrainQueue();
  }

  HWND CreateTestWindow() {
    HWND window =
        CreateWindowExA(WS_EX_OVERLAPPEDWINDOW, kClassName, "Test",
                        WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX, CW_USEDEFAULT, CW_USEDEFAULT,
                        CW_USEDEFAULT, CW_USEDEFAULT, nullptr, nullptr, nullptr, nullptr);
    // A failed creation is not recorded but still returned as null, so a caller that needs the
    // window has to check for it.
    if (window) windows.push_back(window);
    return window;
  }

  std::vector<HWND> windows;
};

TEST_F(WindowsTest, ClassTableReportsWindowsErrors) {
  WNDCLASSEXA windowClass{};
  windowClass.cbSize = sizeof(windowClass);
  windowClass.lpfnWndProc = TestProcedure;
  windowClass.lpszClassName = kClassName;
  // SetUp has already registered this name, which makes this the duplicate.
  EXPECT_EQ(RegisterClassExA(&windowClass), 0);
  EXPECT_EQ(GetLastError(), DWORD(ERROR_CLASS_ALREADY_EXISTS));

  EXPECT_FALSE(UnregisterClassA("No Such Class", nullptr));
  EXPECT_EQ(GetLastError(), DWORD(ERROR_CLASS_DOES_NOT_EXIST));

  EXPECT_EQ(
      CreateWindowExA(0, "No Such Class", "", 0, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr),
      nullptr);
  EXPECT_EQ(GetLastError(), DWORD(ERROR_CANNOT_FIND_WND_CLASS));

  // One live window is enough to block unregistering the class. TearDown destroys it first and can
  // then remove the class.
  HWND window = CreateTestWindow();
  ASSERT_NE(window, nullptr);
  EXPECT_FALSE(UnregisterClassA(kClassName, nullptr));
  EXPECT_EQ(GetLastError(), DWORD(ERROR_CLASS_HAS_WINDOWS));
}

// The main window's sizing: outer minus client is the frame, and moving by it
// gives exactly the client size asked for, in the SDL window too.
TEST_F(WindowsTest, MovingByTheFrameGivesTheExactClientSize) {
  HWND window = CreateTestWindow();
  ASSERT_NE(window, nullptr);
  RECT outer{}, client{};
  ASSERT_TRUE(GetWindowRect(window, &outer));
  ASSERT_TRUE(GetClientRect(window, &client));
  EXPECT_EQ(client.left, 0);
  EXPECT_EQ(client.top, 0);
  // The client rectangle starts at 0, 0, so its right and bottom are its width and height. For
  // instance, an outer width of 206 around a client width of 200 leaves a frame of 6.
  const LONG frameWidth = outer.right - outer.left - client.right;
  const LONG frameHeight = outer.bottom - outer.top - client.bottom;
  EXPECT_GT(frameWidth, 0);
  EXPECT_GT(frameHeight, frameWidth);  // the caption is above the border

  // MoveWindow takes the outer size, so the frame is added to the client size wanted. With a frame
  // of 6 by 29 the call would ask for 806 by 629.
  ASSERT_TRUE(MoveWindow(window, outer.left, outer.top, 800 + frameWidth, 600 + frameHeight, TRUE));
  ASSERT_TRUE(GetClientRect(window, &client));
  EXPECT_EQ(client.right, 800);
  EXPECT_EQ(client.bottom, 600);
  RECT moved{};
  ASSERT_TRUE(GetWindowRect(window, &moved));
  EXPECT_EQ(moved.left, outer.left);
  EXPECT_EQ(moved.top, outer.top);
  int width = 0, height = 0;
  // SDL reports the size without the window's decorations, so it has to match the client rectangle
  // and not the outer one.
  SDL_GetWindowSize(Platform::SdlWindowOf(window), &width, &height);
  EXPECT_EQ(width, 800);
  EXPECT_EQ(height, 600);
}

TEST_F(WindowsTest, DestroyDeliversTheLastMessagesBeforeReturning) {
  HWND window = CreateTestWindow();
  ASSERT_NE(window, nullptr);
  ASSERT_NE(Platform::SdlWindowOf(window), nullptr);
  // The result is the earlier visibility, not success, so showing the hidden window gives FALSE
  // and repeating the call gives TRUE.
  EXPECT_FALSE(ShowWindow(window, SW_SHOWDEFAULT));  // was hidden
  EXPECT_TRUE(ShowWindow(window, SW_SHOWDEFAULT));
  // Forgets whatever creating and showing the window delivered, so that the exact comparison below
  // sees the messages of the destruction alone.
  received.clear();
  ASSERT_TRUE(DestroyWindow(window));
  // Nothing has read the queue since DestroyWindow, so both messages must have reached the
  // procedure directly, during the call.
  EXPECT_EQ(received, (std::vector<UINT>{WM_DESTROY, WM_NCDESTROY}));
  EXPECT_EQ(Platform::SdlWindowOf(window), nullptr);
  RECT rect{};
  EXPECT_FALSE(GetClientRect(window, &rect));
  EXPECT_EQ(GetLastError(), DWORD(ERROR_INVALID_WINDOW_HANDLE));
  EXPECT_FALSE(DestroyWindow(window));
  EXPECT_TRUE(UnregisterClassA(kClassName, nullptr));  // no window left
}

TEST_F(WindowsTest, CloseRequestsDestroyTheWindowThroughDefWindowProc) {
  // Bit 29 of a key message's lParam is set while Alt is held down.
  const LPARAM altDown = LPARAM(1) << 29;
  struct Case {
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
  } cases[] = {{WM_CLOSE, 0, 0}, {WM_SYSCOMMAND, SC_CLOSE, 0}, {WM_SYSKEYDOWN, VK_F4, altDown}};
  for (const Case& c : cases) {
    // Each case ends with its window destroyed, so the next one needs a new window.
    HWND window = CreateTestWindow();
    ASSERT_NE(window, nullptr);
    received.clear();
    TestSeam::PostWindowMessage(window, c.message, c.wParam, c.lParam);
    MSG message{};
    ASSERT_TRUE(PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE));
    DispatchMessageA(&message);
    EXPECT_EQ(received.back(), UINT(WM_NCDESTROY)) << "message " << c.message;
    EXPECT_EQ(Platform::SdlWindowOf(window), nullptr);
  }
  HWND window = CreateTestWindow();
  // An lParam of 0 leaves bit 29 clear, so the same key must not close the window.
  EXPECT_EQ(DefWindowProcA(window, WM_SYSKEYDOWN, VK_F4, 0), 0);  // F4 without Alt
  EXPECT_NE(Platform::SdlWindowOf(window), nullptr);
}

TEST_F(WindowsTest, QueueIsFirstInFirstOutAndNeverWaits) {
  HWND window = CreateTestWindow();
  MSG message{};
  EXPECT_FALSE(PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE));
  TestSeam::PostWindowMessage(window, WM_KEYDOWN, 'W', 1);
  // Posted between two window messages to show that the quit message keeps its place in line and
  // is not held back until the queue is empty.
  PostQuitMessage(7);
  TestSeam::PostWindowMessage(window, WM_LBUTTONDOWN, MK_LBUTTON, 0);

  // PM_NOREMOVE leaves the message at the front, so the next call returns the same WM_KEYDOWN
  // again.
  ASSERT_TRUE(PeekMessageA(&message, nullptr, 0, 0, PM_NOREMOVE));
  EXPECT_EQ(message.message, UINT(WM_KEYDOWN));
  ASSERT_TRUE(PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE));
  EXPECT_EQ(message.message, UINT(WM_KEYDOWN));
  EXPECT_EQ(message.hwnd, window);
  ASSERT_TRUE(PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE));
  EXPECT_EQ(message.message, UINT(WM_QUIT));
  EXPECT_EQ(message.hwnd, nullptr);
  EXPECT_EQ(message.wParam, WPARAM(7));
  ASSERT_TRUE(PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE));
  EXPECT_EQ(message.message, UINT(WM_LBUTTONDOWN));
  EXPECT_FALSE(PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE));
}

TEST_F(WindowsTest, ResetForgetsQueuedMessages) {
  PostQuitMessage(3);
  TestSeam::Reset();
  MSG message{};
  EXPECT_FALSE(PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE));
}

TEST_F(WindowsTest, DestroyedWindowsMessagesLeaveTheQueue) {
  HWND window = CreateTestWindow();
  TestSeam::PostWindowMessage(window, WM_KEYDOWN, 'W', 1);
  // The key message goes with its window, while the quit message has no window and must be the
  // first one left.
  PostQuitMessage(0);
  ASSERT_TRUE(DestroyWindow(window));
  MSG message{};
  ASSERT_TRUE(PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE));
  EXPECT_EQ(message.message, UINT(WM_QUIT));
}

// The character comes next, ahead of what was already queued (the key's release).
TEST_F(WindowsTest, TranslateMessageQueuesTheCharacterFirst) {
  HWND window = CreateTestWindow();
  struct Case {
    int key;
    bool shift;
    WPARAM character;
  } cases[] = {{VK_ESCAPE, false, 27}, {'W', false, 'w'}, {'W', true, 'W'}, {VK_SPACE, false, ' '}};
  for (const Case& c : cases) {
    // Set in both directions, since the key state carries over from one case to the next. The W
    // key gives 'w' without Shift and 'W' with it.
    TestSeam::SetKeyDown(VK_SHIFT, c.shift);
    TestSeam::PostWindowMessage(window, WM_KEYDOWN, WPARAM(c.key), 1);
    // The release is queued before the translation, so the character has to pass it to be read
    // next.
    TestSeam::PostWindowMessage(window, WM_KEYUP, WPARAM(c.key), 1);
    MSG message{};
    ASSERT_TRUE(PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE));
    EXPECT_TRUE(TranslateMessage(&message));
    ASSERT_TRUE(PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE));
    EXPECT_EQ(message.message, UINT(WM_CHAR)) << "key " << c.key;
    EXPECT_EQ(message.wParam, c.character) << "key " << c.key;
    EXPECT_EQ(message.hwnd, window);
    ASSERT_TRUE(PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE));
    EXPECT_EQ(message.message, UINT(WM_KEYUP));
    EXPECT_FALSE(TranslateMessage(&message));
  }
}

TEST_F(WindowsTest, ForcedFailuresSetTheLastError) {
  HWND window = CreateTestWindow();
  ASSERT_NE(window, nullptr);
  RECT rect{};
  const DWORD code = ERROR_NOT_ENOUGH_MEMORY;
  // Every call is brought to one form in which true means success. The lambdas capture nothing,
  // which is what lets them convert to plain function pointers.
  struct Case {
    FailableCall failing;
    bool (*call)(HWND, RECT*);
  } cases[] = {
      {FailableCall::GetWindowRect, [](HWND w, RECT* r) { return GetWindowRect(w, r) != FALSE; }},
      {FailableCall::GetClientRect, [](HWND w, RECT* r) { return GetClientRect(w, r) != FALSE; }},
      {FailableCall::MoveWindow,
       [](HWND w, RECT*) { return MoveWindow(w, 0, 0, 100, 100, TRUE) != FALSE; }},
      {FailableCall::DestroyWindow, [](HWND w, RECT*) { return DestroyWindow(w) != FALSE; }},
      {FailableCall::UnregisterClassA,
       [](HWND, RECT*) { return UnregisterClassA(kClassName, nullptr) != FALSE; }},
      {FailableCall::CreateWindowExA,
       [](HWND, RECT*) {
         return CreateWindowExA(0, kClassName, "", 0, 0, 0, 9, 9, nullptr, nullptr, nullptr,
                                nullptr) != nullptr;
       }},
      {FailableCall::PeekMessageA,
       [](HWND w, RECT*) {
         // PeekMessageA also returns FALSE for an empty queue, so a message is queued first.
         PostQuitMessage(0);
         MSG m;
         return PeekMessageA(&m, w, 0, 0, PM_REMOVE) != FALSE;
       }},
      {FailableCall::TranslateMessage,
       [](HWND w, RECT*) {
         const MSG m{w, WM_KEYDOWN, 'A', 0, 0, {}};
         return TranslateMessage(&m) != FALSE;
       }},
      {FailableCall::DispatchMessageA,
       [](HWND w, RECT*) {
         // DispatchMessageA returns what the window procedure returned, which says nothing about
         // failure. Whether the procedure ran is seen from the list instead.
         received.clear();
         const MSG m{w, WM_MOUSEMOVE, 0, 0, 0, {}};
         DispatchMessageA(&m);
         return !received.empty();  // it reached the window's procedure
       }},
      // ShowWindow says whether the window was visible before: a shown window says so.
      {FailableCall::ShowWindow,
       [](HWND w, RECT*) {
         // The first result is ignored, because showing a hidden window returns FALSE even on
         // success. The second call tells whether the first one took effect, and hiding the window
         // restores the state it had before.
         ShowWindow(w, SW_SHOW);
         const bool shown = ShowWindow(w, SW_SHOW) != FALSE;
         ShowWindow(w, SW_HIDE);
         return shown;
       }},
  };
  for (const Case& c : cases) {
    TestSeam::FailCall(c.failing, code);
    SetLastError(0);
    EXPECT_FALSE(c.call(window, &rect)) << NameOf(c.failing);
    // This check matters most where the call would fail anyway: with a live window
    // UnregisterClassA returns FALSE too, but with ERROR_CLASS_HAS_WINDOWS.
    EXPECT_EQ(GetLastError(), code) << NameOf(c.failing);
  }
  EXPECT_NE(Platform::SdlWindowOf(window), nullptr);  // the failed destroy left it alone

  WNDCLASSEXA windowClass{};
  windowClass.cbSize = sizeof(windowClass);
  windowClass.lpfnWndProc = TestProcedure;
  windowClass.lpszClassName = "Another Class";
  TestSeam::FailCall(FailableCall::RegisterClassExA, code);
  EXPECT_EQ(RegisterClassExA(&windowClass), 0);
  EXPECT_EQ(GetLastError(), code);
  EXPECT_FALSE(UnregisterClassA("Another Class", nullptr));  // nothing was registered
}

TEST_F(WindowsTest, KeysAndCounterComeFromTheSeamInTestMode) {
  TestSeam::SetKeyDown('W', true);
  TestSeam::SetKeyDown(VK_LBUTTON, true);
  // The high bit, 0x8000, says that the key is down. Mouse buttons are asked for in the same way,
  // by their key codes.
  EXPECT_TRUE(GetAsyncKeyState('W') & 0x8000);
  EXPECT_TRUE(GetAsyncKeyState(VK_LBUTTON) & 0x8000);
  EXPECT_EQ(GetAsyncKeyState('A'), 0);

  TestSeam::SetPerformanceFrequency(1000);
  // The value needs more than 32 bits, so a counter cut down to its low half would not compare
  // equal.
  TestSeam::SetPerformanceCounter(123456789012LL);
  LARGE_INTEGER value{};
  ASSERT_TRUE(QueryPerformanceFrequency(&value));
  EXPECT_EQ(value.QuadPart, 1000);
  ASSERT_TRUE(QueryPerformanceCounter(&value));
  EXPECT_EQ(value.QuadPart, 123456789012LL);
  TestSeam::FailCall(FailableCall::QueryPerformanceCounter, ERROR_INVALID_PARAMETER);
  EXPECT_FALSE(QueryPerformanceCounter(&value));
  EXPECT_EQ(GetLastError(), DWORD(ERROR_INVALID_PARAMETER));
}

}  // namespace
