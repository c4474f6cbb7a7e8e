/*
 * Calls RunBuilder with made-up command lines and a single three-byte product, and checks the exit
 * status, the error text and the file written.
 */
#include "ProductWriter.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

using namespace Content;

namespace {

int RunWith(std::vector<std::string> arguments, const std::vector<Product>& products) {
  // The pointers refer to the strings in `arguments`, which is taken by value so that they are
  // writable and outlive the call.
  std::vector<char*> argv;
  for (std::string& argument : arguments) argv.push_back(argument.data());
  return RunBuilder(static_cast<int>(argv.size()), argv.data(), products);
}

const std::vector<Product> oneProduct = {{"product.bin", [] { return Bytes{1, 2, 3}; }}};

// The build must stop on a builder that could not write its files, not go on with stale ones.
TEST(Builder, FailsClearlyWithoutAUsableOutputFolder) {
  // One capture spans all three calls, so the messages are searched for in their combined output.
  testing::internal::CaptureStderr();
  EXPECT_EQ(RunWith({"builder"}, oneProduct), 1);
  EXPECT_EQ(RunWith({"builder", "/nonexistent/folder"}, oneProduct), 1);
  EXPECT_EQ(RunWith({"builder", "a", "b"}, oneProduct), 1);
  const std::string errors = testing::internal::GetCapturedStderr();
  EXPECT_NE(errors.find("usage: builder <output folder>"), std::string::npos);
  EXPECT_NE(errors.find("the output folder /nonexistent/folder does not exist"), std::string::npos);
}

TEST(Builder, WritesEveryProductIntoTheFolder) {
  const std::string folder = testing::TempDir();
  ASSERT_EQ(RunWith({"builder", folder}, oneProduct), 0);
  std::FILE* file = std::fopen((folder + "/product.bin").c_str(), "rb");
  ASSERT_NE(file, nullptr);
  // One byte larger than the product, so that reading exactly 3 also shows that nothing follows
  // it.
  unsigned char bytes[4] = {};
  EXPECT_EQ(std::fread(bytes, 1, 4, file), 3u);
  std::fclose(file);
  EXPECT_EQ(bytes[2], 3);
  std::remove((folder + "/product.bin").c_str());
}

}  // namespace
