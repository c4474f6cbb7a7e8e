// The Windows build (build-windows/<arch>/game) under Wine, driven by the same
// automation variables as the Linux build: what a player sees of the window and
// its boxes and exit codes, and its frames against the Linux build's frames of
// the same scripted run on a fixed clock.
#include "tests/Platform/Win32/InstructionCases.h"
#include "tests/support/BytecodeCases.h"
#include "tests/support/FrameDifference.h"
#include "tests/support/GameRun.h"
#include "tests/support/XServer.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <memory>
#include <sstream>

namespace fs = std::filesystem;

namespace {

struct Architecture {
  const char* name;
  const char* loader;  // Wine's loader for programs of this architecture
};

const Architecture architectures[] = {{"x86", "/usr/lib/wine/wine"},
                                      {"x64", "/usr/lib/wine/wine64"}};

const char* const windowTitle = "Ottel's Quillon Game";

std::string GameFolder(const Architecture& architecture) {
  return std::string(WINDOWS_BUILD) + "/" + architecture.name + "/game";
}

// A program of the Windows build's tests: instruction_cases.exe, and the judges, the
// same objects linked to the real d3dx9_43.dll (named *_d3dx9.exe).
fs::path TestProgram(const Architecture& architecture, const std::string& name) {
  return fs::path(WINDOWS_BUILD) / architecture.name / "tests" / name;
}

bool LinksTheRealD3dx(const std::string& program) {
  return program.find("_d3dx9.exe") != std::string::npos;
}

// A folder of its own for one run of the Windows game: links to its executable and
// to each content file (so that a test can take one away), and the settings.
class WineGame {
 public:
  WineGame(const Architecture& architecture, const std::string& settings)
      : architecture(architecture) {
    char pattern[] = "/tmp/quillon-wine-XXXXXX";
    path = mkdtemp(pattern);
    const fs::path game = GameFolder(architecture);
    fs::create_symlink(game / "quillon.exe", fs::path(path) / "quillon.exe");
    fs::create_directory(fs::path(path) / "data");
    for (const fs::directory_entry& file : fs::directory_iterator(game / "data"))
      fs::create_symlink(file.path(), fs::path(path) / "data" / file.path().filename());
    if (!settings.empty()) std::ofstream(File("settings.ini")) << settings;
  }
  ~WineGame() { fs::remove_all(path); }

  std::string File(const std::string& name) const { return path + "/" + name; }

  // Runs quillon.exe, or another program linked into the folder by name.
  GameRun Run(const std::string& display, std::map<std::string, std::string> environment,
              int timeoutSeconds = 180, const std::string& program = "quillon.exe") const {
    environment["WINEPREFIX"] = WINE_PREFIX;
    environment["WINEDEBUG"] = "-all";
    // A box no answer is set for, or a stall, ends the run at once with its line.
    environment.insert({"QUILLON_UNATTENDED", "1"});
    // No Mono or Gecko installers; no sound device, so PlaySoundA fails quietly; no
    // d3dx9_43.dll, which no Windows release has, but for the judges that link it.
    environment["WINEDLLOVERRIDES"] = std::string("mscoree,mshtml=;winealsa.drv,winepulse.drv=") +
                                      (LinksTheRealD3dx(program) ? "" : ";d3dx9_43=d");
    environment["DISPLAY"] = display;
    ChildProcess game = ChildProcess::Start({architecture.loader, program}, environment, path,
                                            File("stderr.txt"), File("stdout.txt"));
    GameRun run;
    run.exitCode = game.Wait(timeoutSeconds);
    game.Kill();
    run.standardError = ReadWholeFile(File("stderr.txt"));
    run.standardOutput = ReadWholeFile(File("stdout.txt"));
    return run;
  }

 private:
  const Architecture& architecture;
  std::string path;
};

class WindowsBuild : public ::testing::TestWithParam<Architecture> {
 protected:
  static void SetUpTestSuite() { server = std::make_unique<XServer>(); }
  // Wine's desktop lives in the prefix's wineserver, on the X server it first
  // met: it goes before this X server does, so that the next case's starts afresh.
  // -k only asks it to go; -w waits until it has, or the next case's game could
  // meet the dying server and be killed with it.
  static void TearDownTestSuite() {
    RunCommand(std::string("WINEPREFIX=") + WINE_PREFIX +
               " /usr/lib/wine/wineserver -k 2>/dev/null; WINEPREFIX=" + WINE_PREFIX +
               " /usr/lib/wine/wineserver -w 2>/dev/null");
    server.reset();
  }

  void SetUp() override {
    ASSERT_FALSE(server->display.empty()) << server->Log();
    if (!fs::exists(GameFolder(GetParam()) + "/quillon.exe")) {
      const char* required = std::getenv("QUILLON_REQUIRE_WINDOWS");
      if (required != nullptr && std::string(required) == "1")
        FAIL() << "no Windows build in " << GameFolder(GetParam());
      GTEST_SKIP() << "no Windows build in " << GameFolder(GetParam());
    }
    // Wine's 32-bit loader is a 32-bit Linux program; some kernels run none.
    if (RunCommand(std::string(GetParam().loader) + " --version 2>&1").rfind("wine-", 0) != 0)
      GTEST_SKIP() << "this machine cannot run " << GetParam().loader;
  }

  GameRun Run(const WineGame& game, const std::map<std::string, std::string>& environment,
              int timeoutSeconds = 180, const std::string& program = "quillon.exe") {
    return game.Run(server->display, environment, timeoutSeconds, program);
  }

  static std::unique_ptr<XServer> server;
};

std::unique_ptr<XServer> WindowsBuild::server;

std::string ArchitectureName(const ::testing::TestParamInfo<Architecture>& info) {
  return info.param.name;
}

// Every line of `text` is `line`, and there is at least one.
::testing::AssertionResult EveryLineIs(const std::string& text, const std::string& line) {
  std::istringstream lines(text);
  std::string each;
  int count = 0;
  while (std::getline(lines, each)) {
    if (each != line) return ::testing::AssertionFailure() << "line \"" << each << "\"";
    ++count;
  }
  if (count == 0) return ::testing::AssertionFailure() << "no line";
  return ::testing::AssertionSuccess();
}

// Before the game starts: every bad value said, then exit code 2.
TEST_P(WindowsBuild, BadValuesAndRecordingEndTheRunWithCodeTwo) {
  WineGame game(GetParam(), "");
  const GameRun run = Run(
      game,
      {{"QUILLON_SCRIPT", "3:jump"}, {"QUILLON_FIXED_STEP", "1/0"}, {"QUILLON_RECORD", "run.rec"}});
  EXPECT_EQ(run.exitCode, 2);
  EXPECT_EQ(run.standardError,
            "automation: QUILLON_SCRIPT: \"3:jump\": unknown action \"jump\" (down, up, key, "
            "mousedown, mouseup, click, char, close)\n"
            "automation: QUILLON_FIXED_STEP: \"1/0\": expected seconds a frame, a decimal number "
            "or a fraction such as 1/60, more than 0 and at most 1\n"
            "automation: QUILLON_RECORD: recording and replaying are not in the Windows build\n");
}

TEST_P(WindowsBuild, TheWindowHasItsTitleAndTheClientAreaOfTheSettings) {
  WineGame game(GetParam(), "width = 800 height = 600 fullscreen = false");
  const GameRun run = Run(game, {{"QUILLON_WINDOW_INFO", "1"},
                                 {"QUILLON_CAPTURE", "2:frame.png"},
                                 {"QUILLON_MAX_FRAMES", "2"}});
  EXPECT_EQ(run.exitCode, 0);
  EXPECT_EQ(run.standardError,
            std::string("window: \"") + windowTitle + "\", client area 800 x 600\n");
  Picture frame;
  ASSERT_TRUE(frame.Load(game.File("frame.png")));
  EXPECT_EQ(frame.width, 800);
  EXPECT_EQ(frame.height, 600);
}

TEST_P(WindowsBuild, EscapeAsksWhetherToQuitAndYesEndsWithCodeOne) {
  for (const auto& [answer, exitCode] : {std::pair{"yes", 1}, std::pair{"no", 0}}) {
    SCOPED_TRACE(answer);
    WineGame game(GetParam(), "");
    const GameRun run = Run(game, {{"QUILLON_SCRIPT", "5:key Escape"},
                                   {"QUILLON_MESSAGEBOX_ANSWER", answer},
                                   {"QUILLON_MAX_FRAMES", "30"}});
    EXPECT_EQ(run.exitCode, exitCode);
    EXPECT_EQ(run.standardError,
              "message box [question] Exit Program?: Are you sure you want to quit?\n");
  }
}

// The close request of frame 10 ends the game before the capture of frame 60,
// which the frame limit would come after.
TEST_P(WindowsBuild, TheCloseButtonEndsTheGameWithCodeZero) {
  WineGame game(GetParam(), "");
  const GameRun run = Run(game, {{"QUILLON_SCRIPT", "10:close"},
                                 {"QUILLON_CAPTURE", "60:too-late.png"},
                                 {"QUILLON_MAX_FRAMES", "60"}});
  EXPECT_EQ(run.exitCode, 0);
  EXPECT_EQ(run.standardError, "");
  EXPECT_FALSE(fs::exists(game.File("too-late.png")));
}

// The settings' failures as the Linux build shows them (tests/UserSettings/'s table, the
// ones a file can cause), at every getter; the game goes on with the defaults.
TEST_P(WindowsBuild, EachSettingsFailureShowsItsBox) {
  struct Failure {
    const char* name;
    std::string file;  // empty: a folder named settings.ini
    std::string box;
  };
  const Failure failures[] = {
      {"syntax", "width = 800\nheight = = 600\n",
       "Syntax error in settings.ini: settings.ini(2): error: unexpected symbol near '='"},
      {"a library call", "width = 800\nprint('hello')\n",
       "Error in settings.ini: settings.ini(2): error: attempt to call global 'print' (a nil "
       "value)"},
      {"endless", "width = 800\nwhile true do end",
       "Error in settings.ini: settings.ini(2): error: instruction budget exceeded (1000000 "
       "instructions)"},
      {"a 1 GiB string", "local s = 'x' for i = 1, 30 do s = s .. s end",
       "Error processing user settings file: not enough memory"},
      // Windows' C library refuses to open a folder, where Linux's opens it and
      // fails to read it ("cannot read settings.ini: Is a directory").
      {"a folder", "",
       "User settings file settings.ini exists but couldn't be opened or read: cannot open "
       "settings.ini: Permission denied"},
  };
  for (const Failure& failure : failures) {
    SCOPED_TRACE(failure.name);
    WineGame game(GetParam(), failure.file);
    if (failure.file.empty()) fs::create_directory(game.File("settings.ini"));
    const GameRun run =
        Run(game, {{"QUILLON_MESSAGEBOX_ANSWER", "ok"}, {"QUILLON_MAX_FRAMES", "2"}});
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_TRUE(
        EveryLineIs(run.standardError, "message box [error] No User Settings: " + failure.box));
  }
}

TEST_P(WindowsBuild, AMissingVertexProgramShowsNoVertexShader) {
  WineGame game(GetParam(), "");
  fs::remove(game.File("data/vertexShader.shd"));
  const GameRun run = Run(game, {{"QUILLON_MESSAGEBOX_ANSWER", "ok"}, {"QUILLON_MAX_FRAMES", "2"}});
  EXPECT_EQ(run.exitCode, 0);
  EXPECT_TRUE(EveryLineIs(
      run.standardError,
      "message box [error] No Vertex Shader: DirectX failed to create the vertex shader"));
}

// As the Linux build's walk: the game ends with the wParam of the last message
// it handled, the second click's button-up (0), before the frame limit.
TEST_P(WindowsBuild, WalkingForwardReachesTheEndTileAndEndsTheGame) {
  WineGame game(GetParam(), "width = 320 height = 240 fullscreen = false");
  const GameRun run = Run(game,
                          {{"QUILLON_SCRIPT", "3:down W;2:click;4:click"},
                           {"QUILLON_FIXED_STEP", "1/60"},
                           {"QUILLON_CAPTURE", "3000:too-late.png"},
                           {"QUILLON_MAX_FRAMES", "3000"}},
                          600);
  EXPECT_EQ(run.exitCode, 0) << run.standardError;
  EXPECT_FALSE(fs::exists(game.File("too-late.png")));
}

// One scripted run on the fixed clock, captured at four moments on both builds, and
// the logo's rectangle at the first (the logo alone cannot be scripted: only the game
// could hide the scene behind it). Both builds draw with GL on the same driver, the
// same geometry, textures and sampler states: only the shader programs differ, the
// same Direct3D 9 programs translated twice (Wine's translation and the stand-in's).
// Their float arithmetic can part in the last bits (a normalisation as rsq times a
// dot product or as normalize, a fused multiply-add or not), which moves a colour
// across the rounding to 8 bits: one level, two where a power or a blend over the
// logo amplifies it. A wrong pixel centre, filter, mip level or tie rule shows as
// more: before the shift was exactly half a pixel, the logo's edges were 2 to 6
// levels off and the floor's sloping edges whole pixels.
TEST_P(WindowsBuild, FramesAgreeWithTheLinuxBuildsFramesOfTheSameRun) {
  struct Moment {
    const char* name;
    int frame;
    int left = 0, top = 0, width = 0, height = 0;  // a width of 0: the whole frame
  };
  // The logo's rectangle at the default 640 x 480: its 256 x 256 texture at half size.
  const Moment moments[] = {{"standing", 60},
                            {"the logo", 60, 0, 0, 128, 128},
                            {"after a click switched the tiles", 70},
                            {"after tilting the light", 131},
                            {"after walking", 210}};
  constexpr int kLargest = 2;        // levels of 255
  constexpr double kMaxMean = 0.01;  // levels of 255, over the whole frame
  std::map<std::string, std::string> environment = {
      {"QUILLON_SCRIPT", "61:click;71:down L;131:up L;140:down W;200:up W"},
      {"QUILLON_FIXED_STEP", "1/60"},
      {"QUILLON_MAX_FRAMES", "210"}};
  const int frames[] = {60, 70, 131, 210};
  std::string captures;
  for (int frame : frames)
    captures += (captures.empty() ? "" : ",") + std::to_string(frame) + ":" +
                std::to_string(frame) + ".png";
  environment["QUILLON_CAPTURE"] = captures;

  WineGame windows(GetParam(), "");
  const GameRun windowsRun = Run(windows, environment);
  ASSERT_EQ(windowsRun.exitCode, 0) << windowsRun.standardError;
  GameDirectory linux("");
  environment["QUILLON_CAPTURE"].clear();
  for (int frame : frames)
    environment["QUILLON_CAPTURE"] += (frame == frames[0] ? "" : ",") + std::to_string(frame) +
                                      ":" + linux.File(std::to_string(frame) + ".png");
  const GameRun linuxRun = linux.Run(environment);
  ASSERT_EQ(linuxRun.exitCode, 0) << linuxRun.standardError;

  for (const Moment& moment : moments) {
    const std::string name = std::to_string(moment.frame) + ".png";
    Picture windowsFrame, linuxFrame;
    ASSERT_TRUE(windowsFrame.Load(windows.File(name))) << moment.name;
    ASSERT_TRUE(linuxFrame.Load(linux.File(name))) << moment.name;
    const FrameDifference difference = moment.width == 0
                                           ? Compare(windowsFrame, linuxFrame)
                                           : Compare(windowsFrame, linuxFrame, moment.left,
                                                     moment.top, moment.width, moment.height);
    std::cout << GetParam().name << ", " << moment.name << " (frame " << moment.frame
              << "): " << Describe(difference) << std::endl;
    RecordProperty(moment.name, Describe(difference));
    ASSERT_TRUE(difference.sameSize) << moment.name;
    EXPECT_LE(difference.largest, kLargest) << moment.name;
    EXPECT_LE(difference.meanAbsolute, kMaxMean) << moment.name;
  }
}

// The same scripted run by quillon.exe, with the project's own D3DX (d3dx9_43.dll
// disabled), and by the judge, the same game objects linked to the real d3dx9_43.dll:
// the same device draws both, so only the constant tables' writes and the textures'
// texels could tell them apart.
TEST_P(WindowsBuild, OwnD3dxFramesAgreeWithTheRealD3dxsFrames) {
  const fs::path judge = TestProgram(GetParam(), "quillon_d3dx9.exe");
  ASSERT_TRUE(fs::exists(judge)) << judge;
  std::map<std::string, std::string> environment = {
      {"QUILLON_SCRIPT", "61:click;71:down L;131:up L;140:down W;200:up W"},
      {"QUILLON_FIXED_STEP", "1/60"},
      {"QUILLON_CAPTURE", "60:60.png,131:131.png,210:210.png"},
      {"QUILLON_MAX_FRAMES", "210"}};
  WineGame own(GetParam(), ""), real(GetParam(), "");
  fs::create_symlink(judge, real.File("quillon_d3dx9.exe"));
  const GameRun ownRun = Run(own, environment);
  ASSERT_EQ(ownRun.exitCode, 0) << ownRun.standardError;
  const GameRun realRun = Run(real, environment, 180, "quillon_d3dx9.exe");
  ASSERT_EQ(realRun.exitCode, 0) << realRun.standardError;
  for (const char* name : {"60.png", "131.png", "210.png"}) {
    Picture ownFrame, realFrame;
    ASSERT_TRUE(ownFrame.Load(own.File(name))) << name;
    ASSERT_TRUE(realFrame.Load(real.File(name))) << name;
    const FrameDifference difference = Compare(ownFrame, realFrame);
    std::cout << GetParam().name << ", own D3DX against the real one, " << name << ": "
              << Describe(difference) << std::endl;
    RecordProperty(name, Describe(difference));
    ASSERT_TRUE(difference.sameSize) << name;
    EXPECT_LE(difference.largest, 2) << name;
    EXPECT_LE(difference.meanAbsolute, 0.01) << name;
  }
}

// The small programs of tests/support/BytecodeCases.h, one per instruction family,
// each drawn into its own tile by the same source built against the stand-in and
// against the real API (InstructionCases.cpp). Their values are exact in
// binary or nearly so, and each is a few operations: two float translations round
// them to the same 8-bit level or, where a result lies on a rounding boundary (a
// quarter of 255), one level apart. The tiles' edges lie on pixel centres, so they
// check Direct3D's rule for those too.
// Drawn twice under Wine: with the project's own D3DX and with the real one.
TEST_P(WindowsBuild, EachInstructionFamilyDrawsWhatTheRealApiDraws) {
  const std::map<std::string, std::string> environment = {{"QUILLON_CAPTURE", "1:cases.png"},
                                                          {"QUILLON_MESSAGEBOX_ANSWER", "ok"}};
  GameDirectory linux("");
  std::map<std::string, std::string> headless = environment;
  headless["SDL_VIDEODRIVER"] = "offscreen";
  ChildProcess native =
      ChildProcess::Start({INSTRUCTION_CASES}, headless, linux.Path(), linux.File("stderr.txt"));
  const int nativeExit = native.Wait(120);
  native.Kill();
  EXPECT_EQ(nativeExit, 0) << ReadWholeFile(linux.File("stderr.txt"));

  Picture linuxFrame;
  ASSERT_TRUE(linuxFrame.Load(linux.File("cases.png")));
  std::vector<std::string> names;
  for (const BytecodeCases::DrawCase& c : BytecodeCases::DrawCases()) names.push_back(c.family);
  using namespace InstructionCases;
  for (const SamplerCase& sampler : kSamplerCases) names.push_back(sampler.name);
  for (const RenderStateCase& state : kRenderStateCases) names.push_back(state.name);
  for (const char* name : {"instruction_cases.exe", "instruction_cases_d3dx9.exe"}) {
    SCOPED_TRACE(name);
    const fs::path program = TestProgram(GetParam(), name);
    ASSERT_TRUE(fs::exists(program)) << program;
    WineGame windows(GetParam(), "");
    fs::create_symlink(program, windows.File(name));
    const GameRun windowsRun = Run(windows, environment, 180, name);
    EXPECT_EQ(windowsRun.exitCode, 0) << windowsRun.standardError;
    Picture windowsFrame;
    ASSERT_TRUE(windowsFrame.Load(windows.File("cases.png")));
    ASSERT_EQ(windowsFrame.width, kFrameWidth);
    ASSERT_EQ(windowsFrame.height, FrameHeight(int(names.size())));
    for (size_t index = 0; index < names.size(); ++index) {
      const FrameDifference difference = Compare(windowsFrame, linuxFrame, TileLeft(int(index)),
                                                 TileTop(int(index)), kTile, kTile);
      EXPECT_TRUE(difference.sameSize);
      EXPECT_LE(difference.largest, 1) << names[index] << ": " << Describe(difference);
    }
  }
}

// The facts where the stand-in's answer is not the real API's under Wine, each with the
// stand-in's answer and why. Three kinds: where Wine departs from the real API's
// documentation (the documentation holds); the stand-in's deliberate refusals of what the
// real API leaves undefined (Platform/Direct3D9/README.md lists them); and what is not built
// yet. The test fails on any other difference, and on a listed fact that now agrees.
struct KnownDifference {
  const char* fact;
  const char* standIn;
  const char* cause;
};

// D3DX's constant tables (Platform/D3DX/).
constexpr const char* kPastTheBlock =
    "Wine departs from the documentation: a table's offsets count from its start, so past a "
    "comment block shorter than the table they reach the program's next tokens, which the "
    "stand-in reads (a type or default there that is no valid one, or that runs past the "
    "program, is refused); Wine reads past its copy of the block, bytes the program never held";
constexpr const char* kStructArrays =
    "Wine departs from the documentation: the values of an array of structs fill its elements "
    "in order; Wine writes the second element's over the first's";

const KnownDifference kKnownDifferences[] = {
    {"Clear: the stencil, with no stencil buffer",
     "D3DERR_INVALIDCALL, at (10, 10) 64 64 64, at (30, 30) 64 64 64, at (50, 50) 64 64 64, at "
     "(2, 60) 64 64 64",
     "Wine departs from the documentation: Clear fails when asked to clear a stencil buffer the "
     "depth buffer's format lacks; Wine clears the rest"},
    {"vertex input: the position's stream without a buffer", "D3DERR_INVALIDCALL, 64 64 64",
     "deliberate: a draw whose program reads a stream with no vertex buffer is refused"},
    {"CreateVertexShader: vs_3_0 writing no position", "D3DERR_INVALIDCALL",
     "deliberate: a vertex program that writes no position is refused (where it draws is "
     "undefined)"},
    {"CreateVertexBuffer: length 0", "D3DERR_INVALIDCALL",
     "Wine departs from the documentation, which gives D3DERR_INVALIDCALL for a call's faults "
     "(Wine: E_INVALIDARG)"},
    {"CreateIndexBuffer: a format that is no index format", "D3DERR_INVALIDCALL",
     "Wine departs from the documentation: the format is D3DFMT_INDEX16 or D3DFMT_INDEX32"},
    {"SetTexture: stage 16", "D3DERR_INVALIDCALL",
     "deliberate: a sampler stage past the 16 is refused (Wine ignores it)"},
    {"VertexBuffer::Unlock: not locked", "D3DERR_INVALIDCALL",
     "deliberate: unlocking a buffer that is not locked is refused (Wine lets it pass)"},
    {"DrawPrimitive: an unknown primitive type", "D3DERR_INVALIDCALL",
     "deliberate: an unknown primitive type is refused (Wine draws nothing and says D3D_OK)"},
    {"D3DXGetShaderConstantTable: a creator past the comment block",
     "D3D_OK, 14 constants, creator of 1 bytes, the first constant lights, class 1, a default",
     kPastTheBlock},
    {"D3DXGetShaderConstantTable: a constant's name past the comment block",
     "D3D_OK, 14 constants, creator of 17 bytes, the first constant \x01, class 1, a default",
     kPastTheBlock},
    {"D3DXGetShaderConstantTable: a constant's type past the comment block", "D3DXERR_INVALIDDATA",
     kPastTheBlock},
    {"D3DXGetShaderConstantTable: a constant's default past the comment block",
     "D3DXERR_INVALIDDATA", kPastTheBlock},
    {"D3DXCreateTextureFromFileA: the texels of a volume DDS, A8R8G8B8 4 x 4 x 2 with its mip "
     "levels",
     "D3D_OK, level 0 11 48 85 122, level 1 125 98 135 108, level 2 129 134 123 128",
     "Wine departs from the documentation: the levels D3DX makes of the volume's first slice "
     "are box-filtered (D3DX_DEFAULT is D3DX_FILTER_BOX for the mip filter); Wine's begin with "
     "the top level's first texel, as a point filter's"},
    {"SetFloatArray: 16 floats on an array of two structs",
     "D3D_OK, 0.5 1.5 2.5 3.5 4.5 5.5 6.5 7.5 8.5 9.5 10.5 11.5 12.5 13.5 14.5 15.5",
     kStructArrays},
    {"SetMatrix: an array of two structs", "D3D_OK, 1 2 3 4 5 6 7 8 9 10 11 12 13 14 15 16",
     kStructArrays},
};

// conformance.txt's facts in order, "name: result" each.
std::vector<std::pair<std::string, std::string>> ReadFacts(const std::string& path) {
  std::vector<std::pair<std::string, std::string>> facts;
  std::istringstream lines(ReadWholeFile(path));
  for (std::string line; std::getline(lines, line);) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    const size_t colon = line.rfind(": ");
    if (colon != std::string::npos)
      facts.emplace_back(line.substr(0, colon), line.substr(colon + 2));
  }
  return facts;
}

// The conformance table (Conformance.cpp), built against the stand-in and against
// the real API: every fact the same, but the listed ones, which are printed at the end.
TEST_P(WindowsBuild, TheConformanceTableAgreesWithTheRealApi) {
  const fs::path program =
      fs::path(WINDOWS_BUILD) / GetParam().name / "tests" / "conformance_d3dx9.exe";
  ASSERT_TRUE(fs::exists(program)) << program;
  WineGame windows(GetParam(), "");
  fs::create_symlink(program, windows.File("conformance_d3dx9.exe"));
  // The program shows no box and presents no frame: nothing for the automation to watch.
  const GameRun windowsRun =
      Run(windows, {{"QUILLON_UNATTENDED", ""}}, 180, "conformance_d3dx9.exe");
  ASSERT_EQ(windowsRun.exitCode, 0) << windowsRun.standardError;

  GameDirectory linux("");
  ChildProcess native = ChildProcess::Start({CONFORMANCE}, {{"SDL_VIDEODRIVER", "offscreen"}},
                                            linux.Path(), linux.File("stderr.txt"));
  ASSERT_EQ(native.Wait(120), 0) << ReadWholeFile(linux.File("stderr.txt"));
  native.Kill();

  const auto real = ReadFacts(windows.File("conformance.txt"));
  const auto standIn = ReadFacts(linux.File("conformance.txt"));
  ASSERT_FALSE(real.empty());
  ASSERT_EQ(real.size(), standIn.size()) << "the two programs wrote different facts";
  std::map<std::string, const KnownDifference*> known;
  for (const KnownDifference& difference : kKnownDifferences) known[difference.fact] = &difference;
  int agreeing = 0;
  std::ostringstream listed;
  for (size_t i = 0; i < real.size(); ++i) {
    const std::string& name = real[i].first;
    ASSERT_EQ(standIn[i].first, name);
    const auto found = known.find(name);
    if (real[i].second == standIn[i].second) {
      ++agreeing;
      EXPECT_TRUE(found == known.end()) << name << ": listed as differing, but agrees";
      continue;
    }
    if (found == known.end()) {
      ADD_FAILURE() << name << ": the real API \"" << real[i].second << "\", the stand-in \""
                    << standIn[i].second << "\"";
      continue;
    }
    EXPECT_EQ(standIn[i].second, found->second->standIn) << name;
    listed << "  " << name << ": Wine \"" << real[i].second << "\", the stand-in \""
           << standIn[i].second << "\"\n    " << found->second->cause << "\n";
  }
  // Also for the test command's last lines (scripts/run-tests.sh), where a passed test's
  // output does not show.
  const std::string report = std::string(GetParam().name) + ": " + std::to_string(real.size()) +
                             " facts, " + std::to_string(agreeing) +
                             " as under Wine; the listed differences:\n" + listed.str();
  std::cout << report << std::flush;
  std::ofstream(std::string(CONFORMANCE_REPORT) + "-" + GetParam().name + ".txt") << report;
  RecordProperty("agreeing facts", std::to_string(agreeing) + " of " + std::to_string(real.size()));
}

INSTANTIATE_TEST_SUITE_P(Wine, WindowsBuild, ::testing::ValuesIn(architectures), ArchitectureName);

}  // namespace
