/*
 * Checks how UserSettings gets the width, height and full-screen flag out of settings.ini, which
 * is run as a Lua script. A getter starts the loading pass itself, so each test writes the file
 * first and then reads values. A pass that succeeds is final, and so is finding no file; a failed
 * pass keeps what it stored and runs again at the next getter. Problems with the script or with
 * Lua show a message box, which the tests read back from TestSeam, while missing or unusable keys
 * fail silently. Faults that no file can cause are injected through TestSupport::luaFaults.
 */
#include "tests/support/ShellFixture.h"

#include "tests/support/PrecompiledChunk.h"

#include <lua.hpp>

#include <filesystem>
#include <string>
#include <vector>

namespace {

using Settings = ShellTest;

struct Values {
  uint32_t width;
  uint32_t height;
  bool fullScreen;
};

// The braces evaluate their items from left to right, so GetWidth comes first and starts the pass.
// With a file whose pass fails, each of the three getters runs it again.
Values ReadValues() {
  return {UserSettings::GetWidth(), UserSettings::GetHeight(),
          UserSettings::IsFullScreenModeEnabled()};
}

// The one box every message of the settings shows: no owner, error icon.
void ExpectOnlyBox(const std::string& text) {
  const auto& boxes = TestSeam::MessageBoxes();
  // The assertion leaves only this helper, not the test that called it, but it keeps boxes[0] from
  // being read when there is no box.
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].text, text);
  EXPECT_EQ(boxes[0].caption, "No User Settings");
  EXPECT_EQ(boxes[0].owner, nullptr);
  EXPECT_EQ(boxes[0].type, static_cast<UINT>(MB_OK | MB_ICONERROR));
}

TEST_F(Settings, WithoutAFileTheDefaultsHoldAndTheFileIsNotLookedForAgain) {
  Values values = ReadValues();
  EXPECT_EQ(values.width, 640u);
  EXPECT_EQ(values.height, 480u);
  EXPECT_FALSE(values.fullScreen);
  // A missing file counts as a successful pass, which is why the file written next is ignored.
  EXPECT_TRUE(UserSettings::InitializeIfNecessary());

  WriteSettings("width = 1024 height = 768 fullscreen = true");
  values = ReadValues();
  EXPECT_EQ(values.width, 640u);
  EXPECT_TRUE(TestSeam::MessageBoxes().empty());
}

struct ValueCase {
  const char* name;
  const char* file;
  uint32_t width;
  uint32_t height;
  bool fullScreen;
  // True when all three keys gave a usable value. If one did not, the pass fails, but the usable
  // ones are stored all the same.
  bool passSucceeds;
};

class SettingsValues : public ShellTest, public ::testing::WithParamInterface<ValueCase> {};

TEST_P(SettingsValues, AreStoredAsRoundedUnsignedSizesAndABooleanFlag) {
  const ValueCase& c = GetParam();
  WriteSettings(c.file);
  const Values values = ReadValues();
  EXPECT_EQ(values.width, c.width);
  EXPECT_EQ(values.height, c.height);
  EXPECT_EQ(values.fullScreen, c.fullScreen);
  // After a failed pass this call runs another one over the same file, which has to fail in the
  // same way.
  EXPECT_EQ(UserSettings::InitializeIfNecessary(), c.passSucceeds);
  // A key that is missing or unusable fails the pass without a message.
  EXPECT_TRUE(TestSeam::MessageBoxes().empty());
}

// Sizes round to the nearest whole number, with ties going to the even one: 800.5 gives 800 and
// 801.5 gives 802. A width of 0.5 becomes 0 and then reads as 1920, just like a written 0. The
// largest accepted size is 4294967295; one more does not fit 32 bits and leaves the default 640. A
// fullscreen of 1 is refused, since only a boolean counts.
INSTANTIATE_TEST_SUITE_P(
    Cases, SettingsValues,
    ::testing::Values(
        ValueCase{"AllThree", "width = 1024 height = 768 fullscreen = true", 1024, 768, true, true},
        ValueCase{"Zeros", "width = 0 height = 0 fullscreen = false", 1920, 1080, false, true},
        ValueCase{"TiesToEven", "width = 800.5 height = 801.5 fullscreen = false", 800, 802, false,
                  true},
        ValueCase{"NumericStrings", "width = '1280' height = ' 720 ' fullscreen = false", 1280, 720,
                  false, true},
        ValueCase{"SmallTies", "width = 0.5 height = 1.5 fullscreen = false", 1920, 2, false, true},
        ValueCase{"LargestWidth", "width = 4294967295 height = 100 fullscreen = false", 4294967295u,
                  100, false, true},
        ValueCase{"FullScreenAsNumber", "width = 800 height = 600 fullscreen = 1", 800, 600, false,
                  false},
        ValueCase{"NoFullScreen", "width = 800 height = 600", 800, 600, false, false},
        ValueCase{"NegativeWidth", "width = -800 height = 600 fullscreen = true", 640, 600, true,
                  false},
        ValueCase{"BeyondUnsigned", "width = 4294967296 height = 1e300 fullscreen = true", 640, 480,
                  true, false},
        ValueCase{"NotANumber", "width = 0/0 height = 1/0 fullscreen = true", 640, 480, true,
                  false},
        ValueCase{"WrongTypes", "width = 'wide' height = {} fullscreen = 'yes'", 640, 480, false,
                  false},
        ValueCase{"EmptyFile", "", 640, 480, false, false},
        ValueCase{"OnlyReturnValues", "return 1, 2, 3", 640, 480, false, false}),
    [](const ::testing::TestParamInfo<ValueCase>& info) { return info.param.name; });

TEST_F(Settings, AFailedPassRunsAgainAtTheNextGetterAndKeepsWhatItStored) {
  // Without fullscreen the pass fails, yet the width of 800 is already stored.
  WriteSettings("width = 800 height = 600");
  EXPECT_EQ(UserSettings::GetWidth(), 800u);
  EXPECT_FALSE(UserSettings::InitializeIfNecessary());

  WriteSettings("width = 1024 height = 768 fullscreen = true");
  // The failed pass left the settings unloaded, so this getter reads the new file. It stores all
  // three values, and GetWidth then returns 1024 without another pass.
  EXPECT_TRUE(UserSettings::IsFullScreenModeEnabled());
  EXPECT_EQ(UserSettings::GetWidth(), 1024u);

  // Loaded now: later changes to the file are not seen.
  WriteSettings("width = 5 height = 5 fullscreen = false");
  EXPECT_EQ(UserSettings::GetWidth(), 1024u);
}

TEST_F(Settings, APrecompiledFileIsReadAsItsTextWouldBe) {
  WriteSettings(Precompile("width = 1024 height = 768 fullscreen = true"));
  const Values values = ReadValues();
  EXPECT_EQ(values.width, 1024u);
  EXPECT_EQ(values.height, 768u);
  EXPECT_TRUE(values.fullScreen);
  EXPECT_TRUE(TestSeam::MessageBoxes().empty());
}

// lua_dump's writer: appends the bytes to a string.
int WriteChunk(lua_State*, const void* bytes, size_t size, void* file) {
  // lua_dump hands over the chunk in pieces, so each is added to the end. The size is passed along
  // because the bytes may contain zeros, and returning 0 tells Lua to go on.
  static_cast<std::string*>(file)->append(static_cast<const char*>(bytes), size);
  return 0;
}

// A precompiled function with no upvalue: it has no environment to set.
std::string FunctionWithoutUpvalues() {
  // The loaded text is itself a function whose upvalue is the environment. Running it leaves the
  // inner function on the stack, which uses no global name and so has no upvalue, and that one is
  // dumped. If a step fails, the result is an empty string.
  lua_State* luaState = luaL_newstate();
  std::string bytes;
  if (luaL_loadstring(luaState, "return function() return 1 end") == LUA_OK &&
      lua_pcall(luaState, 0, 1, 0) == LUA_OK)
    lua_dump(luaState, WriteChunk, &bytes);
  lua_close(luaState);
  return bytes;
}

// What the file cannot cause by itself.
enum class Fault { none, folderInstead, noLuaState, itemsLeftOnStack };

struct Failure {
  const char* name;
  std::string file;
  std::string box;
  Fault fault = Fault::none;
  uint32_t width = 640;  // the default, unless the file was read before the pass failed
};

// Every failure of a pass: its box, and the pass failed, so the next getter runs
// it again and shows the box again. Lua's messages carry the position in the
// "NAME(LINE): error:" form, the name a precompiled chunk's own.
TEST_F(Settings, EachFailureShowsItsBoxAtEveryGetter) {
  // Used for the injected faults too, so that the file itself cannot be what fails there.
  const std::string goodFile = "width = 1024 height = 768 fullscreen = true";
  const std::string chunk = Precompile(goodFile);
  std::string tooBigToCompile = "local t = {";
  // The table has 300000 entries, so memory runs out while the text is still being compiled and
  // the box speaks of loading, not of processing.
  for (int i = 0; i < 300000; ++i) tooBigToCompile += "1,";
  tooBigToCompile += "}";
  // In the damaged chunk, operands from 256 up name constants: 258 and 259 are numbers 2 and 3,
  // "height" and 768. Operand 300 would be constant 44, but the chunk has only six. The 1 GiB
  // string comes from doubling one character 30 times.
  const Failure failures[] = {
      {"no Lua state", goodFile, "Failed to create a new Lua state", Fault::noLuaState},
      {"a folder", "",
       "User settings file settings.ini exists but couldn't be opened or read: cannot read "
       "settings.ini: Is a directory",
       Fault::folderInstead},
      {"syntax", "width = 800\nheight = = 600\n",
       "Syntax error in settings.ini: settings.ini(2): error: unexpected symbol near '='"},
      {"a truncated chunk", chunk.substr(0, chunk.size() - 9),
       "Syntax error in settings.ini: settings.ini: damaged precompiled chunk (truncated)"},
      {"a damaged chunk",
       ReplaceInstruction(chunk, Abc(opSetTabUp, 0, 258, 259), Abc(opSetTabUp, 0, 258, 300)),
       "Syntax error in settings.ini: settings.ini: damaged precompiled chunk (an operand lies "
       "outside its function in the main chunk)"},
      {"too big to compile", tooBigToCompile,
       "Error loading user settings file: not enough memory"},
      {"no environment", FunctionWithoutUpvalues(),
       "Internal error setting the Lua environment for settings.ini... This should never "
       "happen"},
      {"a library call", "width = 800\nprint('hello')\n",
       "Error in settings.ini: settings.ini(2): error: attempt to call global 'print' (a nil "
       "value)"},
      {"a precompiled run-time error", Precompile("local t\nwidth = 800\nheight = t.x\n"),
       "Error in settings.ini: conf.lua(3): error: attempt to index local 't' (a nil value)"},
      {"endless", "width = 800\nwhile true do end",
       "Error in settings.ini: settings.ini(2): error: instruction budget exceeded (1000000 "
       "instructions)"},
      {"a 1 GiB string", "local s = 'x' for i = 1, 30 do s = s .. s end",
       "Error processing user settings file: not enough memory"},
      {"a huge table", "local t = {} for i = 1, 1e9 do t[i] = i end",
       "Error processing user settings file: not enough memory"},
      {"items left on the stack", goodFile,
       "There are still 2 items in the Lua stack when the Lua state is being closed",
       Fault::itemsLeftOnStack, 1024},
  };
  for (const Failure& failure : failures) {
    SCOPED_TRACE(failure.name);
    // An earlier case may have loaded its values, and its boxes would be counted with the new
    // ones.
    UserSettings::ResetForTesting();
    TestSeam::ClearMessageBoxes();
    // The path can be a file or a folder, depending on the case before, and remove_all takes away
    // either.
    std::filesystem::remove_all("settings.ini");
    if (failure.fault == Fault::folderInstead) {
      std::filesystem::create_directory("settings.ini");
    } else {
      WriteSettings(failure.file);
    }
    // Starts from no faults, so that one case's fault does not reach the next. This has to happen
    // before the first getter, which runs the pass.
    TestSupport::luaFaults = TestSupport::LuaFaults();
    TestSupport::luaFaults.refuseState = failure.fault == Fault::noLuaState;
    TestSupport::luaFaults.itemsLeftAfterRun = failure.fault == Fault::itemsLeftOnStack ? 2 : 0;

    EXPECT_EQ(UserSettings::GetWidth(), failure.width);
    // Checked between the two getters, because the next one adds its own box.
    ExpectOnlyBox(failure.box);
    UserSettings::GetHeight();
    std::vector<std::string> texts;
    for (const TestSeam::MessageBoxRecord& box : TestSeam::MessageBoxes())
      texts.push_back(box.text);
    EXPECT_EQ(texts, (std::vector<std::string>{failure.box, failure.box}));
  }
}

}  // namespace
