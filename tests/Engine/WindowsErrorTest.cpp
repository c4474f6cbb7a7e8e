/*
 * Checks the text for Windows error codes: a fixed phrase for a code without any, otherwise text
 * ending in CR LF.
 */
#include "Engine/WindowsError.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(WindowsErrorText, ACodeWithoutTextIsAnUnknownError) {
  EXPECT_EQ(GetFormattedWindowsError(0xDEAD), "Unknown Windows Error");
  const std::string known = GetFormattedWindowsError(ERROR_FILE_NOT_FOUND);
  EXPECT_NE(known, "Unknown Windows Error");
  EXPECT_EQ(known.substr(known.size() - 2), "\r\n");
}

}  // namespace
