// A real headless device on a hidden window, run in a fresh working directory of
// its own, for the tests of the asset loaders, drawing and the level. The game
// reads every content path relative to the working directory, so each test puts
// there what it needs: a link to the built data, or small files of its own.
#pragma once

#include "Engine/SharedPointer.h"
#include "Engine/Time.h"
#include "Graphics/DebugLines.h"
#include "Graphics/Device.h"
#include "Graphics/RenderList.h"
#include "Graphics/Sprite.h"
#include "Platform/Harness/TestSeam.h"
#include "UserSettings/UserSettings.h"
#include "tests/support/DeviceSetup.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <iterator>
#include <memory>
#include <regex>
#include <string>
#include <utility>
#include <vector>

namespace AssetTest {

namespace fs = std::filesystem;

inline const std::string builtData = std::string(GAME_DIR) + "/data";

// The tests run without a display or a sound card, also when started by hand.
inline void UseHeadlessDrivers() {
  setenv("SDL_VIDEODRIVER", "offscreen", 0);
  setenv("SDL_AUDIODRIVER", "dummy", 0);
}

// A hidden window of the game's default size.
inline HWND CreateHiddenWindow() { return TestSupport::CreateHiddenWindow(640, 480); }

inline void WriteFile(const std::string& path, const std::string& contents) {
  std::ofstream(path, std::ios::binary) << contents;
}

inline std::string ReadFile(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

// A fresh directory that is the working directory while the object lives.
class WorkingDirectory {
 public:
  WorkingDirectory() {
    const ::testing::TestInfo* test = ::testing::UnitTest::GetInstance()->current_test_info();
    const std::string name =
        test ? std::string(test->test_suite_name()) + "." + test->name() : "suite";
    path_ = fs::path(::testing::TempDir()) / ("assets_" + std::to_string(getpid()) + "_" + name);
    fs::remove_all(path_);
    fs::create_directories(path_);
    previous_ = fs::current_path();
    fs::current_path(path_);
  }
  ~WorkingDirectory() {
    fs::current_path(previous_);
    std::error_code ignored;
    fs::remove_all(path_, ignored);
  }
  WorkingDirectory(const WorkingDirectory&) = delete;
  WorkingDirectory& operator=(const WorkingDirectory&) = delete;

  // "data" as a link to the whole built data folder.
  static void LinkBuiltData() { fs::create_directory_symlink(builtData, "data"); }

  // "data" as a folder of links to the built files, leaving out `missing`.
  static void LinkBuiltDataWithout(std::initializer_list<const char*> missing) {
    fs::create_directory("data");
    for (const fs::directory_entry& entry : fs::directory_iterator(builtData)) {
      const std::string name = entry.path().filename().string();
      bool leftOut = false;
      for (const char* m : missing) leftOut = leftOut || name == m;
      if (!leftOut) fs::create_symlink(entry.path(), fs::path("data") / name);
    }
  }

 private:
  fs::path path_;
  fs::path previous_;
};

// The device calls recorded so far whose names start with one of `prefixes`.
inline std::vector<std::string> CallsStartingWith(std::initializer_list<const char*> prefixes) {
  std::vector<std::string> calls;
  for (const std::string& line : TestSeam::DeviceCalls())
    for (const char* prefix : prefixes)
      if (line.rfind(prefix, 0) == 0) {
        calls.push_back(line);
        break;
      }
  return calls;
}

inline std::vector<std::string> CallsNamed(const char* name) {
  std::vector<std::string> calls;
  for (const std::string& line : TestSeam::DeviceCalls())
    if (line.rfind(std::string(name) + "(", 0) == 0) calls.push_back(line);
  return calls;
}

// Labels of objects counted per device or per process vary with what was made
// before; the kinds and the order are what the tests compare.
inline std::vector<std::string> WithoutNumbers(const std::vector<std::string>& calls) {
  std::vector<std::string> plain;
  for (const std::string& line : calls)
    plain.push_back(std::regex_replace(line, std::regex("#[0-9]+"), "#"));
  return plain;
}

// The game's own calls: those D3DX makes to create and fill a texture file's texture
// (CreateTexture, then LockRect and UnlockRect for each level) left out.
inline std::vector<std::string> WithoutTextureFilling(const std::vector<std::string>& calls) {
  std::vector<std::string> game;
  for (const std::string& line : calls)
    if (line.rfind("CreateTexture(", 0) != 0 && line.rfind("LockRect(", 0) != 0 &&
        line.rfind("UnlockRect(", 0) != 0)
      game.push_back(line);
  return game;
}

struct Box {
  std::string text;
  std::string caption;
};

// The graphics module started on a hidden 640 x 480 window (the default
// settings: no settings.ini is in the fresh working directory), torn down with
// every holder the test filled.
class DeviceFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    UseHeadlessDrivers();
    TestSeam::Reset();
    UserSettings::ResetForTesting();
    Time::ResetForTesting();
    window = CreateHiddenWindow();
    ASSERT_NE(window, nullptr);
    ASSERT_TRUE(Graphics::Initialize(window));
    device = Graphics::device;
  }

  void TearDown() override {
    ReleaseFrontToBack(Graphics::renderList);
    ReleaseFrontToBack(Graphics::spriteList);
    Graphics::debugLineSet.Reset();
    Graphics::ShutDown();
    DestroyWindow(window);
    UserSettings::ResetForTesting();
    EXPECT_EQ(TestSeam::GlErrors(), std::vector<std::string>{});  // none left behind
  }

  // Replaces the module's device by one that processes vertices in software.
  // The stand-in draws with one device at a time, so the first one goes first.
  void SwitchToSoftwareDevice() {
    Graphics::device->Release();
    Graphics::device = nullptr;
    D3DPRESENT_PARAMETERS parameters = TestSupport::Presentation(window, 640, 480);
    ASSERT_EQ(Graphics::direct3dInterface->CreateDevice(D3DADAPTER_DEFAULT, D3DDEVTYPE_HAL, window,
                                                        D3DCREATE_SOFTWARE_VERTEXPROCESSING,
                                                        &parameters, &Graphics::device),
              D3D_OK);
    device = Graphics::device;
  }

  // Every box shown so far, in order, each owned by the rendering window with
  // the icon `type` and an OK button.
  void ExpectBoxes(const std::vector<Box>& expected, UINT type = MB_OK | MB_ICONERROR) {
    const std::vector<TestSeam::MessageBoxRecord>& boxes = TestSeam::MessageBoxes();
    ASSERT_EQ(boxes.size(), expected.size());
    for (size_t i = 0; i < boxes.size(); ++i) {
      EXPECT_EQ(boxes[i].text, expected[i].text) << "box " << i;
      EXPECT_EQ(boxes[i].caption, expected[i].caption) << "box " << i;
      EXPECT_EQ(boxes[i].owner, window) << "box " << i;
      EXPECT_EQ(boxes[i].type, type) << "box " << i;
    }
  }

  // The bytes a buffer holds, read back through a lock.
  template <class Buffer>
  static std::string Contents(Buffer* buffer, size_t size) {
    void* data = nullptr;
    if (buffer == nullptr || FAILED(buffer->Lock(0, 0, &data, 0))) return "";
    std::string bytes(static_cast<const char*>(data), size);
    buffer->Unlock();
    return bytes;
  }

  WorkingDirectory workingDirectory;
  HWND window = nullptr;
  IDirect3DDevice9* device = nullptr;
};

}  // namespace AssetTest
