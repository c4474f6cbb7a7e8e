// A path for a test's scratch file that no other test process uses: CTest runs
// each test in a process of its own, several at once, in one temporary folder.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include <unistd.h>

inline std::string TestTempPath(const std::string& name) {
  return testing::TempDir() + "quillon_" + std::to_string(getpid()) + "_" + name;
}
