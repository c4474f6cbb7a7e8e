// Material files: what the loader writes on standard error for each wrong file,
// what it takes from a good one, and the order in which a material's programs
// and load-time constants reach the device.
#include "tests/support/AssetFixture.h"

#include "Graphics/DirectionalLight.h"
#include "Graphics/Material.h"
#include "tests/support/LuaFaults.h"
#include "tests/support/PrecompiledChunk.h"

#include <gmock/gmock.h>

#include <string>

namespace AssetTest {
namespace {

// With the GL checks built in, the layer also writes each call it refuses on
// standard error; those lines are the layer's, not the game's.
std::string WithoutLayerRefusals(const std::string& text) {
  std::string kept;
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find('\n', start);
    // The line break belongs to its line, and a last line without one ends at the end of the text:
    // "a\nb" is cut into "a\n" and "b".
    end = end == std::string::npos ? text.size() : end + 1;
    // 18 is the length of the prefix, its final space included. A line shorter than that compares
    // unequal and is kept.
    if (text.compare(start, 18, "Direct3D: refused ") != 0) kept.append(text, start, end - start);
    start = end;
  }
  return kept;
}

using ::testing::ElementsAre;
using ::testing::ElementsAreArray;

// Carries its own key, "shaders = ", unlike the other parts of MaterialText, which are values
// only. A case can therefore replace the whole section.
const char* const goodShaders =
    "shaders = { vertexShader = 'data/vertexShader.shd', fragmentShader = "
    "'data/fragmentShader.shd' }";

std::string MaterialText(const std::string& texture, const std::string& normal,
                         const std::string& colorModifier,
                         const std::string& shaders = goodShaders) {
  // The arguments are pasted in as Lua source, so a caller supplies braces and quotes itself and
  // can just as well pass something that is not a table, such as "'red'".
  return "return { texture = " + texture + ", normal = " + normal + ", " + shaders +
         ", constants = { g_colorModifier = " + colorModifier + " } }";
}

// Offers two ways in: LoadFile runs only the file reader and returns its result and messages,
// while the cases that call Material::Load directly also go through the programs and the load-time
// constants.
class MaterialFile : public DeviceFixture {
 protected:
  void SetUp() override {
    DeviceFixture::SetUp();
    WorkingDirectory::LinkBuiltData();
  }

  // Runs the loader on `text` written as "test.material", keeping what it wrote
  // on standard error.
  bool LoadFile(Graphics::Material& material, const std::string& text, std::string& errors,
                const char* path = "test.material") {
    // Empty text writes nothing, which leaves the path as the case prepared it: missing, or a
    // folder.
    if (!text.empty()) WriteFile(path, text);
    ::testing::internal::CaptureStderr();
    // The capture encloses just this call, so whatever writing the file might print is not taken
    // for a message of the loader.
    const bool read = material.LoadMaterialFile(path, window, device);
    errors = ::testing::internal::GetCapturedStderr();
    return read;
  }

  // Passed to Material::Load, which writes its colour into the fragment program; LoadFile does not
  // use it.
  Graphics::DirectionalLight light;
};

// What the text alone cannot cause.
enum class Fault { none, folderInstead, noLuaState };

struct RefusedFile {
  const char* name;
  std::string text;  // empty: no file
  const char* errors;
  // Defaults to none, so only the cases that need more than a text have to name a fault.
  Fault fault = Fault::none;
};

TEST_F(MaterialFile, WrongFilesAreRefusedWithTheirMessageOnStandardError) {
  // Messages that start with the file name or come from Lua have no line break at the end, while
  // the others do. The comparison is exact, so each break counts.
  const RefusedFile cases[] = {
      {"no return", "local unused = 1",
       "Asset files must return a single table (instead of 0 values)\n"},
      {"two values", "return {}, 1",
       "Asset files must return a single table (instead of 2 values)\n"},
      {"nil", "return nil", "Asset files must return a table (instead of a nil)\n"},
      {"a string", "return 'table'", "Asset files must return a table (instead of a string)\n"},
      {"library call", "return { texture = { tostring(1) } }",
       "test.material(1): error: attempt to call global 'tostring' (a nil value)"},
      {"syntax", "return {\n texture = ", "test.material(2): error: unexpected symbol near <eof>"},
      {"missing file", "", "cannot open test.material: No such file or directory"},
      {"a folder", "", "cannot read test.material: Is a directory", Fault::folderInstead},
      {"no Lua state", MaterialText("{ 'data/logo.dds' }", "{}", "{ 1, 1, 1 }"),
       "Failed to create a new Lua state\n", Fault::noLuaState},
  };
  for (const RefusedFile& c : cases) {
    SCOPED_TRACE(c.name);
    // Needed for the cases without text: the file of the syntax case would otherwise still be
    // there when "missing file" runs. It removes a folder as well as a file.
    fs::remove_all("test.material");
    if (c.fault == Fault::folderInstead) fs::create_directory("test.material");
    Graphics::Material material;
    std::string errors;
    // This flag is program-wide and is lowered right after the load. The check between is an
    // EXPECT, which does not leave the test, so the flag cannot stay raised for later cases.
    TestSupport::luaFaults.refuseState = c.fault == Fault::noLuaState;
    EXPECT_FALSE(LoadFile(material, c.text, errors));
    TestSupport::luaFaults.refuseState = false;
    EXPECT_EQ(errors, c.errors);
    // Window and device are stored even when the file is refused, because Load goes on to create
    // the programs with them.
    EXPECT_EQ(material.window, window);
    EXPECT_EQ(material.device, device);
    EXPECT_TRUE(material.textures.empty());
  }
  // A refused file is reported on standard error alone; only an unusable colour modifier also
  // raises a box.
  EXPECT_TRUE(TestSeam::MessageBoxes().empty());
}

// Files that run away or that are damaged stop where the budget or the check
// says, with Lua's words on standard error, and nothing is read from them.
TEST_F(MaterialFile, EndlessHungryOrDamagedFilesAreRefusedWithTheirMessage) {
  // One valid precompiled material, from which two of the cases below make their damaged versions.
  const std::string chunk = Precompile(MaterialText("{ 'data/logo.dds' }", "{}", "{ 1, 1, 1 }"));
  // Doubling a one-byte string 30 times would give 2^30 bytes in few instructions, so memory runs
  // out there long before the instruction budget; the endless loop allocates nothing and meets the
  // budget instead. "Cut short" keeps the first third of the chunk. "A list into a string" swaps
  // the instruction that makes a table for one that loads a constant into the same register, so
  // the list stored next has no table to go into. The last case shows that a precompiled file is
  // named by the chunk name inside it, not by its path.
  const RefusedFile cases[] = {
      {"endless", "return {}, (function() while true do end end)()",
       "test.material(1): error: instruction budget exceeded (1000000 instructions)"},
      {"a 1 GiB string", "local s = 'x' for i = 1, 30 do s = s .. s end return { s }",
       "not enough memory"},
      {"a huge table", "local t = {} for i = 1, 1e9 do t[i] = {} end return t",
       "not enough memory"},
      {"cut short", chunk.substr(0, chunk.size() / 3),
       "test.material: damaged precompiled chunk (truncated)"},
      {"a list into a string",
       ReplaceInstruction(chunk, Abc(opNewTable, 1, 1, 0), ABx(opLoadK, 1, 1)),
       "test.material: damaged precompiled chunk (a list is stored into a register that may not "
       "hold a table in the main chunk)"},
      {"precompiled, failing", Precompile("local t\nreturn t.texture\n", "brick.lua"),
       "brick.lua(2): error: attempt to index local 't' (a nil value)"},
  };
  for (const RefusedFile& c : cases) {
    SCOPED_TRACE(c.name);
    Graphics::Material material;
    std::string errors;
    // No clean-up is needed between these rounds: each case has a text, which replaces the file of
    // the one before.
    EXPECT_FALSE(LoadFile(material, c.text, errors));
    EXPECT_EQ(errors, c.errors);
    EXPECT_TRUE(material.textures.empty());
  }
}

TEST_F(MaterialFile, APrecompiledFileIsReadAsItsTextWouldBe) {
  TestSeam::RecordDeviceCalls(true);
  Graphics::Material material;
  std::string errors;
  EXPECT_TRUE(LoadFile(material,
                       Precompile(MaterialText("{ 'data/logo.dds', 'data/redBrick.dds' }",
                                               "{ 'data/logo.dds' }", "{ 1, 0.5, 0.25 }"),
                                  "brick.lua", true),
                       errors));
  EXPECT_EQ(errors, "");
  // The textures come first and the normal map last. logo.dds is asked for twice, so a path
  // already loaded is not looked up again but passed to the device anew.
  EXPECT_THAT(CallsNamed("D3DXCreateTextureFromFileA"),
              ElementsAre("D3DXCreateTextureFromFileA(device, data/logo.dds)",
                          "D3DXCreateTextureFromFileA(device, data/redBrick.dds)",
                          "D3DXCreateTextureFromFileA(device, data/logo.dds)"));
  EXPECT_EQ(material.fragmentShaderPath, "data/fragmentShader.shd");
  // Exact comparison works because 1, 0.5 and 0.25 have exact binary forms.
  EXPECT_THAT(material.colorModifier, ElementsAre(1, 0.5f, 0.25f));
}

TEST_F(MaterialFile, ASectionThatIsNotATableStopsTheReadingThere) {
  struct Case {
    const char* text;
    const char* errors;
    size_t texturesRead;
    bool normalRead;
    bool pathsRead;
  };
  // The sections are read in the order texture, normal, shaders, constants, whatever their order
  // in the file. Each case breaks the next one, and the last three fields tell how far the reading
  // came. In the first case normal is valid but is not read, since the missing texture section
  // stops everything; in the second the one texture already loaded is kept.
  const Case cases[] = {
      {"return { normal = { 'data/logo.dds' }, shaders = {}, constants = {} }",
       "The value at \"texture\" must be a table (instead of a nil)\n", 0, false, false},
      {"return { texture = { 'data/logo.dds' }, normal = 'data/logo.dds', constants = {} }",
       "The value at \"normal\" must be a table (instead of a string)\n", 1, false, false},
      {"return { texture = {}, normal = {}, shaders = true }",
       "The value at \"shaders\" must be a table (instead of a boolean)\n", 0, false, false},
      {"return { texture = {}, normal = {}, shaders = { vertexShader = 'v' }, constants = 3 }",
       "The value at \"constants\" must be a table (instead of a number)\n", 0, false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    Graphics::Material material;
    std::string errors;
    EXPECT_FALSE(LoadFile(material, c.text, errors));
    EXPECT_EQ(errors, c.errors);
    EXPECT_EQ(material.textures.size(), c.texturesRead);
    EXPECT_EQ(material.normalTexture != nullptr, c.normalRead);
    // The path 'v' names no real shader, which does not matter here: the reader only stores it,
    // and programs are made later by Load.
    EXPECT_EQ(!material.vertexShaderPath.empty(), c.pathsRead);
  }
  // The constants were never reached: no warning about the colour modifier.
  EXPECT_TRUE(TestSeam::MessageBoxes().empty());
}

struct GoodFile {
  const char* name;
  std::string text;
  std::vector<std::string> texturesLoaded;  // in the order they were asked for
  bool hasColorTexture;
  bool hasNormalMap;
  float colorModifier[3];
};

TEST_F(MaterialFile, ReadsTexturesNormalMapPathsAndColourModifier) {
  // Gives the Lua number 7 a real file to name: the loader turns it into the path "7", and this
  // link leads to a texture.
  fs::create_symlink(builtData + "/logo.dds", "7");
  // Entries that are neither strings nor numbers are passed over without a message, so { {},
  // 'data/logo.dds' } yields one texture and { {}, true } none. For the colour, the string '0.5'
  // counts as the number 0.5 and a fourth entry is ignored. A first component of -1 is the mark
  // for "use the default", and writing it in the file is accepted without a warning.
  const GoodFile cases[] = {
      {"two textures",
       MaterialText("{ 'data/logo.dds', 'data/redBrick.dds' }", "{ 'data/logo.dds' }",
                    "{ 1, 0.5, 0.25 }"),
       {"data/logo.dds", "data/redBrick.dds", "data/logo.dds"},
       true,
       true,
       {1, 0.5f, 0.25f}},
      {"a number names a file",
       MaterialText("{ 7 }", "{}", "{ 1, 1, 1 }"),
       {"7"},
       true,
       false,
       {1, 1, 1}},
      {"a table entry is skipped",
       MaterialText("{ {}, 'data/logo.dds' }", "{ {} }", "{ 1, 1, 1 }"),
       {"data/logo.dds"},
       true,
       false,
       {1, 1, 1}},
      {"no usable texture",
       MaterialText("{ {}, true }", "{}", "{ 1, 1, 1 }"),
       {},
       false,
       false,
       {1, 1, 1}},
      {"a numeric string",
       MaterialText("{}", "{}", "{ '0.5', 1, 1, 'ignored' }"),
       {},
       false,
       false,
       {0.5f, 1, 1}},
      {"the default mark", MaterialText("{}", "{}", "{ -1, 1, 1 }"), {}, false, false, {-1, 1, 1}},
  };
  for (const GoodFile& c : cases) {
    SCOPED_TRACE(c.name);
    // The list of loads is compared as a whole, so calls recorded in the previous round have to go
    // first.
    TestSeam::Reset();
    TestSeam::RecordDeviceCalls(true);
    Graphics::Material material;
    std::string errors;
    EXPECT_TRUE(LoadFile(material, c.text, errors));
    EXPECT_EQ(errors, "");
    std::vector<std::string> expectedLoads;
    for (const std::string& path : c.texturesLoaded)
      expectedLoads.push_back("D3DXCreateTextureFromFileA(device, " + path + ")");
    EXPECT_THAT(CallsNamed("D3DXCreateTextureFromFileA"), ElementsAreArray(expectedLoads));
    EXPECT_EQ(material.colorTexture != nullptr, c.hasColorTexture);
    // The guard keeps front() away from an empty list. The colour texture is the first one loaded,
    // not a separate copy.
    if (c.hasColorTexture) {
      EXPECT_EQ(material.colorTexture, material.textures.front());
    }
    EXPECT_EQ(material.normalTexture != nullptr, c.hasNormalMap);
    EXPECT_EQ(material.vertexShaderPath, "data/vertexShader.shd");
    EXPECT_EQ(material.fragmentShaderPath, "data/fragmentShader.shd");
    EXPECT_THAT(material.colorModifier,
                ElementsAre(c.colorModifier[0], c.colorModifier[1], c.colorModifier[2]));
    // Stays false even for the material with two textures: loading a second one does not switch it
    // on.
    EXPECT_FALSE(material.useSecondTexture);
    EXPECT_TRUE(TestSeam::MessageBoxes().empty());
  }
}

TEST_F(MaterialFile, AnIncompleteColourModifierWarnsAndMarksTheDefault) {
  // Three ways to be incomplete: too few values, a middle value that is no number, and no table at
  // all. Unlike a constants section that is not a table, the last one gives the warning and not a
  // "must be a table" message.
  const char* const modifiers[] = {"{ 0.25, 0.5 }", "{ 0.25, 'x', 1 }", "'red'"};
  for (const char* modifier : modifiers) {
    SCOPED_TRACE(modifier);
    TestSeam::ClearMessageBoxes();
    Graphics::Material material;
    std::string errors;
    // The result is false although the rest of the file was good, so false does not mean that
    // nothing was read.
    EXPECT_FALSE(LoadFile(material, MaterialText("{}", "{}", modifier), errors));
    // The box is also written on standard error, with its kind and caption in front of the text.
    EXPECT_EQ(errors,
              "message box [warning] No ColorModifier: g_colorModifier does not exist. Using "
              "default values.\n");
    ExpectBoxes({{"g_colorModifier does not exist. Using default values.", "No ColorModifier"}},
                MB_OK | MB_ICONWARNING);
    // Only the first component carries the mark, so the other two are left unchecked.
    EXPECT_EQ(material.colorModifier[0], -1.0f);
  }
}

// The calls of one material load that matter for its order: the programs, the
// constant writes and the values that reach the fragment registers.
std::vector<std::string> LoadOrder() {
  std::vector<std::string> order;
  // Stripping the numbers makes every constant table read "ct#", so the order can be compared
  // without knowing the handles a run gives out.
  for (const std::string& line : WithoutNumbers(CallsStartingWith(
           {"CreatePixelShader", "CreateVertexShader", "SetDefaults", "SetFloatArray"})))
    order.push_back(line);
  return order;
}

// The values written into fragment registers after both programs exist.
std::vector<std::string> FragmentValuesAfterCreation() {
  std::vector<std::string> values;
  // The vertex program is made second, so its creation means both exist. Values that SetDefaults
  // writes for the fragment program come before that point and are left out.
  bool created = false;
  for (const std::string& line : TestSeam::DeviceCalls()) {
    if (line.rfind("CreateVertexShader", 0) == 0) created = true;
    // Keeps the part from the opening to the closing brace, both included, as in "{1, 0.5, 0.25,
    // 0}". A match at position 0 means the line starts with that name.
    if (created && line.rfind("SetPixelShaderConstantF", 0) == 0)
      values.push_back(line.substr(line.find('{'), line.rfind('}') - line.find('{') + 1));
  }
  return values;
}

TEST_F(MaterialFile, LoadMakesTheFragmentProgramFirstThenWritesModifierAmbientAndLightColour) {
  WriteFile("test.material",
            MaterialText("{ 'data/logo.dds' }", "{ 'data/logo.dds' }", "{ 1, 0.5, 0.25 }"));
  // Has to be set before Load, which writes the colour into the program while loading.
  light.color = D3DXVECTOR3(0.75f, 0.5f, 0.125f);
  TestSeam::RecordDeviceCalls(true);
  Graphics::Material material;
  material.Load("test.material", &light);

  EXPECT_THAT(LoadOrder(),
              ElementsAre("CreatePixelShader(code)", "SetDefaults(ct#)", "CreateVertexShader(code)",
                          "SetFloatArray(ct#, g_colorModifier, 3)",
                          "SetFloatArray(ct#, g_light_ambient, 3)",
                          "SetFloatArray(ct#, g_light_directional_color, 3)"));
  // Each constant has three floats but a register has four, so the last place is filled with 0.
  EXPECT_THAT(FragmentValuesAfterCreation(),
              ElementsAre("{1, 0.5, 0.25, 0}", "{0.2, 0.2, 0.2, 0}", "{0.75, 0.5, 0.125, 0}"));
  EXPECT_NE(material.vertexShader, nullptr);
  EXPECT_NE(material.fragmentShader, nullptr);
  EXPECT_NE(material.worldToViewHandle, nullptr);
  EXPECT_NE(material.viewToScreenHandle, nullptr);
  EXPECT_NE(material.modelToWorldHandle, nullptr);
  EXPECT_NE(material.lightDirectionHandle, nullptr);
  EXPECT_TRUE(TestSeam::MessageBoxes().empty());
}

TEST_F(MaterialFile, ADefaultColourModifierIsRestoredFromTheProgram) {
  struct Case {
    const char* modifier;
    bool warned;
  };
  // The mark is reached in two ways: { 1, 0.5 } is incomplete, so the reader sets -1 and warns,
  // while { -1, 1, 1 } brings the mark itself and stays silent. Both must lead to the same calls.
  for (const Case& c : {Case{"{ 1, 0.5 }", true}, Case{"{ -1, 1, 1 }", false}}) {
    SCOPED_TRACE(c.modifier);
    TestSeam::Reset();
    WriteFile("test.material", MaterialText("{}", "{}", c.modifier));
    TestSeam::RecordDeviceCalls(true);
    Graphics::Material material;
    material.Load("test.material", &light);
    // The second SetDefaults stands where g_colorModifier would have been written. It resets the
    // whole table, so ambient and light colour must be written after it or they would be lost.
    EXPECT_THAT(LoadOrder(), ElementsAre("CreatePixelShader(code)", "SetDefaults(ct#)",
                                         "CreateVertexShader(code)", "SetDefaults(ct#)",
                                         "SetFloatArray(ct#, g_light_ambient, 3)",
                                         "SetFloatArray(ct#, g_light_directional_color, 3)"));
    EXPECT_EQ(TestSeam::MessageBoxes().size(), c.warned ? 1u : 0u);
  }
}

TEST_F(MaterialFile, WithoutShaderPathsBothProgramsFailFragmentFirstAndLoadingGoesOn) {
  // An empty shaders table is still a table, so the file is accepted and both paths stay empty;
  // the failures come from making the programs.
  WriteFile("test.material",
            MaterialText("{ 'data/logo.dds' }", "{}", "{ 1, 1, 1 }", "shaders = {}"));
  TestSeam::RecordDeviceCalls(true);
  Graphics::Material material;
  material.Load("test.material", &light);
  // The boxes follow the order of creation, fragment before vertex, and the first failure does not
  // keep the second program from being tried.
  ExpectBoxes({{"DirectX failed to create the fragment shader", "No Fragment Shader"},
               {"DirectX failed to create the vertex shader", "No Vertex Shader"}});
  EXPECT_EQ(material.vertexShader, nullptr);
  EXPECT_EQ(material.fragmentShader, nullptr);
  // The texture was loaded while reading the file, before the programs failed, and is not given up
  // with them.
  EXPECT_NE(material.colorTexture, nullptr);
  // No table to write through: the load-time constants are skipped.
  EXPECT_TRUE(CallsNamed("SetFloatArray").empty());
}

// Lua's message ends without a line break; the boxes that follow must still
// each begin a line of their own, with no empty line between them.
TEST_F(MaterialFile, TheBoxesAfterAFileThatFailedStartOnLinesOfTheirOwn) {
  // The same broken text as the "syntax" case above, whose captured message ends without a break.
  // The file gives no shader paths either, so both programs fail and two boxes follow.
  WriteFile("test.material", "return {\n texture = ");
  ::testing::internal::CaptureStderr();
  Graphics::Material material;
  material.Load("test.material", &light);
  // The break after <eof> therefore appears only once something follows the message. Lines of the
  // layer are filtered out first, so the comparison holds with and without the GL checks.
  EXPECT_EQ(WithoutLayerRefusals(::testing::internal::GetCapturedStderr()),
            "test.material(2): error: unexpected symbol near <eof>\n"
            "message box [error] No Fragment Shader: DirectX failed to create the fragment shader\n"
            "message box [error] No Vertex Shader: DirectX failed to create the vertex shader\n");
}

}  // namespace
}  // namespace AssetTest
