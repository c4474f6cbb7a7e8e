// The test seam of the layer: each failable call can be made to fail, fails with a
// failure code, and makes nothing; the device-call log names objects stably.
#include "tests/support/TempPath.h"
#include "tests/support/TestDevice.h"

#include <functional>

using namespace D3dTest;

namespace {

// Arms one failure at a time through TestSeam, makes the matching call twice, and expects the
// first to fail with nothing made and the second to work. FailedWithNothing judges the calls that
// return an object and releases whatever they made, so the cases do not pile up objects.
// CreateDevice has a test of its own because the fixture's device must go first, and the last test
// compares the recorded call log line by line. This layout, a single float3 position, is what the
// declaration case creates.
const D3DVERTEXELEMENT9 kLayout[] = {
    {0, 0, D3DDECLTYPE_FLOAT3, D3DDECLMETHOD_DEFAULT, D3DDECLUSAGE_POSITION, 0}, D3DDECL_END()};

class SeamTest : public DeviceTest {};

// True when the call failed and made nothing; whatever it did make is released.
// `made` is read through its address, after the call has filled it.
template <class T>
bool FailedWithNothing(HRESULT result, T** made) {
  // Release leaves the caller's pointer as it is, so the null check below still sees that
  // something was made.
  if (*made) (*made)->Release();
  return FAILED(result) && *made == nullptr;
}

TEST_F(SeamTest, EachNamedCallFailsOnceAndMakesNothing) {
  // Both buffers are made before any failure is armed: the lock and unlock cases need real ones to
  // work on.
  IDirect3DVertexBuffer9* buffer = nullptr;
  ASSERT_EQ(device->CreateVertexBuffer(16, 0, 0, D3DPOOL_DEFAULT, &buffer, nullptr), D3D_OK);
  Keep(buffer);
  IDirect3DIndexBuffer9* indices = nullptr;
  ASSERT_EQ(device->CreateIndexBuffer(12, 0, D3DFMT_INDEX32, D3DPOOL_DEFAULT, &indices, nullptr),
            D3D_OK);
  Keep(indices);
  void* code = ReadBlock(ProgramPath("vertexShaderSprite"));
  void* pixelCode = ReadBlock(ProgramPath("fragmentShaderSprite"));
  const std::string texturePath = TestTempPath("seam.png");
  // A real 1 x 1 picture, so that the texture case's second call has a file it can load.
  Automation::SavePng(Automation::Image{1, 1, {1, 2, 3, 4}}, texturePath.c_str());
  void* data = nullptr;

  struct Case {
    FailableCall call;
    // True for a call that failed cleanly, false for one that worked, so one function serves both
    // the armed call and the one after it.
    std::function<bool()> failsAndMakesNothing;
  };
  const std::vector<Case> cases = {
      {FailableCall::Direct3DCreate9,
       [] {
         IDirect3D9* made = Direct3DCreate9(D3D_SDK_VERSION);
         // Direct3DCreate9 gives a pointer and no result code, so a null pointer is turned into
         // E_FAIL for the shared check.
         return FailedWithNothing(made ? D3D_OK : E_FAIL, &made);
       }},
      {FailableCall::GetCreationParameters,
       [&] {
         D3DDEVICE_CREATION_PARAMETERS parameters{};
         // This call makes no object, so its code is all there is to check.
         return FAILED(device->GetCreationParameters(&parameters));
       }},
      {FailableCall::CreateVertexDeclaration,
       [&] {
         IDirect3DVertexDeclaration9* made = nullptr;
         return FailedWithNothing(device->CreateVertexDeclaration(kLayout, &made), &made);
       }},
      {FailableCall::SetVertexDeclaration,
       [&] { return FAILED(device->SetVertexDeclaration(nullptr)); }},
      {FailableCall::CreateVertexBuffer,
       [&] {
         IDirect3DVertexBuffer9* made = nullptr;
         return FailedWithNothing(
             device->CreateVertexBuffer(16, 0, 0, D3DPOOL_DEFAULT, &made, nullptr), &made);
       }},
      {FailableCall::CreateIndexBuffer,
       [&] {
         IDirect3DIndexBuffer9* made = nullptr;
         return FailedWithNothing(
             device->CreateIndexBuffer(12, 0, D3DFMT_INDEX32, D3DPOOL_DEFAULT, &made, nullptr),
             &made);
       }},
      {FailableCall::VertexBufferLock, [&] { return FAILED(buffer->Lock(0, 0, &data, 0)); }},
      {FailableCall::VertexBufferUnlock,
       [&] { return SUCCEEDED(buffer->Lock(0, 0, &data, 0)) && FAILED(buffer->Unlock()); }},
      {FailableCall::IndexBufferLock, [&] { return FAILED(indices->Lock(0, 0, &data, 0)); }},
      {FailableCall::IndexBufferUnlock,
       [&] { return SUCCEEDED(indices->Lock(0, 0, &data, 0)) && FAILED(indices->Unlock()); }},
      {FailableCall::CreateVertexShader,
       [&] {
         IDirect3DVertexShader9* made = nullptr;
         return FailedWithNothing(device->CreateVertexShader(static_cast<DWORD*>(code), &made),
                                  &made);
       }},
      {FailableCall::CreatePixelShader,
       [&] {
         IDirect3DPixelShader9* made = nullptr;
         return FailedWithNothing(device->CreatePixelShader(static_cast<DWORD*>(pixelCode), &made),
                                  &made);
       }},
      {FailableCall::CreateTexture,
       [&] {
         IDirect3DTexture9* made = nullptr;
         return FailedWithNothing(
             device->CreateTexture(4, 4, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &made, nullptr),
             &made);
       }},
      {FailableCall::D3DXGetShaderConstantTable,
       [&] {
         ID3DXConstantTable* made = nullptr;
         return FailedWithNothing(D3DXGetShaderConstantTable(static_cast<DWORD*>(code), &made),
                                  &made);
       }},
      {FailableCall::D3DXCreateTextureFromFileA,
       [&] {
         IDirect3DTexture9* made = nullptr;
         return FailedWithNothing(D3DXCreateTextureFromFileA(device, texturePath.c_str(), &made),
                                  &made);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(NameOf(c.call));
    // Armed directly before the call it is meant for; the first call below uses the failure up.
    TestSeam::FailCall(c.call);
    EXPECT_TRUE(c.failsAndMakesNothing());
    EXPECT_FALSE(c.failsAndMakesNothing());  // once only: the second call succeeds
  }
  // Freed only after the loop, because the shader and constant table cases read these blocks each
  // time they are called.
  std::free(code);
  std::free(pixelCode);
}

// One device lives at a time, so the fixture's makes way for this one.
TEST_F(SeamTest, CreateDeviceFailsOnceAndMakesNothing) {
  device->Release();
  // The pointer holds no reference any more, so it must not go on naming the released device.
  device = nullptr;
  // Called twice below. On the second call a device is really made, and FailedWithNothing releases
  // it again.
  const auto failsAndMakesNothing = [&] {
    IDirect3DDevice9* made = nullptr;
    // Built anew for each attempt, since CreateDevice takes the structure by pointer and may fill
    // it in.
    D3DPRESENT_PARAMETERS parameters = Presentation(window, 8, 8);
    return FailedWithNothing(
        direct3d->CreateDevice(0, D3DDEVTYPE_HAL, window, D3DCREATE_HARDWARE_VERTEXPROCESSING,
                               &parameters, &made),
        &made);
  };
  TestSeam::FailCall(FailableCall::CreateDevice);
  EXPECT_TRUE(failsAndMakesNothing());
  EXPECT_FALSE(failsAndMakesNothing());
}

TEST_F(SeamTest, TheLogNamesCallsArgumentsAndObjects) {
  // Recording starts here, so the expected list begins with the buffer's creation.
  TestSeam::RecordDeviceCalls(true);
  IDirect3DVertexBuffer9* buffer = nullptr;
  device->CreateVertexBuffer(180, D3DUSAGE_WRITEONLY, 0, D3DPOOL_DEFAULT, &buffer, nullptr);
  device->SetRenderState(D3DRS_ALPHABLENDENABLE, TRUE);
  device->SetStreamSource(0, buffer, 0, 60);
  device->SetTexture(0, nullptr);
  buffer->Release();
  // Arguments are logged as plain numbers: D3DUSAGE_WRITEONLY is 8, D3DRS_ALPHABLENDENABLE is 27
  // and TRUE is 1. The pointer for the result is left out, a null texture reads "null", and the
  // buffer keeps the name vb#1 from its first use to its release.
  EXPECT_EQ(TestSeam::DeviceCalls(),
            (std::vector<std::string>{"CreateVertexBuffer(180, 8, 0, 0)", "SetRenderState(27, 1)",
                                      "SetStreamSource(0, vb#1, 0, 60)", "SetTexture(0, null)",
                                      "Release(vb#1)"}));
}

}  // namespace
