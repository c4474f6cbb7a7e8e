// The automation variables' formats.
#include "Platform/Harness/Automation.h"
#include "Platform/Harness/AutomationImage.h"
#include "Platform/WindowsStandIn/Input.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>

namespace Automation {
// Checks the text formats of the automation settings by parsing them and comparing whole results,
// then plays a script against a real message loop in a process of its own. The parser tests share
// no state. RunScriptedFrames is the child process's body: it sets the variables, chooses the
// input, then pumps messages and presents frames in turn, and its exit code carries the verdict.
// This operator lets vectors of events be compared with EXPECT_EQ; it sits in the events' own
// namespace, where argument-dependent lookup finds it from inside the library templates.
bool operator==(const ScriptEvent& a, const ScriptEvent& b) {
  return a.frame == b.frame && a.action == b.action && a.value == b.value;
}
}  // namespace Automation

namespace {

using Automation::Action;
using Automation::ScriptEvent;

// For scripts that must be valid: a refusal fails the test with the parser's message, but the
// helper still returns, so the caller's comparison runs too.
std::vector<ScriptEvent> Parse(const std::string& text) {
  std::vector<ScriptEvent> events;
  std::string error;
  EXPECT_TRUE(Automation::ParseScript(text, events, error)) << error;
  return events;
}

// The entries are written out of frame order. `key` and `click` become a press at the named frame
// and a release at the next: 61:key Escape gives KeyDown at 61 and KeyUp at 62.
TEST(AutomationTest, ScriptStepsAreSortedAndPressesLastOneFrame) {
  const std::vector<ScriptEvent> expected = {{1, Action::KeyDown, 'W'},
                                             {2, Action::MouseDown, 0},
                                             {3, Action::MouseUp, 0},
                                             {60, Action::KeyUp, 'W'},
                                             {61, Action::KeyDown, VK_ESCAPE},
                                             {62, Action::KeyUp, VK_ESCAPE},
                                             {70, Action::Character, 'y'},
                                             {71, Action::Character, 13},
                                             {90, Action::Close, 0}};
  // Stray spaces and the last semicolon add no event, and `w` and `W` name the same key, while
  // `char y` keeps its case.
  EXPECT_EQ(Parse(" 60:up w; 1:down W;61:key Escape;2:click;70:char y;71:char 13;90:close; "),
            expected);
  // Two entries for one frame keep the order in which they were written.
  EXPECT_EQ(Parse("5:down F4; 5:mousedown; 6:mouseup"),
            (std::vector<ScriptEvent>{
                {5, Action::KeyDown, VK_F4}, {5, Action::MouseDown, 0}, {6, Action::MouseUp, 0}}));
  EXPECT_TRUE(Parse("").empty());
}

TEST(AutomationTest, BadScriptsAreRefusedWithTheEntryNamed) {
  // Each pair is the bad entry and the whole message expected for it, which starts with that entry
  // in quotes.
  const char* cases[][2] = {
      {"0:down W", "\"0:down W\": expected FRAME:..., with FRAME a whole number from 1"},
      {"down W", "\"down W\": expected FRAME:..., with FRAME a whole number from 1"},
      {"3:down Hyper", "\"3:down Hyper\": unknown key \"Hyper\""},
      {"3:jump",
       "\"3:jump\": unknown action \"jump\" (down, up, key, mousedown, mouseup, click, char, "
       "close)"},
      {"3:close now", "\"3:close now\": \"close\" takes no argument"},
      {"3:char", "\"3:char\": char takes one character or its code (1-255)"},
  };
  for (const auto& c : cases) {
    std::vector<ScriptEvent> events;
    std::string error;
    // A good entry comes first, so the message must pick out the second one, and the empty vector
    // below shows that no half-read script is handed out.
    EXPECT_FALSE(Automation::ParseScript(std::string("1:down A;") + c[0], events, error)) << c[0];
    EXPECT_EQ(error, c[1]);
    EXPECT_TRUE(events.empty());
  }
}

TEST(AutomationTest, CapturesAnswersAndFrameCounts) {
  std::vector<Automation::Capture> captures;
  std::string error;
  // The space after the comma is skipped, but a space inside a path belongs to it.
  ASSERT_TRUE(Automation::ParseCaptures("30:/tmp/a.png, 60:/tmp/b c.png", captures, error));
  // Asserted, because captures[1] is read next.
  ASSERT_EQ(captures.size(), 2u);
  EXPECT_EQ(captures[1].frame, 60);
  EXPECT_EQ(captures[1].path, "/tmp/b c.png");
  EXPECT_FALSE(Automation::ParseCaptures("30:", captures, error));

  int answer = 0;
  ASSERT_TRUE(Automation::ParseMessageBoxAnswer("Yes", answer, error));
  EXPECT_EQ(answer, IDYES);
  EXPECT_FALSE(Automation::ParseMessageBoxAnswer("maybe", answer, error));

  int frames = 0;
  ASSERT_TRUE(Automation::ParseFrameCount("120", frames, error));
  EXPECT_EQ(frames, 120);
  EXPECT_FALSE(Automation::ParseFrameCount("-1", frames, error));
  EXPECT_FALSE(Automation::ParseFrameCount("ten", frames, error));
}

// Counts of a 10 MHz counter: every build must step by the same count, so the
// rounding (half away from zero) and the bounds are fixed here.
TEST(AutomationTest, AFixedStepIsSecondsAFrameAsCountsOfTenMegahertz) {
  // Each count is the text's value times 10,000,000: 1/60 is 166666.67, so 166667. 0.00000005 is
  // half a count and becomes 1; 0.00000004 is 0.4 of one, rounds to nothing and is refused.
  const struct {
    const char* text;
    int64_t counts;  // 0: refused
  } cases[] = {
      {"1/60", 166667},
      {"0.02", 200000},
      {" 1 ", 10000000},
      {"1.0", 10000000},
      {".5", 5000000},
      {"3/4", 7500000},
      {"0.00000005", 1},
      {"0.000000149", 1},
      {"1/20000000", 1},
      {"2/3", 6666667},
      {"0", 0},
      {"0.00000004", 0},
      {"1.0000001", 0},
      {"2", 0},
      {"-1/60", 0},
      {"1/0", 0},
      {"", 0},
      {".", 0},
      {"1/60s", 0},
      {"1e-2", 0},
      {"0x10", 0},
      {"99999999999999999999/1", 0},
      // Operands of 18 digits are refused: scaling their rest would overflow.
      {"999999999999999998/999999999999999999", 0},
  };
  for (const auto& c : cases) {
    // A value no case expects, so a parser that reports success without storing a count is caught.
    int64_t counts = -1;
    std::string error;
    const bool parsed = Automation::ParseFixedStep(c.text, counts, error);
    EXPECT_EQ(parsed, c.counts != 0) << c.text << ": " << error;
    if (parsed) {
      EXPECT_EQ(counts, c.counts) << c.text;
    } else {
      // Whatever the reason for the refusal, the message must state the upper bound.
      EXPECT_NE(error.find("at most 1"), std::string::npos) << error;
    }
  }
}

TEST(AutomationTest, SavesPngsOfTheRightSizeOnly) {
  Automation::Image image;
  image.width = 2;
  image.height = 1;
  // Two texels of four bytes, a red and a green one: 2 x 1 x 4 = 8 bytes.
  image.rgba = {255, 0, 0, 255, 0, 255, 0, 255};
  const char* path = "/tmp/platform_windows_capture.png";
  EXPECT_TRUE(Automation::SavePng(image, path));
  FILE* file = std::fopen(path, "rb");
  ASSERT_NE(file, nullptr);
  unsigned char signature[4] = {};
  EXPECT_EQ(std::fread(signature, 1, 4, file), 4u);
  std::fclose(file);
  std::remove(path);
  // Byte 0 of a PNG signature is not a letter; the name starts at byte 1.
  EXPECT_EQ(signature[1], 'P');
  // Seven bytes no longer match the 2 x 1 size, so the save must be refused.
  image.rgba.pop_back();
  EXPECT_FALSE(Automation::SavePng(image, path));
}

}  // namespace

namespace {

// The loop below does not dispatch what it peeks, so the trace comes from the queue and not from
// this procedure.
LRESULT CALLBACK Ignore(HWND, UINT, WPARAM, LPARAM) { return 0; }

std::string Describe(const MSG& message) {
  switch (message.message) {
    case WM_KEYDOWN:
      return "down " + std::to_string(message.wParam);
    case WM_KEYUP:
      return "up " + std::to_string(message.wParam);
    case WM_CHAR:
      return "char " + std::to_string(message.wParam);
    case WM_LBUTTONDOWN:
      return "mousedown";
    case WM_LBUTTONUP:
      return "mouseup";
    case WM_CLOSE:
      return "close";
    // An unexpected message is named by its number, so it spoils the comparison instead of
    // vanishing.
    default:
      return "message " + std::to_string(message.message);
  }
}

// Runs in a fresh process (the variables are read once): a frame loop like the
// game's, recording per frame whether W is held and which messages arrived.
void RunScriptedFrames() {
  const char* capture = "/tmp/platform_windows_frame2.png";
  // A picture left by an earlier run would make the check for the file pass without a capture.
  std::remove(capture);
  setenv("QUILLON_SCRIPT", "1:down W;3:up W;4:key Escape;5:click", 1);
  setenv("QUILLON_CAPTURE", "2:/tmp/platform_windows_frame2.png", 1);
  // The loop runs to 7, one past this limit, because the close message is expected in the seventh
  // pass.
  setenv("QUILLON_MAX_FRAMES", "6", 1);
  // Exit code 2 tells a failed set-up from a wrong trace, which gives 1.
  if (!Platform::ChooseInput()) std::exit(2);
  WNDCLASSEXA windowClass{};
  windowClass.cbSize = sizeof(windowClass);
  windowClass.lpfnWndProc = Ignore;
  windowClass.lpszClassName = "Scripted";
  RegisterClassExA(&windowClass);
  CreateWindowExA(0, "Scripted", "", WS_CAPTION, CW_USEDEFAULT, 0, CW_USEDEFAULT, 0, nullptr,
                  nullptr, nullptr, nullptr);
  std::string trace;
  for (int frame = 1; frame <= 7; ++frame) {
    // The high bit means the key is down now. It is read before the frame's messages are pumped,
    // so frame 1 must already show W as held.
    trace += std::to_string(frame) + ((GetAsyncKeyState('W') & 0x8000) ? " W:" : ":");
    MSG message{};
    while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) {
      // Posts the WM_CHAR that belongs to a key press; the same inner loop then picks it up, hence
      // "down 87 char 119" in one frame.
      TranslateMessage(&message);
      trace += " " + Describe(message);
    }
    trace += ";";
    Platform::OnFramePresented([](Automation::Image& image) {
      image.width = 1;
      image.height = 1;
      image.rgba = {1, 2, 3, 255};
      return true;
    });
  }
  const std::string expected =
      "1 W: down 87 char 119;2 W:;3: up 87;4: down 27 char 27;5: up 27 mousedown;6: mouseup;7: "
      "close;";
  const bool captured = std::fopen(capture, "rb") != nullptr;
  // Printed before the exit, so that a failing child shows what it saw.
  std::fprintf(stderr, "trace %s\ncaptured %d\n", trace.c_str(), captured);
  std::exit(trace == expected && captured && Automation::FramesPresented() == 7 ? 0 : 1);
}

TEST(AutomationDeathTest, ScriptedStepsComeBeforeTheirFrameAndTheLastFrameCloses) {
  // This style runs the test program anew for the child instead of only forking it, so nothing
  // read earlier is carried over.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  // The empty pattern accepts whatever the child prints; the exit code alone decides.
  EXPECT_EXIT(RunScriptedFrames(), testing::ExitedWithCode(0), "");
}

}  // namespace
