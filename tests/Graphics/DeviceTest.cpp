// Graphics::Initialize and Graphics::ShutDown: the device made from the settings,
// the eight linearly filtered stages, and the boxes of the two failures.
#include "Engine/Time.h"
#include "Graphics/Device.h"
#include "Platform/BackBuffer.h"
#include "Platform/Harness/AutomationImage.h"
#include "Platform/Harness/TestSeam.h"
#include "Platform/Internal.h"
#include "UserSettings/UserSettings.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include "tests/support/AssetFixture.h"
#include "tests/support/DeviceSetup.h"
#include "tests/support/ErrorBoxCheck.h"

#include <algorithm>
#include <cstdio>

namespace {

class GraphicsDeviceTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The seam, the settings and the timer are program-wide and outlive a case, so each case
    // starts by resetting them.
    TestSeam::Reset();
    UserSettings::ResetForTesting();
    Time::ResetForTesting();
    window = TestSupport::CreateHiddenWindow(640, 480);
    ASSERT_NE(window, nullptr);
  }

  void TearDown() override {
    // Comes before the window goes, since the device draws into it. Cases that have already shut
    // down reach this call a second or third time, which the module must accept.
    Graphics::ShutDown();
    DestroyWindow(window);
    EXPECT_EQ(TestSeam::GlErrors(), std::vector<std::string>{});  // none left behind
  }

  void ExpectOneErrorBox(const char* text, const char* caption) {
    GraphicsTest::ExpectOneErrorBox(window, text, caption);
  }

  void ExpectModuleEmpty() {
    EXPECT_EQ(Graphics::direct3dInterface, nullptr);
    EXPECT_EQ(Graphics::device, nullptr);
    EXPECT_EQ(Graphics::renderingWindow, nullptr);
  }

  // The cases write settings.ini and CTest runs them at once: each reads its own,
  // in a fresh working directory, which holds none (the defaults: 640 x 480, windowed).
  AssetTest::WorkingDirectory workingDirectory;
  HWND window = nullptr;
};

TEST_F(GraphicsDeviceTest, MakesAHardwareDeviceOfTheSettingsSizeWithEightLinearStages) {
  // Recording starts before Initialize so that the creation of the interface is the first call
  // seen.
  TestSeam::RecordDeviceCalls(true);
  ASSERT_TRUE(Graphics::Initialize(window));
  EXPECT_NE(Graphics::direct3dInterface, nullptr);
  ASSERT_NE(Graphics::device, nullptr);
  EXPECT_EQ(Graphics::renderingWindow, window);
  EXPECT_TRUE(TestSeam::MessageBoxes().empty());
  EXPECT_EQ(TestSeam::CallCount(FailableCall::QueryPerformanceFrequency), 1);  // the timer started

  // The whole list is compared: 2 creation calls and 8 stages with 3 filters each make 26 entries,
  // in the order min, mag, mip within a stage. The trailing 2 is D3DTEXF_LINEAR, and the 64 is the
  // hardware vertex processing flag that is read back below.
  std::vector<std::string> expected = {"Direct3DCreate9(32)", "CreateDevice(0, 1, window, 64)"};
  for (int stage = 0; stage < 8; ++stage)
    for (int state : {D3DSAMP_MINFILTER, D3DSAMP_MAGFILTER, D3DSAMP_MIPFILTER})
      expected.push_back("SetSamplerState(" + std::to_string(stage) + ", " + std::to_string(state) +
                         ", 2)");
  EXPECT_EQ(TestSeam::DeviceCalls(), expected);

  D3DDEVICE_CREATION_PARAMETERS creation{};
  // Asks the finished device what it is, where the list above shows only what was requested.
  ASSERT_EQ(Graphics::device->GetCreationParameters(&creation), D3D_OK);
  EXPECT_EQ(creation.BehaviorFlags, DWORD(D3DCREATE_HARDWARE_VERTEXPROCESSING));
  EXPECT_EQ(creation.DeviceType, D3DDEVTYPE_HAL);
  EXPECT_EQ(creation.hFocusWindow, window);
  Automation::Image backBuffer;
  ASSERT_TRUE(Platform::ReadBackBuffer(Graphics::device, backBuffer));
  // The hidden window is also 640 x 480, so this size alone does not tell settings from window;
  // the full-screen case does, with 320 x 200.
  EXPECT_EQ(backBuffer.width, 640);
  EXPECT_EQ(backBuffer.height, 480);
  EXPECT_FALSE(SDL_GetWindowFlags(Platform::SdlWindowOf(window)) & SDL_WINDOW_FULLSCREEN);
}

TEST_F(GraphicsDeviceTest, NoInterfaceShowsItsBoxAndLeavesTheModuleEmpty) {
  // Fails the very first Direct3D call, so there is nothing to release yet.
  TestSeam::FailCall(FailableCall::Direct3DCreate9);
  EXPECT_FALSE(Graphics::Initialize(window));
  ExpectOneErrorBox("DirectX failed to create a Direct3D9 interface", "No D3D9 Interface");
  ExpectModuleEmpty();
  EXPECT_EQ(TestSeam::CallCount(FailableCall::QueryPerformanceFrequency),
            1);  // started before anything else
}

TEST_F(GraphicsDeviceTest, NoDeviceShowsOneBoxAndReleasesTheInterface) {
  TestSeam::FailCall(FailableCall::CreateDevice);
  TestSeam::RecordDeviceCalls(true);
  EXPECT_FALSE(Graphics::Initialize(window));
  ExpectOneErrorBox("DirectX failed to create a Direct3D9 device", "No D3D9 Device");
  ExpectModuleEmpty();
  // The interface already exists when the device fails, so giving it back has to be the last thing
  // Initialize does with Direct3D.
  EXPECT_EQ(TestSeam::DeviceCalls().back(), "Release(d3d)");
}

TEST_F(GraphicsDeviceTest, ShutDownReleasesBothAndIsHarmlessWhenEmpty) {
  ASSERT_TRUE(Graphics::Initialize(window));
  // Only the releases are recorded: the device goes first, then the interface that made it.
  TestSeam::RecordDeviceCalls(true);
  EXPECT_TRUE(Graphics::ShutDown());
  EXPECT_EQ(TestSeam::DeviceCalls(), (std::vector<std::string>{"Release(device)", "Release(d3d)"}));
  ExpectModuleEmpty();
  TestSeam::ClearDeviceCalls();
  // Sets the window alone, so the second ShutDown has no object to release but must still clear
  // this pointer.
  Graphics::renderingWindow = window;
  EXPECT_TRUE(Graphics::ShutDown());
  EXPECT_TRUE(TestSeam::DeviceCalls().empty());
  ExpectModuleEmpty();
}

TEST_F(GraphicsDeviceTest, ResourcesReleasedAfterTheDeviceStillFindItSafe) {
  ASSERT_TRUE(Graphics::Initialize(window));
  // Copied because ShutDown clears Graphics::device, while the checks below need the old pointer.
  IDirect3DDevice9* device = Graphics::device;
  IDirect3DVertexBuffer9* buffer = nullptr;
  ASSERT_EQ(
      device->CreateVertexBuffer(64, D3DUSAGE_WRITEONLY, 0, D3DPOOL_DEFAULT, &buffer, nullptr),
      D3D_OK);
  Graphics::ShutDown();
  // As at process exit: a record clears the declaration and releases its buffer last.
  EXPECT_EQ(device->SetVertexDeclaration(nullptr), D3DERR_INVALIDCALL);
  // Release returns the references left, so 0 means the buffer went with this call although its
  // device was shut down before it.
  EXPECT_EQ(buffer->Release(), 0u);
}

TEST_F(GraphicsDeviceTest, FullScreenSettingMakesAFullScreenDeviceOfThatSize) {
  std::FILE* settings = std::fopen("settings.ini", "w");
  // Must be written before Initialize, which reads the settings. The size differs from the 640 x
  // 480 window, so a back buffer of 320 x 200 can only come from this file.
  std::fputs("width = 320\nheight = 200\nfullscreen = true\n", settings);
  std::fclose(settings);
  ASSERT_TRUE(Graphics::Initialize(window));
  Automation::Image backBuffer;
  ASSERT_TRUE(Platform::ReadBackBuffer(Graphics::device, backBuffer));
  EXPECT_EQ(backBuffer.width, 320);
  EXPECT_EQ(backBuffer.height, 200);
  // The flags are a bit mask, so other window flags may be set without affecting the check.
  EXPECT_TRUE(SDL_GetWindowFlags(Platform::SdlWindowOf(window)) & SDL_WINDOW_FULLSCREEN);
}

}  // namespace
