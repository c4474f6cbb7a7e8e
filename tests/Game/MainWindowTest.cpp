/*
 * Follows the main window from class registration through creation and messages to destruction,
 * and checks the message boxes shown when a Windows call fails. TestSeam makes chosen calls fail,
 * answers the boxes and records them, while the global mainWindow holds the handle that the code
 * and the tests share. Destroying the window posts a quit message, so the tests read the message
 * queue to learn whether a window was destroyed and with which code the game would end. Settings
 * have to be written before the window is opened, and the class has to be registered before that.
 * A separate test compares the pictures inside the two icons.
 */
#include "Engine/WindowsError.h"
#include "Game/MainWindow.h"
#include "Platform/WindowsStandIn/Icons.h"
#include "tests/support/ShellFixture.h"

#include <gmock/gmock.h>

#include <cstdlib>
#include <optional>
#include <utility>

namespace {

// Windows finds a class by its name and instance together, so registering and unregistering must
// use the same handle.
HINSTANCE const instance = reinterpret_cast<HINSTANCE>(0x400000);

class MainWindowTest : public ShellTest {
 protected:
  // The window goes first, because Windows does not unregister a class that still has a window.
  // The queue is emptied after that, since destroying the window posts a quit message that the
  // next test could otherwise read as its own.
  void TearDown() override {
    if (mainWindow) DestroyWindow(mainWindow);
    mainWindow = nullptr;
    UnregisterClassA("Ottel's Main Window Class", instance);
    DrainMessages();
    ShellTest::TearDown();
  }

  // A failed ASSERT in here returns from this helper only; the calling test records the failure
  // but carries on.
  void OpenWindow() {
    ASSERT_NE(RegisterMainWindowClass(instance), 0);
    mainWindow = CreateMainWindow(instance, SW_SHOWNORMAL);
    ASSERT_NE(mainWindow, nullptr);
    // Drops whatever creation left in the queue, so that the next message a test reads is the one
    // it posted itself.
    DrainMessages();
  }

  // The code of the first quit message in the queue, if any; empties the queue.
  std::optional<WPARAM> DrainMessages() {
    std::optional<WPARAM> quitCode;
    MSG message;
    // PeekMessageA also returns nonzero for a quit message, so the loop runs on past it until the
    // queue is empty. The messages are removed without being dispatched, so the window procedure
    // does not see them.
    while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE) == 1) {
      if (message.message == WM_QUIT && !quitCode) quitCode = message.wParam;
    }
    return quitCode;
  }
};

TEST_F(MainWindowTest, TheClientAreaHasExactlyTheSizeOfTheSettings) {
  // Must come before OpenWindow, which creates the window at the size in the settings.
  WriteSettings("width = 800 height = 600 fullscreen = false");
  OpenWindow();
  RECT client;
  RECT outer;
  ASSERT_TRUE(GetClientRect(mainWindow, &client));
  ASSERT_TRUE(GetWindowRect(mainWindow, &outer));
  // A client rectangle starts at (0, 0), so right and bottom are its width and height. The outer
  // rectangle is in screen coordinates and needs the subtraction; it must be larger because of the
  // frame and the title bar.
  EXPECT_EQ(client.right, 800);
  EXPECT_EQ(client.bottom, 600);
  EXPECT_GT(outer.right - outer.left, 800);
  EXPECT_GT(outer.bottom - outer.top, 600);
  EXPECT_TRUE(TestSeam::MessageBoxes().empty());
}

// How far a picture with fewer colours strays from the true-colour one of its
// size: the mean difference of a colour channel where both show, and the share
// of pixels that show in one and not in the other.
struct Likeness {
  double colourDifference;
  double coverageMismatch;
};

// Walks both pictures with one index, four bytes per pixel, so they must have the same dimensions;
// the caller pairs them by width. Colour is compared only where both pictures show, as the colour
// under a transparent pixel means nothing.
Likeness Compare(const Platform::IconImage& picture, const Platform::IconImage& trueColour) {
  const std::vector<uint8_t> a = Platform::IconImageRgba(picture);
  const std::vector<uint8_t> b = Platform::IconImageRgba(trueColour);
  double difference = 0;
  size_t bothShow = 0, mismatched = 0;
  for (size_t i = 0; i < a.size(); i += 4) {
    // The fourth byte is the alpha; a pixel counts as showing from half opacity upwards.
    const bool aShows = a[i + 3] >= 128, bShows = b[i + 3] >= 128;
    if (aShows != bShows) ++mismatched;
    if (!aShows || !bShows) continue;
    ++bothShow;
    for (int c = 0; c < 3; ++c) difference += std::abs(int(a[i + c]) - int(b[i + c]));
  }
  // Ten shared pixels that differ by 6, 3 and 0 in their channels sum to 90, and 90 / 30 gives a
  // mean of 3. With no shared pixel the result is 255, the largest difference possible, so the
  // comparison fails instead of dividing by zero.
  return {bothShow ? difference / (3.0 * bothShow) : 255.0, double(mismatched) / (a.size() / 4)};
}

// Both icons carry the same eight pictures: 32 and 16 pixels at 4 bits per
// pixel, 48, 32 and 16 pixels at 8 and at 32 bits, each with fewer colours
// showing the same design as the true-colour picture of its size.
TEST(MainWindowIcons, BothCarryTheEightPicturesOfOneDesign) {
  using Picture = std::pair<int, int>;  // size, bits per pixel
  for (const int id : {107, 108}) {
    SCOPED_TRACE(id);
    const std::vector<Platform::IconImage> images =
        Platform::IconImagesOf(LoadIconA(instance, MAKEINTRESOURCEA(id)));
    std::vector<Picture> pictures;
    for (const Platform::IconImage& image : images) {
      EXPECT_EQ(image.width, image.height);
      pictures.emplace_back(image.width, image.bitsPerPixel);
    }
    // The order of the pictures in the icon does not matter, but a missing, extra or doubled one
    // fails.
    EXPECT_THAT(pictures, ::testing::UnorderedElementsAre(
                              Picture{32, 4}, Picture{16, 4}, Picture{48, 8}, Picture{32, 8},
                              Picture{16, 8}, Picture{48, 32}, Picture{32, 32}, Picture{16, 32}));
    for (const Platform::IconImage& image : images) {
      if (image.bitsPerPixel == 32) continue;
      SCOPED_TRACE(std::to_string(image.width) + " pixels at " +
                   std::to_string(image.bitsPerPixel) + " bits");
      for (const Platform::IconImage& trueColour : images) {
        if (trueColour.bitsPerPixel != 32 || trueColour.width != image.width) continue;
        const Likeness likeness = Compare(image, trueColour);
        // The limits are on the 0 to 255 scale of a channel. Pictures at 4 bits have far fewer
        // colours to choose from and may stray three times as far.
        EXPECT_LT(likeness.colourDifference, image.bitsPerPixel == 8 ? 4.0 : 12.0);
        // For 16 x 16 this allows 5 of the 256 pixels to differ (0.0195) but not 6 (0.0234).
        EXPECT_LT(likeness.coverageMismatch, 0.02);
      }
    }
  }
}

// One Windows call to make fail, with the message box expected from it. The text is only the
// beginning; the formatted Windows error follows it.
struct WindowFailure {
  FailableCall call;
  const char* text;
  const char* caption;  // null: the box has no caption
};

class CreationFailure : public MainWindowTest,
                        public ::testing::WithParamInterface<WindowFailure> {};

TEST_P(CreationFailure, ShowsTheWindowsErrorAndLeavesNoWindow) {
  const WindowFailure& failure = GetParam();
  ASSERT_NE(RegisterMainWindowClass(instance), 0);
  // Set after the registration, so that the class exists and the chosen call is the only thing
  // that goes wrong.
  TestSeam::FailCall(failure.call, ERROR_ACCESS_DENIED);

  EXPECT_EQ(CreateMainWindow(instance, SW_SHOWNORMAL), nullptr);

  const auto& boxes = TestSeam::MessageBoxes();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].text, failure.text + GetFormattedWindowsError(ERROR_ACCESS_DENIED));
  // The recorded caption is an empty string when none was passed, so this flag is what tells a
  // null caption from an empty one.
  EXPECT_EQ(boxes[0].captionWasNull, failure.caption == nullptr);
  EXPECT_EQ(boxes[0].caption, failure.caption ? failure.caption : "");
  EXPECT_EQ(boxes[0].owner, nullptr);
  EXPECT_EQ(boxes[0].type, static_cast<UINT>(MB_OK | MB_ICONERROR));
  // A window that was made and then could not be sized is destroyed again.
  const bool windowWasMade = failure.call != FailableCall::CreateWindowExA;
  // A quit message with code 0 is the trace of a destroyed window. When CreateWindowExA itself
  // fails there was nothing to destroy, and the queue must hold no quit at all.
  EXPECT_EQ(DrainMessages(), windowWasMade ? std::optional<WPARAM>(0) : std::nullopt);
}

// Only the first case fails before a window exists. The other three fail while the new window is
// being measured or resized, and so also exercise the clean-up.
INSTANTIATE_TEST_SUITE_P(
    Steps, CreationFailure,
    ::testing::Values(
        WindowFailure{FailableCall::CreateWindowExA,
                      "Windows failed to create the main window: ", "No Main Window"},
        WindowFailure{FailableCall::GetWindowRect,
                      "Windows failed to get the coordinates of the main window: ", nullptr},
        WindowFailure{
            FailableCall::GetClientRect,
            "Windows failed to get the dimensions of the main window's client area: ", nullptr},
        WindowFailure{FailableCall::MoveWindow,
                      "Windows failed to resize the main window: ", nullptr}),
    [](const ::testing::TestParamInfo<WindowFailure>& info) {
      // The failing call names the test, so the names stay unique only while each call appears in
      // one case.
      return std::string(NameOf(info.param.call));
    });

// The window that cannot be destroyed stays behind with its class, so this runs
// in a child process of its own.
TEST_F(MainWindowTest, AHalfMadeWindowThatCannotBeDestroyedIsReportedToo) {
  // Only the exit code comes back from the child, so the checks are folded into it. Two boxes are
  // expected, first the failed resize and then the failed destruction.
  EXPECT_EXIT(
      {
        RegisterMainWindowClass(instance);
        TestSeam::FailCall(FailableCall::MoveWindow, ERROR_ACCESS_DENIED);
        TestSeam::FailCall(FailableCall::DestroyWindow, ERROR_INVALID_WINDOW_HANDLE);
        const bool noWindow = CreateMainWindow(instance, SW_SHOWNORMAL) == nullptr;
        const auto& boxes = TestSeam::MessageBoxes();
        const bool reported =
            boxes.size() == 2 && boxes[1].captionWasNull &&
            boxes[1].text ==
                "Windows failed to destroy the main window after an error in creation: " +
                    GetFormattedWindowsError(ERROR_INVALID_WINDOW_HANDLE);
        std::exit(noWindow && reported ? 0 : 1);
      },
      ::testing::ExitedWithCode(0), "");
}

TEST_F(MainWindowTest, RegisteringAndUnregisteringTheClassReportFailures) {
  TestSeam::FailCall(FailableCall::RegisterClassExA, ERROR_CLASS_ALREADY_EXISTS);
  EXPECT_EQ(RegisterMainWindowClass(instance), 0);
  TestSeam::FailCall(FailableCall::UnregisterClassA, ERROR_CLASS_DOES_NOT_EXIST);
  EXPECT_FALSE(UnregisterMainWindowClass(instance));

  // The boxes are recorded in the order they were shown: registration first, then unregistration.
  const auto& boxes = TestSeam::MessageBoxes();
  ASSERT_EQ(boxes.size(), 2u);
  EXPECT_EQ(boxes[0].text, "Windows failed to register the main window's class: " +
                               GetFormattedWindowsError(ERROR_CLASS_ALREADY_EXISTS));
  EXPECT_EQ(boxes[0].caption, "No Main Window Class");
  EXPECT_EQ(boxes[1].text, "Windows failed to unregister the main window's class: " +
                               GetFormattedWindowsError(ERROR_CLASS_DOES_NOT_EXIST));
  EXPECT_EQ(boxes[1].caption, "Couldn't Unregister Main Window Class");
}

TEST_F(MainWindowTest, AWindowThatCannotBeDestroyedIsKept) {
  OpenWindow();
  // Keeps a copy to show that a failed destruction leaves the global handle as it was, so that a
  // later attempt can still use it.
  HWND window = mainWindow;
  TestSeam::FailCall(FailableCall::DestroyWindow, ERROR_ACCESS_DENIED);
  EXPECT_FALSE(DestroyMainWindow());
  EXPECT_EQ(mainWindow, window);
  ASSERT_EQ(TestSeam::MessageBoxes().size(), 1u);
  EXPECT_EQ(TestSeam::MessageBoxes()[0].text, "Windows failed to destroy the main window: " +
                                                  GetFormattedWindowsError(ERROR_ACCESS_DENIED));
  EXPECT_EQ(TestSeam::MessageBoxes()[0].caption, "Couldn't Destroy Main Window");

  // The forced failure was used up by the first attempt, so this one succeeds with the kept
  // handle.
  EXPECT_TRUE(DestroyMainWindow());
  EXPECT_EQ(mainWindow, nullptr);
  // An empty optional does not equal 0, so this also proves that a quit message was posted.
  EXPECT_EQ(DrainMessages(), WPARAM(0));
}

TEST_F(MainWindowTest, ClosingTheWindowEndsTheGameWithCodeZeroAndLeavesNothingToDestroy) {
  OpenWindow();
  TestSeam::PostWindowMessage(mainWindow, WM_CLOSE, 0, 0);
  MSG message;
  ASSERT_EQ(PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE), 1);
  // Dispatching runs the window procedure at once: the close destroys the window, clears the
  // global handle and posts the quit, all before this returns.
  DispatchMessageA(&message);
  EXPECT_EQ(mainWindow, nullptr);
  EXPECT_EQ(DrainMessages(), WPARAM(0));

  const int destroyCalls = TestSeam::CallCount(FailableCall::DestroyWindow);
  // With the handle already null this reports success without calling Windows, which the unchanged
  // call count shows. Shutdown can therefore call it whether or not the player closed the window
  // first.
  EXPECT_TRUE(DestroyMainWindow());
  EXPECT_EQ(TestSeam::CallCount(FailableCall::DestroyWindow), destroyCalls);
  EXPECT_TRUE(TestSeam::MessageBoxes().empty());
}

// The answer is what a question would receive if it were asked, and an empty quit code means that
// the game goes on.
struct EscapeCase {
  const char* name;
  const char* settings;
  int answer;
  bool asks;
  std::optional<WPARAM> quitCode;
};

class EscapeKey : public MainWindowTest, public ::testing::WithParamInterface<EscapeCase> {};

TEST_P(EscapeKey, AsksBeforeQuittingInAWindow) {
  const EscapeCase& c = GetParam();
  WriteSettings(c.settings);
  OpenWindow();
  // The box opens inside the procedure call below, so its answer has to be waiting beforehand.
  TestSeam::AnswerMessageBoxes(c.answer);

  // Calls the procedure directly with the escape character, 27, bypassing the queue. That leaves
  // the quit message as the thing to look for afterwards.
  EXPECT_EQ(MainWindowProcedure(mainWindow, WM_CHAR, 27, 0), 0);

  const auto& boxes = TestSeam::MessageBoxes();
  ASSERT_EQ(boxes.size(), c.asks ? 1u : 0u);
  if (c.asks) {
    EXPECT_EQ(boxes[0].text, "Are you sure you want to quit?");
    EXPECT_EQ(boxes[0].caption, "Exit Program?");
    EXPECT_EQ(boxes[0].owner, mainWindow);
    EXPECT_EQ(boxes[0].type, static_cast<UINT>(MB_YESNO | MB_ICONQUESTION));
  }
  EXPECT_EQ(DrainMessages(), c.quitCode);
  // The quit message does not destroy the window: shutdown does.
  EXPECT_NE(mainWindow, nullptr);
}

// Escape quits with code 1, unlike closing the window, which gives 0. The full-screen case has No
// as its waiting answer, yet must still quit: a question asked there by mistake would show up as a
// box and could stop the quit.
INSTANTIATE_TEST_SUITE_P(
    Answers, EscapeKey,
    ::testing::Values(
        EscapeCase{"WindowedYes", "width = 640 height = 480 fullscreen = false", IDYES, true, 1},
        EscapeCase{"WindowedNo", "width = 640 height = 480 fullscreen = false", IDNO, true,
                   std::nullopt},
        EscapeCase{"FullScreen", "width = 640 height = 480 fullscreen = true", IDNO, false, 1}),
    [](const ::testing::TestParamInfo<EscapeCase>& info) { return std::string(info.param.name); });

TEST_F(MainWindowTest, TheEscapeKeyBecomesTheEscapeCharacter) {
  OpenWindow();
  // With Yes waiting, Escape ends in quit code 1 whether or not the settings lead to a question.
  TestSeam::AnswerMessageBoxes(IDYES);
  TestSeam::PostWindowMessage(mainWindow, WM_KEYDOWN, VK_ESCAPE, 0);
  MSG message;
  ASSERT_EQ(PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE), 1);
  // Translating leaves the key message as it is and posts a separate character message, which the
  // second peek fetches. Without this step the procedure would not get the character it reacts to.
  TranslateMessage(&message);
  DispatchMessageA(&message);
  ASSERT_EQ(PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE), 1);
  EXPECT_EQ(message.message, static_cast<UINT>(WM_CHAR));
  EXPECT_EQ(message.wParam, WPARAM(27));
  DispatchMessageA(&message);
  EXPECT_EQ(DrainMessages(), WPARAM(1));
}

}  // namespace
