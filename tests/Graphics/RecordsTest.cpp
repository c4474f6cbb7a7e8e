/*
 * Checks what materials, meshes and actors release when they are destroyed, in which order, and
 * how a material switches between its textures. The tests fill the records by hand with fakes
 * instead of loading them, and the fakes write their calls into a CallLog shared by the whole
 * test. Destroying the record then leaves a list of calls to compare. The log, and the fake device
 * where there is one, are declared before the record, because the record's destructor still
 * reaches them.
 */
#include "Engine/Actor.h"
#include "Graphics/Material.h"
#include "Graphics/Mesh.h"

#include "tests/support/Fakes.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>
#include <ostream>
#include <string>
#include <vector>

using ::testing::ElementsAre;
using ::testing::IsEmpty;

namespace {

// A material as a full load leaves it: both programs and tables, two colour
// textures (the second drawn), and a normal map.
void LoadFakes(Graphics::Material& material, CallLog& log) {
  // The material takes ownership of these fakes: its destructor releases them, so callers must not
  // delete them.
  material.vertexShader = new FakeVertexShader("vertexShader", log);
  material.fragmentShader = new FakePixelShader("fragmentShader", log);
  material.vertexConstantTable = new FakeConstantTable("vertexConstantTable", log);
  material.fragmentConstantTable = new FakeConstantTable("fragmentConstantTable", log);
  material.textures = {new FakeTexture("texture1", log), new FakeTexture("texture2", log)};
  // A second pointer to texture2, not a second reference. The destructor has to release through
  // the list alone, or this texture would be released twice.
  material.colorTexture = material.textures[1];
  material.useSecondTexture = true;
  material.normalTexture = new FakeTexture("normalTexture", log);
}

TEST(MaterialRecord, ReleasesProgramsTablesThenTexturesEachOnce) {
  CallLog log;
  auto material = std::make_unique<Graphics::Material>();
  LoadFakes(*material, log);
  material.reset();
  // Read after the material is gone. texture2 stands here once although both the list and
  // colorTexture pointed at it.
  EXPECT_THAT(log, ElementsAre("Release(vertexShader)", "Release(fragmentShader)",
                               "Release(vertexConstantTable)", "Release(fragmentConstantTable)",
                               "Release(texture1)", "Release(texture2)", "Release(normalTexture)"));
}

TEST(MaterialRecord, SkipsTexturesThatFailedToLoad) {
  CallLog log;
  auto material = std::make_unique<Graphics::Material>();
  // The null entry comes first, so the destructor must step over it and go on to reach texture2.
  // The programs, tables and normal map are left unset and must add nothing to the log.
  material->textures = {nullptr, new FakeTexture("texture2", log)};
  material.reset();
  EXPECT_THAT(log, ElementsAre("Release(texture2)"));
}

// One run of the toggle test: how many textures the material has, how often it is toggled, and
// what it should then draw.
struct ToggleCase {
  int textureCount;
  int toggles;
  int expectedTexture;  // index into the list, or -1 for none
  bool expectedSecond;
};

// GoogleTest finds this by argument-dependent lookup and uses it to name the case in a failure;
// without it the struct would be printed as raw bytes.
void PrintTo(const ToggleCase& c, std::ostream* out) {
  *out << c.textureCount << " textures, " << c.toggles << " toggles";
}

class MaterialToggle : public ::testing::TestWithParam<ToggleCase> {};

// With fewer than two textures there is nothing to switch to: the material keeps
// the texture it has and still says the first one is drawn.
TEST_P(MaterialToggle, SwitchesBetweenTheFirstTwoTextures) {
  const ToggleCase& c = GetParam();
  CallLog log;
  Graphics::Material material;
  for (int i = 0; i < c.textureCount; ++i) {
    material.textures.push_back(new FakeTexture("texture" + std::to_string(i + 1), log));
  }
  // Starts from the first texture, or from null when the list is empty, since element 0 does not
  // exist then.
  material.colorTexture = material.textures.empty() ? nullptr : material.textures[0];

  for (int i = 0; i < c.toggles; ++i) {
    material.ToggleTexture();
  }

  // The -1 is tested before it can be used as an index.
  IDirect3DTexture9* expected =
      c.expectedTexture < 0 ? nullptr : material.textures[c.expectedTexture];
  EXPECT_EQ(material.colorTexture, expected);
  EXPECT_EQ(material.useSecondTexture, c.expectedSecond);
}

// Three toggles on three textures go 0, 1, 0, 1 and end on the second, which shows that the third
// texture is never part of the cycle. One texture stays at index 0 however often it is toggled,
// and none stays null.
INSTANTIATE_TEST_SUITE_P(TextureCounts, MaterialToggle,
                         ::testing::Values(ToggleCase{2, 1, 1, true}, ToggleCase{2, 2, 0, false},
                                           ToggleCase{3, 1, 1, true}, ToggleCase{3, 3, 1, true},
                                           ToggleCase{1, 1, 0, false}, ToggleCase{1, 2, 0, false},
                                           ToggleCase{0, 1, -1, false}));

// How far a load got, and the exact calls that destroying its mesh should then make.
struct MeshRelease {
  const char* name;
  bool indexBuffer;  // the load got that far
  bool fileOpen;     // the load stopped while reading the file
  std::vector<std::string> calls;
};

void PrintTo(const MeshRelease& c, std::ostream* out) { *out << c.name; }

class MeshRecordRelease : public ::testing::TestWithParam<MeshRelease> {};

// A mesh releases its buffers, then clears the device's declaration before
// releasing its own, whether its load finished or stopped halfway.
TEST_P(MeshRecordRelease, ReleasesWhatItMadeClearingTheDeviceDeclarationFirst) {
  const MeshRelease& c = GetParam();
  CallLog log;
  // Declared before the mesh and so destroyed after it: the mesh calls the device from its
  // destructor to clear the declaration.
  FakeDevice device(log);
  auto mesh = std::make_unique<Graphics::Mesh>();
  mesh->device = &device;
  mesh->vertexDeclaration = new FakeVertexDeclaration("vertexDeclaration", log);
  mesh->vertexBuffer = new FakeVertexBuffer("vertexBuffer", log);
  if (c.indexBuffer) mesh->indexBuffer = new FakeIndexBuffer("indexBuffer", log);
  if (c.fileOpen) {
    // The contents do not matter. Any file that exists will do, since the test only needs the mesh
    // to be destroyed while its stream is open.
    mesh->file.open(SOURCE_DIR "/CMakeLists.txt", std::ios::binary);
    ASSERT_TRUE(mesh->file.is_open());
  }
  mesh.reset();
  EXPECT_EQ(log, c.calls);
}

INSTANTIATE_TEST_SUITE_P(
    Loads, MeshRecordRelease,
    ::testing::Values(MeshRelease{"loaded",
                                  true,
                                  false,
                                  {"Release(vertexBuffer)", "Release(indexBuffer)",
                                   "SetVertexDeclaration(null)", "Release(vertexDeclaration)"}},
                      MeshRelease{"stopped before the index buffer, its file open",
                                  false,
                                  true,
                                  {"Release(vertexBuffer)", "SetVertexDeclaration(null)",
                                   "Release(vertexDeclaration)"}}),
    [](const ::testing::TestParamInfo<MeshRelease>& info) {
      // Test names may hold only letters, digits and underscores, so the case's own name, with its
      // spaces and comma, cannot serve. The two names differ only by indexBuffer; a further case
      // would need a name of its own, as duplicates are refused.
      return info.param.indexBuffer ? std::string("Loaded") : std::string("StoppedHalfway");
    });

// How a loaded mesh draws (its 60-byte vertices, a triangle list) is checked
// where it draws, with the real device: tests/Graphics/RenderTest.cpp.
TEST(MeshRecord, AnUnloadedMeshDoesNotCallTheDevice) {
  // The device is set but no declaration was made, so the destructor must not send even
  // SetVertexDeclaration(null).
  CallLog log;
  FakeDevice device(log);
  auto mesh = std::make_unique<Graphics::Mesh>();
  mesh->device = &device;
  mesh.reset();
  EXPECT_THAT(log, IsEmpty());
}

TEST(ActorRecords, AreUnloadedAtFirstAndDestroyedMeshFirst) {
  CallLog log;
  FakeDevice device(log);
  auto actor = std::make_unique<Engine::Actor>("normal", D3DXVECTOR3(0, 0, 0), D3DXVECTOR3(0, 1, 0),
                                               0.0f, "m", "n", 1.0f);
  // A reference into the actor, so it must not be used after the reset further down.
  const Graphics::Material& material = actor->material;
  EXPECT_EQ(material.device, nullptr);
  EXPECT_EQ(material.vertexShader, nullptr);
  EXPECT_EQ(material.colorTexture, nullptr);
  EXPECT_TRUE(material.textures.empty());
  EXPECT_TRUE(material.vertexShaderPath.empty());
  EXPECT_FALSE(material.useSecondTexture);
  EXPECT_EQ(actor->mesh.vertexBuffer, nullptr);
  EXPECT_EQ(actor->mesh.device, nullptr);

  LoadFakes(actor->material, log);
  actor->mesh.device = &device;
  // No index buffer is given to the mesh, which is why the list below has no release for one.
  actor->mesh.vertexBuffer = new FakeVertexBuffer("vertexBuffer", log);
  actor->mesh.vertexDeclaration = new FakeVertexDeclaration("vertexDeclaration", log);
  actor.reset();
  // All the mesh's calls come before the first of the material's, and within each the order is the
  // one the tests above expect.
  EXPECT_THAT(log, ElementsAre("Release(vertexBuffer)", "SetVertexDeclaration(null)",
                               "Release(vertexDeclaration)", "Release(vertexShader)",
                               "Release(fragmentShader)", "Release(vertexConstantTable)",
                               "Release(fragmentConstantTable)", "Release(texture1)",
                               "Release(texture2)", "Release(normalTexture)"));
}

}  // namespace
