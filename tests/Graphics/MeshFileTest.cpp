// Mesh files: the buffers a file makes, their usage on each kind of device, the
// box of each failing device step, and files that do not hold what they promise.
#include "tests/support/AssetFixture.h"

#include "Graphics/Mesh.h"

#include <gmock/gmock.h>

#include <cstdint>

namespace AssetTest {
namespace {

using ::testing::ElementsAre;

// Packs the eight-byte header that opens a mesh file: the vertex count in bytes 0 to 3, the index
// count in bytes 4 to 7, both copied in the machine's own byte order. Nothing ties the numbers to
// the data that follows, so a test can promise more than it writes.
std::string Counts(uint32_t vertexCount, uint32_t indexCount) {
  std::string bytes(8, '\0');
  std::memcpy(&bytes[0], &vertexCount, 4);
  std::memcpy(&bytes[4], &indexCount, 4);
  return bytes;
}

// Vertex records with a different byte everywhere, so a misplaced read shows.
std::string Vertices(uint32_t count) {
  // Each vertex record takes 60 bytes, so three records make the 180 bytes that the buffer checks
  // expect.
  std::string bytes(count * 60, '\0');
  // The values run from 0 to 250 and then start again. Records 0, 1 and 2 therefore begin with 0,
  // 60 and 120, and within a triangle's 180 bytes no value occurs twice.
  for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = char(i % 251);
  return bytes;
}

// Writes each index as four raw bytes with no separator, so {0, 1, 2} becomes 12 bytes. The width
// has to agree with the 32-bit index format (102) that the loader asks the device for.
std::string Indices(std::initializer_list<uint32_t> indices) {
  std::string bytes;
  for (uint32_t index : indices) bytes.append(reinterpret_cast<const char*>(&index), 4);
  return bytes;
}

// A whole valid file of 200 bytes: 8 of counts, 180 of vertices and 12 of indices.
const std::string triangle = Counts(3, 3) + Vertices(3) + Indices({0, 1, 2});

class MeshFile : public DeviceFixture {};

struct DeviceCase {
  const char* name;
  bool software;
  std::string trailing;  // bytes after the last index
  // Usage flags expected on both buffers: 0x8 is write-only, and 0x18 adds software processing
  // (0x10).
  DWORD usage;
};

TEST_F(MeshFile, ATriangleMakesItsDeclarationAndBothBuffersFilledFromTheFile) {
  const DeviceCase cases[] = {
      {"hardware", false, "", 0x8},
      {"trailing bytes", false, "not part of the mesh", 0x8},
      {"software", true, "", 0x18},
  };
  for (const DeviceCase& c : cases) {
    SCOPED_TRACE(c.name);
    TestSeam::Reset();
    WriteFile("triangle.mesh.bin", triangle + c.trailing);
    if (c.software) SwitchToSoftwareDevice();
    // Recording begins once the case's device is in place, so calls made by the switch cannot
    // enter the list compared below.
    TestSeam::RecordDeviceCalls(true);
    {
      // The inner block destroys the mesh before the next case resets the seam and perhaps
      // replaces the device the mesh points at.
      Graphics::Mesh mesh;
      EXPECT_TRUE(mesh.Load(device, window, "triangle.mesh.bin"));
      // The call log prints usage in decimal, so 0x18 has to be looked for as 24.
      const std::string usage = std::to_string(c.usage);
      // ElementsAre fixes the order as well as the calls. The sizes come from the counts: 3
      // vertices of 60 bytes give 180, and 3 indices of 4 bytes give 12. Trailing bytes must not
      // enlarge either buffer.
      EXPECT_THAT(
          WithoutNumbers(TestSeam::DeviceCalls()),
          ElementsAre("GetCreationParameters()", "CreateVertexDeclaration(6)",
                      "SetVertexDeclaration(decl#)", "CreateVertexBuffer(180, " + usage + ", 0, 0)",
                      "VertexBuffer::Lock(vb#, 0, 0, 0)", "VertexBuffer::Unlock(vb#)",
                      "CreateIndexBuffer(12, " + usage + ", 102, 0)",
                      "IndexBuffer::Lock(ib#, 0, 0, 0)", "IndexBuffer::Unlock(ib#)"));
      EXPECT_EQ(mesh.device, device);
      EXPECT_EQ(mesh.window, window);
      EXPECT_EQ(mesh.vertexCount, 3u);
      EXPECT_EQ(mesh.indexCount, 3u);
      // Three indices to a triangle, so 3 / 3 gives one primitive.
      EXPECT_EQ(mesh.primitiveCount, 1u);
      EXPECT_EQ(Contents(mesh.vertexBuffer, 180), Vertices(3));
      EXPECT_EQ(Contents(mesh.indexBuffer, 12), Indices({0, 1, 2}));
      EXPECT_FALSE(mesh.file.is_open());
      EXPECT_TRUE(TestSeam::MessageBoxes().empty());
    }
  }
}

// One device call made to fail, the box it must raise, and what the mesh holds once the load has
// stopped. Objects made before the failure stay in the mesh; only the later ones are still null.
struct FailingStep {
  FailableCall call;
  const char* text;
  const char* caption;
  bool declaration, vertexBuffer, indexBuffer;
  bool fileStillOpen;
};

TEST_F(MeshFile, EachFailingDeviceStepShowsItsBoxAndStopsTheLoad) {
  // The rows follow the order in which the load makes its calls, so the flags turn true from left
  // to right. A failed create leaves its pointer null, while a failed lock or unlock leaves the
  // buffer that was already created. The file is closed only in the last row, because all the
  // indices have been read by the time the index buffer is unlocked.
  const FailingStep steps[] = {
      {FailableCall::GetCreationParameters, "DirectX failed to get device creation parameters",
       "No Vertex Buffer", false, false, false, true},
      {FailableCall::CreateVertexDeclaration,
       "DirectX failed to create a Direct3D9 vertex declaration", "No Vertex Declaration", false,
       false, false, true},
      {FailableCall::SetVertexDeclaration, "DirectX failed to set the vertex declaration",
       "No Vertex Declaration", true, false, false, true},
      {FailableCall::CreateVertexBuffer, "DirectX failed to create a vertex buffer",
       "No Vertex Buffer", true, false, false, true},
      {FailableCall::VertexBufferLock, "DirectX failed to lock the vertex buffer",
       "No Vertex Buffer", true, true, false, true},
      {FailableCall::VertexBufferUnlock, "DirectX failed to unlock the vertex buffer",
       "No Vertex Buffer", true, true, false, true},
      {FailableCall::CreateIndexBuffer, "DirectX failed to create an index buffer",
       "No Index Buffer", true, true, false, true},
      {FailableCall::IndexBufferLock, "DirectX failed to lock the index buffer", "No Index Buffer",
       true, true, true, true},
      {FailableCall::IndexBufferUnlock, "DirectX failed to unlock the index buffer",
       "No Index Buffer", true, true, true, false},
  };
  WriteFile("triangle.mesh.bin", triangle);
  for (const FailingStep& step : steps) {
    SCOPED_TRACE(NameOf(step.call));
    TestSeam::Reset();
    TestSeam::FailCall(step.call);
    Graphics::Mesh mesh;
    // Load returns true even when a step fails, so its result cannot tell success from failure;
    // the box and the mesh's fields do.
    EXPECT_TRUE(mesh.Load(device, window, "triangle.mesh.bin"));
    ExpectBoxes({{step.text, step.caption}});
    EXPECT_EQ(mesh.vertexDeclaration != nullptr, step.declaration);
    EXPECT_EQ(mesh.vertexBuffer != nullptr, step.vertexBuffer);
    EXPECT_EQ(mesh.indexBuffer != nullptr, step.indexBuffer);
    EXPECT_EQ(mesh.file.is_open(), step.fileStillOpen);
  }
}

struct FaultyFile {
  const char* name;
  std::string bytes;  // empty: no file at all
  std::string fault;  // what the box says after "The mesh file bad.mesh.bin"
};

TEST_F(MeshFile, AFileThatDoesNotHoldWhatItsCountsPromiseIsRefusedBeforeAnyBuffer) {
  // Each row breaks one promise. Four bytes cannot hold the eight of the two counts; 4 indices
  // leave one over after a triangle; and the file that is cut short has 196 of the 200 bytes its
  // counts call for.
  const FaultyFile cases[] = {
      {"missing", "", " could not be read: it is missing or shorter than its two counts"},
      {"shorter than the counts", std::string("\3\0\0\0", 4),
       " could not be read: it is missing or shorter than its two counts"},
      {"no vertices", Counts(0, 3) + Indices({0, 0, 0}), " has no vertices"},
      {"a partial triangle", Counts(3, 4) + Vertices(3) + Indices({0, 1, 2, 0}),
       " has 4 indices, which is not a whole number of triangles"},
      {"cut short", Counts(3, 3) + Vertices(3) + Indices({0, 1}),
       " is shorter than its 3 vertices and 3 indices"},
  };
  for (const FaultyFile& c : cases) {
    SCOPED_TRACE(c.name);
    TestSeam::Reset();
    // Takes away the file of the previous case, so the missing case really finds none and no case
    // reads old bytes.
    std::remove("bad.mesh.bin");
    if (!c.bytes.empty()) WriteFile("bad.mesh.bin", c.bytes);
    TestSeam::RecordDeviceCalls(true);
    Graphics::Mesh mesh;
    EXPECT_TRUE(mesh.Load(device, window, "bad.mesh.bin"));
    ExpectBoxes({{"The mesh file bad.mesh.bin" + c.fault, "No Mesh"}});
    // Not even GetCreationParameters may appear: the file is judged before the device is asked for
    // anything.
    EXPECT_TRUE(TestSeam::DeviceCalls().empty());
    EXPECT_EQ(mesh.vertexDeclaration, nullptr);
    EXPECT_EQ(mesh.vertexBuffer, nullptr);
    EXPECT_EQ(mesh.indexBuffer, nullptr);
    // Nothing to draw: the counts stay at their start.
    EXPECT_EQ(mesh.vertexCount, 0u);
    EXPECT_EQ(mesh.primitiveCount, 0u);
    EXPECT_FALSE(mesh.file.is_open());
  }
}

// The same checks on a file's bytes in memory, as the fuzzer calls them; a file
// without indices has nothing to copy (seen by the sanitizers: a null buffer).
TEST(MeshFileBytes, TheChecksOnMemoryFindWhatTheLoaderFinds) {
  // With 3 vertices the valid indices are 0 to 2, so the 3 in the last row is one too many. Its
  // position counts from zero, which makes the third index position 2.
  const std::pair<std::string, std::string> cases[] = {
      {triangle, ""},
      {Counts(3, 0) + Vertices(3), ""},
      {Counts(0, 3) + Indices({0, 0, 0}), "The mesh file in memory has no vertices"},
      {Counts(3, 3) + Vertices(3) + Indices({0, 1, 3}),
       "A mesh file has an index (3 at position 2) beyond its 3 vertices"},
  };
  // The length is passed along with the pointer because the bytes are full of zeros, which would
  // end a C string early.
  for (const auto& [bytes, fault] : cases)
    EXPECT_EQ(
        Graphics::FindMeshFileFault(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()),
        fault);
}

// The indices are read once, straight into the locked index buffer, and checked
// there; a file with one beyond its vertices keeps nothing of what was made.
TEST_F(MeshFile, AnIndexBeyondTheVerticesIsFoundInTheBufferAndEverythingMadeIsReleased) {
  // The length is right (8 + 180 + 24 bytes) and six indices make two whole triangles, so the
  // checks made before any buffer let this file through. Only the last index, 3 at position 5, is
  // wrong.
  WriteFile("bad.mesh.bin", Counts(3, 6) + Vertices(3) + Indices({0, 1, 2, 2, 1, 3}));
  TestSeam::RecordDeviceCalls(true);
  {
    // The block ends the mesh's life before the calls are compared, so a second release by its
    // destructor would show up in the list.
    Graphics::Mesh mesh;
    EXPECT_TRUE(mesh.Load(device, window, "bad.mesh.bin"));
    ExpectBoxes({{"A mesh file has an index (3 at position 5) beyond its 3 vertices", "No Mesh"}});
    EXPECT_EQ(mesh.vertexDeclaration, nullptr);
    EXPECT_EQ(mesh.vertexBuffer, nullptr);
    EXPECT_EQ(mesh.indexBuffer, nullptr);
    EXPECT_EQ(mesh.vertexCount, 0u);
    EXPECT_EQ(mesh.primitiveCount, 0u);
    EXPECT_FALSE(mesh.file.is_open());
  }
  // Each object released once, the declaration after the device let go of it;
  // destroying the mesh afterwards releases nothing more.
  EXPECT_THAT(WithoutNumbers(TestSeam::DeviceCalls()),
              ElementsAre("GetCreationParameters()", "CreateVertexDeclaration(6)",
                          "SetVertexDeclaration(decl#)", "CreateVertexBuffer(180, 8, 0, 0)",
                          "VertexBuffer::Lock(vb#, 0, 0, 0)", "VertexBuffer::Unlock(vb#)",
                          "CreateIndexBuffer(24, 8, 102, 0)", "IndexBuffer::Lock(ib#, 0, 0, 0)",
                          "IndexBuffer::Unlock(ib#)", "Release(vb#)", "Release(ib#)",
                          "SetVertexDeclaration(null)", "Release(decl#)"));
}

}  // namespace
}  // namespace AssetTest
