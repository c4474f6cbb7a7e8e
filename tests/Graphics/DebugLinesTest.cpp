// Debug lines: what the load makes on each kind of device, the box of each
// failing step, the release order, and sharing the set with the graphics side.
#include "tests/support/AssetFixture.h"

#include <gmock/gmock.h>

namespace AssetTest {
namespace {

using ::testing::ElementsAre;

class DebugLineSet : public DeviceFixture {
 protected:
  void SetUp() override {
    DeviceFixture::SetUp();
    WorkingDirectory::LinkBuiltData();
  }
};

TEST_F(DebugLineSet, LoadMakesA256ByteDynamicBufferBothProgramsAndTheTwoHandles) {
  // Hardware comes first because the fixture starts with that device and the loop never switches
  // back.
  for (bool software : {false, true}) {
    SCOPED_TRACE(software ? "software" : "hardware");
    if (software) SwitchToSoftwareDevice();
    // Cleared after the switch, so that calls made while changing devices do not end up in the
    // compared list.
    TestSeam::ClearDeviceCalls();
    TestSeam::RecordDeviceCalls(true);
    {
      // The inner block destroys the lines before the next round switches to another device.
      Graphics::DebugLines lines;
      EXPECT_TRUE(lines.Load());
      TestSeam::RecordDeviceCalls(false);
      // 520 is D3DUSAGE_DYNAMIC (512) plus D3DUSAGE_WRITEONLY (8); the software device adds
      // D3DUSAGE_SOFTWAREPROCESSING (16), giving 536.
      const std::string usage = software ? "536" : "520";
      EXPECT_THAT(
          WithoutNumbers(TestSeam::DeviceCalls()),
          ElementsAre("GetCreationParameters()", "CreateVertexDeclaration(2)",
                      "SetVertexDeclaration(decl#)", "CreateVertexBuffer(256, " + usage + ", 0, 0)",
                      "CreateVertexShader(code)", "D3DXGetShaderConstantTable(code)",
                      "GetConstantByName(ct#, null, g_transform_worldToView)",
                      "GetConstantByName(ct#, null, g_transform_viewToScreen)",
                      "CreatePixelShader(code)"));
      EXPECT_EQ(lines.device, device);
      EXPECT_EQ(lines.window, window);
      // 256 bytes for 16 vertices leaves 16 bytes for each.
      EXPECT_EQ(lines.vertexCount, 16u);
      EXPECT_NE(lines.vertexBuffer, nullptr);
      EXPECT_NE(lines.vertexShader, nullptr);
      EXPECT_NE(lines.fragmentShader, nullptr);
      EXPECT_NE(lines.worldToViewHandle, nullptr);
      EXPECT_NE(lines.viewToScreenHandle, nullptr);
      EXPECT_TRUE(TestSeam::MessageBoxes().empty());
    }
  }
}

struct FailingStep {
  FailableCall call;
  const char* text;
  const char* caption;
  // Which of the three resources must still exist after the load with this step failing.
  bool vertexBuffer, vertexShader, fragmentShader;
};

// The first four failures each cost the vertex buffer, because they come before its creation or
// are that creation, yet both programs are still made. A failing program costs only itself.
TEST_F(DebugLineSet, EachFailingStepShowsItsBoxAndTheLoadGoesOn) {
  const FailingStep steps[] = {
      {FailableCall::GetCreationParameters, "DirectX failed to get device creation parameters",
       "No Vertex Buffer", false, true, true},
      {FailableCall::CreateVertexDeclaration,
       "DirectX failed to create a Direct3D9 vertex declaration", "No Vertex Declaration", false,
       true, true},
      {FailableCall::SetVertexDeclaration, "DirectX failed to set the vertex declaration",
       "No Vertex Declaration", false, true, true},
      {FailableCall::CreateVertexBuffer, "DirectX failed to create a vertex buffer",
       "No Vertex Buffer", false, true, true},
      {FailableCall::CreateVertexShader, "DirectX failed to create the vertex shader",
       "No Vertex Shader", true, false, true},
      {FailableCall::CreatePixelShader, "DirectX failed to create the fragment shader",
       "No Fragment Shader", true, true, false},
  };
  for (const FailingStep& step : steps) {
    SCOPED_TRACE(NameOf(step.call));
    // Drops the failure and the box of the previous round, so that exactly one box is expected in
    // each.
    TestSeam::Reset();
    TestSeam::FailCall(step.call);
    Graphics::DebugLines lines;
    // The result stays true even when a step failed; callers can tell only from the null members.
    EXPECT_TRUE(lines.Load());
    ExpectBoxes({{step.text, step.caption}});
    EXPECT_EQ(lines.vertexBuffer != nullptr, step.vertexBuffer);
    EXPECT_EQ(lines.vertexShader != nullptr, step.vertexShader);
    EXPECT_EQ(lines.fragmentShader != nullptr, step.fragmentShader);
  }
}

TEST_F(DebugLineSet, DestructionClearsTheDeclarationBeforeReleasingIt) {
  auto lines = std::make_unique<Graphics::DebugLines>();
  lines->Load();
  // Switched on after the load, so the list holds nothing but the release calls.
  TestSeam::RecordDeviceCalls(true);
  lines.reset();
  EXPECT_THAT(WithoutNumbers(TestSeam::DeviceCalls()),
              ElementsAre("Release(vb#)", "SetVertexDeclaration(null)", "Release(decl#)",
                          "Release(vs#)", "Release(ps#)", "Release(ct#)"));
}

TEST_F(DebugLineSet, HandingTheHeldSetOverAgainKeepsItsCount) {
  // The set is never loaded: only the holders are counted here, and no device resource is needed.
  SharedPointer<Graphics::DebugLines> gameSide(new Graphics::DebugLines());
  Graphics::DebugLines* const set = gameSide.object;
  Graphics::SetDebugLines(gameSide);
  EXPECT_EQ(Graphics::debugLineSet.object, set);
  EXPECT_EQ(*gameSide.count, 2);
  // Source and target are the same holder. Taking a reference without dropping the old one would
  // give 3, and dropping without taking would give 1.
  Graphics::SetDebugLines(Graphics::debugLineSet);
  EXPECT_EQ(Graphics::debugLineSet.object, set);
  EXPECT_EQ(*gameSide.count, 2);
  // Empties the program-wide holder, so the set dies with gameSide and does not reach the next
  // test.
  Graphics::debugLineSet.Reset();
  EXPECT_EQ(*gameSide.count, 1);
}

}  // namespace
}  // namespace AssetTest
