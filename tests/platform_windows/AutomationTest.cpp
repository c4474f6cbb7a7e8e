// The automation variables' formats.
#include "Platform/Automation.h"

#include <gtest/gtest.h>

namespace Automation {
// Sits in namespace Automation so that argument-dependent lookup finds it when std::vector's ==
// compares elements inside EXPECT_EQ.
bool operator==(const ScriptEvent& a, const ScriptEvent& b) {
  return a.frame == b.frame && a.action == b.action && a.value == b.value;
}
}  // namespace Automation

namespace {

using Automation::Action;
using Automation::ScriptEvent;

// Uses EXPECT_TRUE because ASSERT_TRUE returns without a value and so compiles only in a void
// function. After a failed parse the caller still compares whatever the events hold.
std::vector<ScriptEvent> Parse(const std::string& text) {
  std::vector<ScriptEvent> events;
  std::string error;
  EXPECT_TRUE(Automation::ParseScript(text, events, error)) << error;
  return events;
}

TEST(AutomationTest, ScriptStepsAreSortedAndPressesLastOneFrame) {
  const std::vector<ScriptEvent> expected = {
      {1, Action::KeyDown, 'W'},    {2, Action::MouseDown, 0}, {3, Action::MouseUp, 0},
      {60, Action::KeyUp, 'W'},     {61, Action::KeyDown, VK_ESCAPE},
      {62, Action::KeyUp, VK_ESCAPE}, {70, Action::Character, 'y'},
      {71, Action::Character, 13},  {90, Action::Close, 0}};
  // The entries are out of order, with stray spaces, a lower-case key and an empty last entry. One
  // "2:click" becomes a press on frame 2 and a release on frame 3, and "61:key" likewise spans 61
  // and 62, while "char" gives a single event.
  EXPECT_EQ(Parse(" 60:up w; 1:down W;61:key Escape;2:click;70:char y;71:char 13;90:close; "),
            expected);
  // Two entries on one frame keep the order in which the script lists them.
  EXPECT_EQ(Parse("5:down F4; 5:mousedown; 6:mouseup"),
            (std::vector<ScriptEvent>{{5, Action::KeyDown, VK_F4}, {5, Action::MouseDown, 0},
                                      {6, Action::MouseUp, 0}}));
  EXPECT_TRUE(Parse("").empty());
}

TEST(AutomationTest, BadScriptsAreRefusedWithTheEntryNamed) {
  const char* cases[][2] = {
      {"0:down W", "\"0:down W\": expected FRAME:..., with FRAME a whole number from 1"},
      {"down W", "\"down W\": expected FRAME:..., with FRAME a whole number from 1"},
      {"3:down Hyper", "\"3:down Hyper\": unknown key \"Hyper\""},
      {"3:jump", "\"3:jump\": unknown action \"jump\" (down, up, key, mousedown, mouseup, click, char, close)"},
      {"3:close now", "\"3:close now\": \"close\" takes no argument"},
      {"3:char", "\"3:char\": char takes one character or its code (1-255)"},
  };
  for (const auto& c : cases) {
    std::vector<ScriptEvent> events;
    std::string error;
    // The valid entry in front proves that a later bad entry also discards the events before it,
    // and that the message quotes the bad entry alone.
    EXPECT_FALSE(Automation::ParseScript(std::string("1:down A;") + c[0], events, error)) << c[0];
    EXPECT_EQ(error, c[1]);
    EXPECT_TRUE(events.empty());
  }
}

TEST(AutomationTest, CapturesAnswersAndFrameCounts) {
  std::vector<Automation::Capture> captures;
  std::string error;
  // The space after the comma is dropped, but the one inside "b c.png" belongs to the path.
  ASSERT_TRUE(Automation::ParseCaptures("30:/tmp/a.png, 60:/tmp/b c.png", captures, error));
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

TEST(AutomationTest, SavesPngsOfTheRightSizeOnly) {
  Automation::Image image;
  image.width = 2;
  image.height = 1;
  // Four bytes for each of the 2 x 1 pixels, 8 in all.
  image.rgba = {255, 0, 0, 255, 0, 255, 0, 255};
  const char* path = "/tmp/platform_windows_capture.png";
  EXPECT_TRUE(Automation::SavePng(image, path));
  FILE* file = std::fopen(path, "rb");
  ASSERT_NE(file, nullptr);
  unsigned char signature[4] = {};
  EXPECT_EQ(std::fread(signature, 1, 4, file), 4u);
  std::fclose(file);
  std::remove(path);
  // A PNG file starts with the byte 0x89, then "PNG".
  EXPECT_EQ(signature[1], 'P');
  // Leaves 7 bytes where the size needs 8.
  image.rgba.pop_back();
  EXPECT_FALSE(Automation::SavePng(image, path));
}

}  // namespace
