// The page's address as the browser build reads it: names and values decoded,
// the automation variables picked out, settings checked before they become Lua.
#include "Platform/Web/PageQuery.h"

#include <gtest/gtest.h>

namespace {

using PageQuery::Parameters;

// Follows an address through its three steps: Parse splits and decodes it into ordered name and
// value pairs, AutomationVariables filters those pairs, and SettingsLines turns the known settings
// into Lua text or refuses them with a message. The tests feed each step its own input, so none
// depends on another.
TEST(PageQuery, DecodesNamesAndValuesAsAFormDoes) {
  const Parameters parameters =
      PageQuery::Parse("?QUILLON_SCRIPT=1:down+W%3B5:key%20Escape&&flag&bad=%4&%zz=x&empty=");
  // `+` becomes a space and %3B a semicolon. The empty part between && adds no pair, and the
  // broken escapes %4 and %zz stay as written.
  const Parameters expected = {{"QUILLON_SCRIPT", "1:down W;5:key Escape"},
                               {"flag", ""},
                               {"bad", "%4"},
                               {"%zz", "x"},
                               {"empty", ""}};
  EXPECT_EQ(parameters, expected);
  EXPECT_TRUE(PageQuery::Parse("").empty());
  EXPECT_TRUE(PageQuery::Parse("?").empty());
}

TEST(PageQuery, AutomationVariablesAreTheQuillonNamesInOrder) {
  const Parameters parameters = {{"width", "800"},
                                 {"QUILLON_MAX_FRAMES", "90"},
                                 {"quillon_capture", "1:/a.png"},
                                 {"QUILLON_CAPTURE", "60:/frame60.png"}};
  // The address's order is kept, not sorted, and the lower-case quillon_capture does not match.
  const Parameters expected = {{"QUILLON_MAX_FRAMES", "90"},
                               {"QUILLON_CAPTURE", "60:/frame60.png"}};
  EXPECT_EQ(PageQuery::AutomationVariables(parameters), expected);
}

TEST(PageQuery, SettingsBecomeLuaLinesOnlyWhenTheyAreValues) {
  std::string lines, error;
  ASSERT_TRUE(PageQuery::SettingsLines(
      {{"width", "800"}, {"other", "x"}, {"height", "600"}, {"fullscreen", "true"}}, lines, error));
  // The unknown name "other" is dropped without an error.
  EXPECT_EQ(lines, "width = 800\nheight = 600\nfullscreen = true\n");

  ASSERT_TRUE(PageQuery::SettingsLines({{"QUILLON_MAX_FRAMES", "2"}}, lines, error));
  // The earlier text is gone: lines is replaced, not added to.
  EXPECT_EQ(lines, "");

  struct Refused {
    Parameters parameters;
    const char* error;
  };
  // Text that would run as Lua, an empty value and an eleven-digit number are refused alike, each
  // quoted back in the message.
  for (const Refused& refused : {
           Refused{{{"width", "-1"}}, "width: not a whole number of pixels: \"-1\""},
           Refused{{{"height", "600;while true do end"}},
                   "height: not a whole number of pixels: \"600;while true do end\""},
           Refused{{{"width", ""}}, "width: not a whole number of pixels: \"\""},
           Refused{{{"width", "12345678901"}},
                   "width: not a whole number of pixels: \"12345678901\""},
           Refused{{{"fullscreen", "yes"}}, "fullscreen: neither true nor false: \"yes\""},
       }) {
    EXPECT_FALSE(PageQuery::SettingsLines(refused.parameters, lines, error));
    EXPECT_EQ(error, refused.error);
  }
}

}  // namespace
