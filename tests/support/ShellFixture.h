// A fresh working directory, a reset test seam and fresh settings for each test.
#pragma once

#include "Platform/Harness/TestSeam.h"
#include "UserSettings/UserSettings.h"
#include "tests/support/LuaFaults.h"

#include <gtest/gtest.h>

#include <string>

class ShellTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  // Writes settings.ini in the test's working directory.
  void WriteSettings(const std::string& text);
  void WriteFile(const std::string& name, const std::string& bytes);

  std::string previousDirectory;
  std::string directory;
};
