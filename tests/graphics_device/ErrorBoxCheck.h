// What the device and shader-file tests share: a window of their own to hand to
// the graphics module, and the check of the one error box it owns.
#pragma once

#include "Platform/TestSeam.h"
#include "Platform/Windows.h"

#include <gtest/gtest.h>

namespace GraphicsTest {

inline LRESULT CALLBACK DefaultProcedure(HWND window, UINT message, WPARAM w, LPARAM l) {
  return DefWindowProcA(window, message, w, l);
}

// A hidden window of a class named `className`, with the default procedure.
inline HWND MakeWindow(const char* className, int width, int height) {
  WNDCLASSEXA windowClass{};
  windowClass.cbSize = sizeof windowClass;
  windowClass.lpfnWndProc = DefaultProcedure;
  windowClass.lpszClassName = className;
  RegisterClassExA(&windowClass);
  return CreateWindowExA(0, className, "test", WS_CAPTION, 0, 0, width, height, nullptr, nullptr,
                         nullptr, nullptr);
}

// Exactly one box was shown: this text and caption, owned by `owner`, error icon.
inline void ExpectOneErrorBox(HWND owner, const char* text, const char* caption) {
  ASSERT_EQ(TestSeam::MessageBoxes().size(), 1u);
  const TestSeam::MessageBoxRecord& box = TestSeam::MessageBoxes()[0];
  EXPECT_EQ(box.text, text);
  EXPECT_EQ(box.caption, caption);
  EXPECT_EQ(box.owner, owner);
  EXPECT_EQ(box.type, UINT(MB_OK | MB_ICONERROR));
}

}  // namespace GraphicsTest
