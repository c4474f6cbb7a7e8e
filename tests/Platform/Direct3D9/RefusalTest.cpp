// Why the layer refuses what it refuses: each refusal names its reason in the
// device-call log, GL errors are found and told, and a program is checked against
// the bytes its file really had.
#include "tests/support/TestDevice.h"

#include <GLES3/gl3.h>

#include <functional>

using namespace D3dTest;

namespace {

// Objects of some other implementation of the interfaces: the layer cannot draw them.
template <class Interface>
struct Foreign final : Interface {
  // The count is a constant and nothing is deleted, so these objects can live on the test's stack
  // whatever references a caller takes or drops.
  ULONG AddRef() override { return 1; }
  ULONG Release() override { return 1; }
};

// Foreign overrides just AddRef and Release. This interface has more methods to implement, so it
// needs a struct of its own, whose methods report success without filling their out parameters.
struct ForeignTexture final : IDirect3DTexture9 {
  ULONG AddRef() override { return 1; }
  ULONG Release() override { return 1; }
  DWORD GetLevelCount() override { return 1; }
  HRESULT GetLevelDesc(UINT, D3DSURFACE_DESC*) override { return D3D_OK; }
  HRESULT LockRect(UINT, D3DLOCKED_RECT*, const RECT*, DWORD) override { return D3D_OK; }
  HRESULT UnlockRect(UINT) override { return D3D_OK; }
};

struct ForeignVertexBuffer final : IDirect3DVertexBuffer9 {
  ULONG AddRef() override { return 1; }
  ULONG Release() override { return 1; }
  HRESULT Lock(UINT, UINT, void**, DWORD) override { return D3D_OK; }
  HRESULT Unlock() override { return D3D_OK; }
};

class RefusalTest : public DeviceTest {
 protected:
  void SetUp() override {
    DeviceTest::SetUp();
    // The tests below compare Refusals() with exact lines, so recording has to be on before a test
    // body makes its first call.
    TestSeam::RecordDeviceCalls(true);
  }
};

TEST_F(RefusalTest, EachRefusedCallSaysWhy) {
  // The first case passes this pointer again to a creation that must fail, and the Lock and Unlock
  // cases then call through it. They rely on a refused creation leaving its out parameter alone.
  IDirect3DVertexBuffer9* buffer = nullptr;
  ASSERT_EQ(device->CreateVertexBuffer(16, 0, 0, D3DPOOL_DEFAULT, &buffer, nullptr), D3D_OK);
  Keep(buffer);
  void* data = nullptr;
  IDirect3DVertexDeclaration9* declaration = nullptr;
  const D3DVERTEXELEMENT9 packed[] = {
      {0, 0, D3DDECLTYPE_UDEC3, D3DDECLMETHOD_DEFAULT, D3DDECLUSAGE_NORMAL, 0}, D3DDECL_END()};
  // Eight floats fill two registers of four. Starting at 255, the second would be register 256,
  // one past the last.
  const float registers[8] = {};
  // CreateVertexShader takes a bare pointer without a length, and this array did not come from
  // ReadBlock, so the layer has no byte count to check it against.
  static const DWORD notReadFromAFile[64] = {};
  IDirect3DVertexShader9* shader = nullptr;
  ForeignTexture foreignTexture;
  ForeignVertexBuffer foreignBuffer;
  Foreign<IDirect3DVertexShader9> foreignVertexShader;
  Foreign<IDirect3DPixelShader9> foreignPixelShader;
  Foreign<IDirect3DVertexDeclaration9> foreignDeclaration;
  IDirect3DTexture9 *texture = nullptr, *dxt = nullptr, *unlockable = nullptr;
  // Zero levels asks for the full chain: 8x8, 4x4, 2x2 and 1x1. The case that locks level 1 needs
  // the 4x4 one.
  ASSERT_EQ(device->CreateTexture(8, 8, 0, 0, D3DFMT_DXT1, D3DPOOL_MANAGED, &dxt, nullptr), D3D_OK);
  ASSERT_EQ(
      device->CreateTexture(4, 4, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_DEFAULT, &unlockable, nullptr),
      D3D_OK);
  Keep(dxt);
  Keep(unlockable);
  D3DLOCKED_RECT locked{};
  // Left 2, top 0, right 6, bottom 4. In the 8x8 level it fits but starts and ends inside 4x4
  // blocks; in the 4x4 level its right edge 6 is past 4, and that reason is expected although it
  // is off the blocks there too.
  const RECT offBlock{2, 0, 6, 4};

  struct Case {
    const char* call;
    Refusal reason;
    std::function<HRESULT()> make;
  };
  // The cases share one device and run in order. Since each must be refused, the state stays as it
  // began: no scene, no programs, no index buffer. DrawIndexedPrimitive has no programs either, so
  // its case also fixes that the missing index buffer is reported first.
  const Case cases[] = {
      {"CreateVertexBuffer", Refusal::LengthZero,
       [&] { return device->CreateVertexBuffer(0, 0, 0, D3DPOOL_DEFAULT, &buffer, nullptr); }},
      {"VertexBuffer::Lock", Refusal::RangePastEnd, [&] { return buffer->Lock(8, 16, &data, 0); }},
      {"VertexBuffer::Unlock", Refusal::BufferNotLocked, [&] { return buffer->Unlock(); }},
      {"CreateVertexDeclaration", Refusal::PackedElementType,
       [&] { return device->CreateVertexDeclaration(packed, &declaration); }},
      {"SetRenderState", Refusal::UnknownRenderState,
       [&] { return device->SetRenderState(D3DRENDERSTATETYPE(137), 0); }},
      {"SetSamplerState", Refusal::SamplerBeyond15,
       [&] { return device->SetSamplerState(16, D3DSAMP_MINFILTER, D3DTEXF_LINEAR); }},
      {"SetTexture", Refusal::StageBeyond15, [&] { return device->SetTexture(16, nullptr); }},
      {"SetTexture", Refusal::ForeignTexture,
       [&] { return device->SetTexture(0, &foreignTexture); }},
      {"SetStreamSource", Refusal::ForeignVertexBuffer,
       [&] { return device->SetStreamSource(0, &foreignBuffer, 0, 16); }},
      {"SetVertexShader", Refusal::ForeignVertexShader,
       [&] { return device->SetVertexShader(&foreignVertexShader); }},
      {"SetPixelShader", Refusal::ForeignPixelShader,
       [&] { return device->SetPixelShader(&foreignPixelShader); }},
      {"SetVertexDeclaration", Refusal::ForeignDeclaration,
       [&] { return device->SetVertexDeclaration(&foreignDeclaration); }},
      {"SetVertexShaderConstantF", Refusal::VertexRegistersBeyond256,
       [&] { return device->SetVertexShaderConstantF(255, registers, 2); }},
      {"Clear", Refusal::NoStencilBufferToClear,
       [&] { return device->Clear(0, nullptr, D3DCLEAR_STENCIL, 0, 1, 0); }},
      {"EndScene", Refusal::NoSceneBegun, [&] { return device->EndScene(); }},
      {"DrawPrimitive", Refusal::NoShaders,
       [&] { return device->DrawPrimitive(D3DPT_TRIANGLELIST, 0, 1); }},
      {"DrawIndexedPrimitive", Refusal::NoIndexBuffer,
       [&] { return device->DrawIndexedPrimitive(D3DPT_TRIANGLELIST, 0, 0, 3, 0, 1); }},
      {"CreateVertexShader", Refusal::ProgramNotRead,
       [&] { return device->CreateVertexShader(notReadFromAFile, &shader); }},
      {"CreateTexture", Refusal::TooManyLevels,
       [&] {
         // A 4x4 texture has three levels (4, 2, 1), so four is one too many.
         return device->CreateTexture(4, 4, 4, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &texture,
                                      nullptr);
       }},
      {"CreateTexture", Refusal::NotATextureFormat,
       [&] {
         return device->CreateTexture(4, 4, 1, 0, D3DFMT_R8G8B8, D3DPOOL_MANAGED, &texture,
                                      nullptr);
       }},
      {"CreateTexture", Refusal::ManagedDynamic,
       [&] {
         return device->CreateTexture(4, 4, 1, D3DUSAGE_DYNAMIC, D3DFMT_DXT1, D3DPOOL_MANAGED,
                                      &texture, nullptr);
       }},
      {"LockRect", Refusal::DefaultPoolLock,
       [&] { return unlockable->LockRect(0, &locked, nullptr, 0); }},
      {"LockRect", Refusal::DxtRectangleOffBlock,
       [&] { return dxt->LockRect(0, &locked, &offBlock, 0); }},
      {"LockRect", Refusal::RectangleOutsideLevel,
       [&] { return dxt->LockRect(1, &locked, &offBlock, 0); }},
      {"UnlockRect", Refusal::LevelNotLocked, [&] { return dxt->UnlockRect(0); }},
  };
  for (const Case& c : cases) {
    const std::string refusal = RefusalLine(c.call, c.reason);
    SCOPED_TRACE(refusal);
    // The log is emptied just before the call, so lines from creating the objects or from earlier
    // cases cannot count.
    TestSeam::ClearDeviceCalls();
    EXPECT_EQ(c.make(), D3DERR_INVALIDCALL);
    // Comparing the whole list also fails when the call logs a second refusal or none.
    EXPECT_EQ(Refusals(), std::vector<std::string>{refusal});
  }
}

TEST_F(RefusalTest, AFailureForcedByTheSeamSaysSo) {
  TestSeam::FailCall(FailableCall::SetVertexDeclaration);
  EXPECT_EQ(device->SetVertexDeclaration(nullptr), D3DERR_INVALIDCALL);
  // The line as written: the table's text (Platform/Refusals.h) reaches the log unchanged.
  EXPECT_EQ(Refusals(), std::vector<std::string>{
                            "refused SetVertexDeclaration: made to fail by the test seam"});
}

// The block that held the whole file is freed before each short one is read, so
// the short one may get the same memory with the whole file's end still behind it.
TEST_F(RefusalTest, AProgramCutShortByUpTo16BytesIsRefused) {
  size_t size = 0;
  void* whole = ReadBlock(ProgramPath("vertexShader"), &size);
  // The bytes are copied out because the block is freed next, while each round still writes a
  // shortened file from them.
  const std::vector<uint8_t> bytes(static_cast<uint8_t*>(whole),
                                   static_cast<uint8_t*>(whole) + size);
  std::free(whole);
  // The end token is one DWORD: cuts of 1 to 3 leave part of it, 4 removes it exactly, and 5 to 16
  // reach into the three DWORDs before it.
  for (size_t cut = 1; cut <= 16; ++cut) {
    SCOPED_TRACE(cut);
    const std::string path = TestTempPath("cut" + std::to_string(cut) + ".shd");
    // The stream is a temporary, so the file is flushed and closed at the end of this statement,
    // before ReadBlock opens it.
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(size - cut));
    // Repeated in each round, because the previous round's last block was a short one. Nothing
    // should be allocated between this free and the next read.
    std::free(ReadBlock(ProgramPath("vertexShader")));
    void* block = ReadBlock(path);
    TestSeam::ClearDeviceCalls();
    IDirect3DVertexShader9* shader = nullptr;
    ID3DXConstantTable* table = nullptr;
    EXPECT_EQ(device->CreateVertexShader(static_cast<DWORD*>(block), &shader), D3DERR_INVALIDCALL);
    EXPECT_EQ(D3DXGetShaderConstantTable(static_cast<DWORD*>(block), &table), D3DXERR_INVALIDDATA);
    EXPECT_EQ(shader, nullptr);
    EXPECT_EQ(table, nullptr);
    // The cut falls inside the end token, between instructions or inside one.
    const std::vector<std::string> refusals = Refusals();
    // Stops the test here if the count differs, as both entries are indexed below.
    ASSERT_EQ(refusals.size(), 2u);
    EXPECT_TRUE(
        refusals[0] == "refused CreateVertexShader: no end token inside the program's bytes" ||
        refusals[0] == "refused CreateVertexShader: an instruction runs past the program's end")
        << refusals[0];
    // One text holds for all cuts here, even where CreateVertexShader reports an instruction
    // running past the end.
    EXPECT_EQ(refusals[1],
              "refused D3DXGetShaderConstantTable: no end token inside the program's bytes");
    std::free(block);
  }
}

TEST_F(RefusalTest, AGlErrorIsRecordedWithTheOperationAfterWhichItWasFound) {
  if (!TestSeam::GlChecksBuiltIn()) GTEST_SKIP() << "built without QUILLON_GL_CHECKS";
  // Called directly, not through the device. GL keeps the error flag until someone asks for it, so
  // the check after Clear finds it and names Clear, which itself succeeds.
  glEnable(0xFFFF);  // not a capability: GL_INVALID_ENUM
  ASSERT_EQ(device->Clear(0, nullptr, D3DCLEAR_TARGET, 0, 1, 0), D3D_OK);
  EXPECT_EQ(TestSeam::GlErrors(), std::vector<std::string>{"GL error 0x0500 after Clear"});
  TestSeam::ClearGlErrors();
}

// A texture reaches GL at its first draw: an error left there by someone else is told
// as found before the upload, and the texture still draws.
TEST_F(RefusalTest, AnErrorLeftInGlDoesNotFailTheNextTextureUpload) {
  IDirect3DTexture9* texture = Texture(1, 1, {200, 100, 50, 255});
  ASSERT_NE(texture, nullptr);
  UseSpritePrograms(texture);
  // This test never clears the depth buffer, so the draw must not depend on what it holds.
  device->SetRenderState(D3DRS_ZENABLE, FALSE);
  const std::vector<SpriteVertex> strip = {
      {-1, -1, 0, 1}, {-1, 1, 0, 0}, {1, -1, 1, 1}, {1, 1, 1, 0}};
  device->SetStreamSource(0, VertexBuffer(strip), 0, sizeof(SpriteVertex));
  // Raised after all the set-up and right before the draw, so that the check ahead of the upload
  // is the one to find it.
  glEnable(0xFFFF);
  EXPECT_EQ(device->DrawPrimitive(D3DPT_TRIANGLESTRIP, 0, 2), D3D_OK);
  // Just the recorded text depends on the build; the draw's result and the colour must hold either
  // way.
  if (TestSeam::GlChecksBuiltIn()) {
    EXPECT_EQ(TestSeam::GlErrors(),
              std::vector<std::string>{"GL error 0x0500 after the work before a texture upload"});
  }
  TestSeam::ClearGlErrors();
  // The texel's own colour at the centre shows that the upload went through despite the earlier
  // error.
  ExpectColor(BackBuffer(), 32, 32, {200, 100, 50});
}

}  // namespace
