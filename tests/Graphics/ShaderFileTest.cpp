// Shader program files: ReadShaderFile's messages and what it hands back, and
// the procedure that makes a program, its table, handles and sampler bindings.
#include "Graphics/ShaderFile.h"
#include "tests/support/TempPath.h"

#include "Engine/WindowsError.h"
#include "Graphics/Device.h"
#include "Platform/Harness/TestSeam.h"

#include <gtest/gtest.h>

#include "tests/support/DeviceSetup.h"
#include "tests/support/ErrorBoxCheck.h"

#include <sys/resource.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <optional>

namespace {

using TestSupport::ProgramPath;

// Exercises the reading of a shader program from disk and the creation of a Direct3D shader from
// it, with failures injected at chosen calls through TestSeam. The first fixture needs no device:
// its tests write a small file, call ReadShaderFile, then compare the result, the message, the
// returned block and the call counts. The second opens a hidden window and a device, hands
// CreateShaderFromFile a ShaderFile description, and checks the handles and sampler numbers
// written back through its pointers. TestSeam's state is shared, so it is reset before a test, and
// failures and recording are set up before the call they observe.
std::string WriteFile(const std::string& name, const std::string& contents) {
  const std::string path = TestTempPath(name);
  std::ofstream(path, std::ios::binary) << contents;
  return path;
}

// The seam's armed failures and call counts outlive a test, so the reset in SetUp is what lets the
// count checks below start from zero.
class ReadShaderFileTest : public ::testing::Test {
 protected:
  void SetUp() override { TestSeam::Reset(); }
};

TEST_F(ReadShaderFileTest, ReadsTheWholeFileIntoABlockOfItsSize) {
  const std::string path = WriteFile("program.shd", "0123456789");
  void* contents = nullptr;
  // A non-empty start value shows that success leaves the caller's message alone, which an empty
  // string could not tell from a cleared one.
  std::string message = "untouched";
  ASSERT_TRUE(Graphics::ReadShaderFile(path.c_str(), contents, &message));
  ASSERT_NE(contents, nullptr);
  EXPECT_EQ(std::memcmp(contents, "0123456789", 10), 0);
  EXPECT_EQ(message, "untouched");
  std::free(contents);

  const std::string empty = WriteFile("empty.shd", "");
  // The message pointer may be null. An empty file still counts as a success and gives a block the
  // caller must free.
  ASSERT_TRUE(Graphics::ReadShaderFile(empty.c_str(), contents, nullptr));
  EXPECT_NE(contents, nullptr);  // a block of size 0
  std::free(contents);
}

TEST_F(ReadShaderFileTest, EachFailingCallHasItsMessage) {
  struct Case {
    FailableCall failingCall;
    const char* message;
    // Whether the caller receives the block although the result is false. That holds for the
    // failing close alone, because the bytes have been read by then.
    bool contentsKept;
    // Calls to CloseHandle, counting one that fails. It is 0 when the open fails, since there is
    // no handle to close, and 1 for the later steps.
    int closes;
  };
  const Case cases[] = {
      {FailableCall::CreateFileA, "Windows failed to open the shader file: ", false, 0},
      {FailableCall::GetFileSizeEx, "Windows failed to get the size of shader: ", false, 1},
      {FailableCall::ReadFile, "Windows failed to read the contents of shader: ", false, 1},
      {FailableCall::CloseHandle, "Windows failed to close the shader file handle: ", true, 1},
  };
  const std::string path = WriteFile("program.shd", "0123456789");
  for (const Case& c : cases) {
    // Every failure is run with and without a message pointer, so the null case is covered on each
    // error path.
    for (bool withMessage : {true, false}) {
      SCOPED_TRACE(std::string(NameOf(c.failingCall)) +
                   (withMessage ? " with a message" : " without"));
      // Reset comes before FailCall: it clears the previous round's failure and its CloseHandle
      // count, and the other order would drop the failure just armed.
      TestSeam::Reset();
      TestSeam::FailCall(c.failingCall, ERROR_ACCESS_DENIED);
      // Starting from a non-null marker proves that ReadShaderFile itself writes null on failure.
      // With nullptr here, a function that left the pointer alone would pass too.
      void* contents = reinterpret_cast<void*>(1);
      std::string message;
      EXPECT_FALSE(
          Graphics::ReadShaderFile(path.c_str(), contents, withMessage ? &message : nullptr));
      // The expected text is the step's prefix followed by the system's wording for the injected
      // error. Without a pointer the local string was not passed in and stays empty.
      EXPECT_EQ(message,
                withMessage ? c.message + GetFormattedWindowsError(ERROR_ACCESS_DENIED) : "");
      EXPECT_EQ(contents != nullptr, c.contentsKept);
      EXPECT_EQ(TestSeam::CallCount(FailableCall::CloseHandle), c.closes);
      // Releases the block kept by the CloseHandle row. In the other rows the pointer is null,
      // which free ignores.
      std::free(contents);
    }
  }
}

// The error here comes from a path that was not created, not from an injected failure. Zero size
// queries and zero closes show that the function returns straight after the failed open.
TEST_F(ReadShaderFileTest, AMissingFileIsNeitherMeasuredNorClosed) {
  void* contents = nullptr;
  std::string message;
  EXPECT_FALSE(
      Graphics::ReadShaderFile((testing::TempDir() + "missing.shd").c_str(), contents, &message));
  EXPECT_EQ(message, "Windows failed to open the shader file: " +
                         GetFormattedWindowsError(ERROR_FILE_NOT_FOUND));
  EXPECT_EQ(TestSeam::CallCount(FailableCall::GetFileSizeEx), 0);
  EXPECT_EQ(TestSeam::CallCount(FailableCall::CloseHandle), 0);
  EXPECT_EQ(contents, nullptr);
}

// Two failures are armed together. The handle is still closed after the failed read, and the
// message must keep the read's cause, not the later ERROR_INVALID_HANDLE.
TEST_F(ReadShaderFileTest, ACloseFailingAfterAnEarlierFailureAddsNoMessage) {
  const std::string path = WriteFile("program.shd", "0123456789");
  TestSeam::FailCall(FailableCall::ReadFile, ERROR_READ_FAULT);
  TestSeam::FailCall(FailableCall::CloseHandle, ERROR_INVALID_HANDLE);
  void* contents = nullptr;
  std::string message;
  EXPECT_FALSE(Graphics::ReadShaderFile(path.c_str(), contents, &message));
  EXPECT_EQ(message, "Windows failed to read the contents of shader: " +
                         GetFormattedWindowsError(ERROR_READ_FAULT));
  EXPECT_EQ(contents, nullptr);
}

// AddressSanitizer reserves terabytes of address space for its shadow memory.
#if defined(__SANITIZE_ADDRESS__)
#define UNDER_ADDRESS_SANITIZER 1
#elif defined(__has_feature)
// Clang reports the sanitizer through __has_feature where GCC defines a macro. The name expands to
// the query itself, which the #if in the test below evaluates.
#define UNDER_ADDRESS_SANITIZER __has_feature(address_sanitizer)
#else
#define UNDER_ADDRESS_SANITIZER 0
#endif

// A sparse file too large to allocate while the address space is capped.
TEST_F(ReadShaderFileTest, NoMemoryNamesTheSizeAndThePath) {
#if UNDER_ADDRESS_SANITIZER
  // GTEST_SKIP returns from the test, so the address-space limit is not touched in such a build.
  GTEST_SKIP() << "AddressSanitizer's shadow memory does not fit under an address-space cap";
#endif
  const std::string path = TestTempPath("huge.shd");
  // 0xF0000000 is 4026531840 bytes, or 3.75 GiB: it fits in 32 bits yet exceeds the 2 GiB cap set
  // below. The message check repeats this number in decimal.
  const uint32_t size = 0xF0000000u;
  std::FILE* file = std::fopen(path.c_str(), "w");
  ASSERT_NE(file, nullptr);
  // ftruncate extends the empty file to its full length without writing data, so the test does not
  // need 3.75 GiB of disk on file systems with sparse files.
  ASSERT_EQ(ftruncate(fileno(file), off_t(size)), 0);
  std::fclose(file);
  rlimit original{};
  getrlimit(RLIMIT_AS, &original);
  // Only the soft limit is lowered. The hard limit keeps its value, which is what allows the
  // process to raise the soft one again afterwards.
  rlimit capped = original;
  capped.rlim_cur = 2ull << 30;  // 2 GiB: room for the test, not for the block
  ASSERT_EQ(setrlimit(RLIMIT_AS, &capped), 0);
  void* contents = reinterpret_cast<void*>(1);
  std::string message;
  // The result is stored, not checked at once, so that the limit is restored and the file removed
  // before any expectation can fail and allocate its report.
  const bool read = Graphics::ReadShaderFile(path.c_str(), contents, &message);
  setrlimit(RLIMIT_AS, &original);
  std::remove(path.c_str());
  EXPECT_FALSE(read);
  EXPECT_EQ(message, "Failed to allocate 4026531840 bytes to read in the shader program " + path);
  EXPECT_EQ(contents, nullptr);
  // The allocation is tried between the size query and the read, so nothing is read, but the open
  // handle must still be closed once.
  EXPECT_EQ(TestSeam::CallCount(FailableCall::ReadFile), 0);
  EXPECT_EQ(TestSeam::CallCount(FailableCall::CloseHandle), 1);
}

// Gives each test a fresh window and device. A test puts the COM objects it receives into owned,
// and TearDown releases them while the device still exists.
class CreateShaderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    TestSeam::Reset();
    window = TestSupport::CreateHiddenWindow(64, 64);
    ASSERT_TRUE(Graphics::Initialize(window));
    device = Graphics::device;
  }

  void TearDown() override {
    // Shaders and tables go before ShutDown because the device made the shaders. Null entries are
    // skipped, so a test may list a pointer that was not filled.
    for (IUnknown* object : owned)
      if (object) object->Release();
    Graphics::ShutDown();
    DestroyWindow(window);
    // Checked last, so errors raised by the releases and the shutdown are caught as well as those
    // of the test body.
    EXPECT_EQ(TestSeam::GlErrors(), std::vector<std::string>{});  // none left behind
  }

  void ExpectOneErrorBox(const char* text, const char* caption) {
    GraphicsTest::ExpectOneErrorBox(window, text, caption);
  }

  HWND window = nullptr;
  // Borrowed from Graphics::device and not released here; ShutDown ends its use.
  IDirect3DDevice9* device = nullptr;
  std::vector<IUnknown*> owned;
};

// Receives what CreateShaderFromFile writes back. The samplers start at 7, a number the programs
// used here do not assign, so an untouched field differs from a real register 0 or 1.
struct MaterialFragment {
  IDirect3DPixelShader9* shader = nullptr;
  ID3DXConstantTable* table = nullptr;
  D3DXHANDLE colorModifier = nullptr, lightDirection = nullptr;
  uint32_t colorSampler = 7, normalSampler = 7;
};

// The description points into record and is built from path's characters, so callers keep both as
// locals until the creation call returns. Constants give an address for their handle; samplers
// pass null there and give an address for their register plus the texture to bind.
Graphics::ShaderFile MaterialFragmentFile(const std::string& path, IDirect3DDevice9* device,
                                          HWND window, MaterialFragment& record,
                                          IDirect3DBaseTexture9* color,
                                          IDirect3DBaseTexture9* normal) {
  return Graphics::ShaderFile{path.c_str(),
                              device,
                              window,
                              &record.table,
                              {{"g_colorModifier", &record.colorModifier},
                               {"g_light_directional_direction", &record.lightDirection},
                               {"g_color_sampler", nullptr, &record.colorSampler, color},
                               {"g_normal_sampler", nullptr, &record.normalSampler, normal}},
                              true};
}

TEST_F(CreateShaderTest, MaterialFragmentLooksUpBindsAndSetsDefaultsInOrder) {
  MaterialFragment record;
  const std::string path = ProgramPath("fragmentShader");
  TestSeam::RecordDeviceCalls(true);
  ASSERT_TRUE(Graphics::CreateShaderFromFile(
      MaterialFragmentFile(path, device, window, record, nullptr, nullptr), &record.shader));
  owned = {record.shader, record.table};
  EXPECT_NE(record.colorModifier, nullptr);
  EXPECT_NE(record.lightDirection, nullptr);
  EXPECT_EQ(record.colorSampler, 0u);
  EXPECT_EQ(record.normalSampler, 1u);
  std::vector<std::string> calls;
  // rfind with position 0 can match only at the start, so it works as a prefix test. Arguments are
  // cut off except for SetTexture, whose stage and texture matter: "SetTexture(0, null)" stays
  // whole, while a GetConstantByName line shrinks to its name.
  for (const std::string& line : TestSeam::DeviceCalls())
    if (line.rfind("GetConstantByName", 0) == 0 || line.rfind("SetTexture", 0) == 0 ||
        line.rfind("SetPixelShaderConstantF", 0) == 0 || line.rfind("Create", 0) == 0 ||
        line.rfind("D3DX", 0) == 0)
      calls.push_back(line.substr(0, line.find('(')) +
                      (line.rfind("SetTexture", 0) == 0 ? line.substr(line.find('(')) : ""));
  // Lookups follow the order of the description's entries, and a sampler is bound right after its
  // own lookup, before the next entry. The constant write for the defaults closes the sequence.
  EXPECT_EQ(calls, (std::vector<std::string>{
                       "CreatePixelShader", "D3DXGetShaderConstantTable", "GetConstantByName",
                       "GetConstantByName", "GetConstantByName", "SetTexture(0, null)",
                       "GetConstantByName", "SetTexture(1, null)", "SetPixelShaderConstantF"}));
  EXPECT_TRUE(TestSeam::MessageBoxes().empty());
}

// A name the program does not declare is no error: creation succeeds, the handle is null, the
// sampler number keeps its 7, and one SetTexture is made instead of two.
TEST_F(CreateShaderTest, AProgramWithoutTheNormalSamplerBindsOnlyTheColour) {
  MaterialFragment record;
  const std::string path = ProgramPath("fragmentShaderSprite");
  TestSeam::RecordDeviceCalls(true);
  ASSERT_TRUE(Graphics::CreateShaderFromFile(
      MaterialFragmentFile(path, device, window, record, nullptr, nullptr), &record.shader));
  owned = {record.shader, record.table};
  EXPECT_EQ(record.colorModifier, nullptr);
  EXPECT_EQ(record.normalSampler, 7u);
  EXPECT_EQ(std::count_if(TestSeam::DeviceCalls().begin(), TestSeam::DeviceCalls().end(),
                          [](const std::string& line) { return line.rfind("SetTexture", 0) == 0; }),
            1);
}

TEST_F(CreateShaderTest, RefusedProgramsShowTheirBoxAndKeepTheTable) {
  struct Case {
    std::optional<FailableCall> failingCall;  // none: the file is missing
    const char* file;
    bool vertex;
    const char* text;
    const char* caption;
  };
  const Case cases[] = {
      {FailableCall::CreateVertexShader, "vertexShaderDebugLines", true,
       "DirectX failed to create the vertex shader", "No Vertex Shader"},
      {FailableCall::CreatePixelShader, "fragmentShaderSprite", false,
       "DirectX failed to create the fragment shader", "No Fragment Shader"},
      {std::nullopt, "missingProgram", true, "DirectX failed to create the vertex shader",
       "No Vertex Shader"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    // Boxes from the previous row would otherwise add to the count that ExpectOneErrorBox checks.
    TestSeam::ClearMessageBoxes();
    if (c.failingCall) TestSeam::FailCall(*c.failingCall);
    ID3DXConstantTable* table = nullptr;
    D3DXHANDLE handle = nullptr;
    const std::string path = ProgramPath(c.file);
    const Graphics::ShaderFile file{
        path.c_str(), device, window, &table, {{"g_transform_worldToView", &handle}}};
    bool created;
    // The type of the shader pointer selects the overload, and with it the device call and the
    // wording of the box, hence two branches.
    if (c.vertex) {
      IDirect3DVertexShader9* shader = reinterpret_cast<IDirect3DVertexShader9*>(1);
      created = Graphics::CreateShaderFromFile(file, &shader);
      EXPECT_EQ(shader, nullptr);
    } else {
      IDirect3DPixelShader9* shader = reinterpret_cast<IDirect3DPixelShader9*>(1);
      created = Graphics::CreateShaderFromFile(file, &shader);
      EXPECT_EQ(shader, nullptr);
    }
    EXPECT_FALSE(created);
    ExpectOneErrorBox(c.text, c.caption);
    // The table comes from the file's bytes whatever the device said.
    EXPECT_EQ(table != nullptr, c.failingCall.has_value());
    // Of the three rows only the first finds the handle: the sprite fragment program has no
    // g_transform_worldToView, and the missing file yields no table to search.
    EXPECT_EQ(handle != nullptr, c.vertex && c.failingCall.has_value());
    // The table belongs to the caller even when creation returned false, so it is released here.
    if (table) table->Release();
  }
}

// Failing to get the table does not fail the shader: the result is still true, the table is null,
// and the sampler keeps its starting 7.
TEST_F(CreateShaderTest, WithoutATableNothingIsLookedUpOrBound) {
  TestSeam::FailCall(FailableCall::D3DXGetShaderConstantTable);
  MaterialFragment record;
  record.colorModifier = reinterpret_cast<D3DXHANDLE>(1);
  const std::string path = ProgramPath("fragmentShader");
  TestSeam::RecordDeviceCalls(true);
  ASSERT_TRUE(Graphics::CreateShaderFromFile(
      MaterialFragmentFile(path, device, window, record, nullptr, nullptr), &record.shader));
  owned = {record.shader};
  EXPECT_EQ(record.table, nullptr);
  EXPECT_EQ(record.colorSampler, 7u);
  for (const std::string& line : TestSeam::DeviceCalls()) {
    EXPECT_EQ(line.rfind("SetTexture", 0), std::string::npos);
    EXPECT_EQ(line.rfind("GetConstantByName", 0), std::string::npos);
  }
}

TEST_F(CreateShaderTest, AProgramWithoutATableRequestedTakesNone) {
  IDirect3DPixelShader9* shader = nullptr;
  const std::string path = ProgramPath("fragmentShaderDebugLines");
  TestSeam::RecordDeviceCalls(true);
  ASSERT_TRUE(
      Graphics::CreateShaderFromFile(Graphics::ShaderFile{path.c_str(), device, window}, &shader));
  owned = {shader};
  // The description names no place for a table, so the D3DX call must not be made at all, not
  // merely have its result dropped.
  EXPECT_EQ(TestSeam::CallCount(FailableCall::D3DXGetShaderConstantTable), 0);
}

}  // namespace
