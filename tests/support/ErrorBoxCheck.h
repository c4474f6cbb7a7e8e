// What the device and shader-file tests share: the check of the one error box
// the graphics module shows, owned by the window handed to it.
#pragma once

#include "Platform/Harness/TestSeam.h"
#include "Platform/Windows.h"

#include <gtest/gtest.h>

namespace GraphicsTest {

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
