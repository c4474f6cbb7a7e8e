// A device on a hidden window for the layer's tests, and small helpers to feed it.
#pragma once

#include "Platform/BackBuffer.h"
#include "Platform/D3DX9.h"
#include "Platform/GlStateFilter.h"
#include "Platform/Harness/AutomationImage.h"
#include "Platform/Harness/TestSeam.h"
#include "Platform/Refusals.h"
#include "tests/support/DeviceSetup.h"
#include "tests/support/TempPath.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

namespace D3dTest {

using TestSupport::CreateHiddenWindow;
using TestSupport::Presentation;
using TestSupport::ProgramPath;
using TestSupport::ReadBlock;

// `bytes` written to a scratch file and read back with ReadBlock.
inline void* ReadBlockOf(const std::vector<uint8_t>& bytes) {
  // Every call in one process uses this same path, so a later call replaces the earlier bytes. The
  // temporary stream closes at the end of its statement, which flushes the file before ReadBlock
  // opens it.
  const std::string path = TestTempPath("program.shd");
  std::ofstream(path, std::ios::binary)
      .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
  return ReadBlock(path);
}

// The refusals in the device-call log, "refused CALL: REASON" (RefusalLine composes
// the one expected).
inline std::vector<std::string> Refusals() {
  std::vector<std::string> found;
  // rfind with position 0 can only match at the start of the line, so this is a prefix test.
  for (const std::string& line : TestSeam::DeviceCalls())
    if (line.rfind("refused ", 0) == 0) found.push_back(line);
  return found;
}

struct Rgb {
  int r, g, b;
};

// Rows follow each other without padding, four bytes to a pixel: in an image 64 wide, pixel (2, 1)
// starts at byte (1 * 64 + 2) * 4 = 264. The coordinates must lie inside the image, and alpha is
// left out.
inline Rgb PixelAt(const Automation::Image& image, int x, int y) {
  const uint8_t* p = &image.rgba[(size_t(y) * size_t(image.width) + size_t(x)) * 4];
  return Rgb{p[0], p[1], p[2]};
}

// The tolerance applies to each channel separately: by default an expected 128 accepts 126 to 130.
inline void ExpectColor(const Automation::Image& image, int x, int y, Rgb expected,
                        int tolerance = 2) {
  const Rgb actual = PixelAt(image, x, y);
  EXPECT_NEAR(actual.r, expected.r, tolerance) << "red at " << x << "," << y;
  EXPECT_NEAR(actual.g, expected.g, tolerance) << "green at " << x << "," << y;
  EXPECT_NEAR(actual.b, expected.b, tolerance) << "blue at " << x << "," << y;
}

struct SpriteVertex {
  float x, y, u, v;
};

// The offsets must match SpriteVertex: x and y take two 4-byte floats, so u starts at byte 8.
inline const D3DVERTEXELEMENT9 kSpriteLayout[] = {
    {0, 0, D3DDECLTYPE_FLOAT2, D3DDECLMETHOD_DEFAULT, D3DDECLUSAGE_POSITION, 0},
    {0, 8, D3DDECLTYPE_FLOAT2, D3DDECLMETHOD_DEFAULT, D3DDECLUSAGE_TEXCOORD, 0},
    D3DDECL_END()};

// A window, an interface and a device of `size` x `size`, made fresh for each test.
class DeviceTest : public ::testing::Test {
 protected:
  static constexpr UINT kSize = 64;

  void SetUp() override {
    TestSeam::Reset();
    window = CreateHiddenWindow(int(kSize), int(kSize));
    // A failed ASSERT returns from SetUp and skips the test body, but TearDown still runs, which
    // is why the pointers start null and are tested there.
    ASSERT_NE(window, nullptr);
    direct3d = Direct3DCreate9(D3D_SDK_VERSION);
    ASSERT_NE(direct3d, nullptr);
    D3DPRESENT_PARAMETERS parameters = Presentation(window, kSize, kSize);
    ASSERT_EQ(direct3d->CreateDevice(D3DADAPTER_DEFAULT, D3DDEVTYPE_HAL, window,
                                     D3DCREATE_HARDWARE_VERTEXPROCESSING, &parameters, &device),
              D3D_OK);
  }

  // Kept objects go before the device that made them, then the interface, then the window. The GL
  // errors are read last, so that one raised during the releases still fails the test.
  void TearDown() override {
    for (IUnknown* object : owned) object->Release();
    if (device) device->Release();
    if (direct3d) direct3d->Release();
    if (window) DestroyWindow(window);
    ExpectNoGlErrors();
  }

  // Any GL error the layer found during the test fails it (with QUILLON_GL_CHECKS).
  static void ExpectNoGlErrors() {
    EXPECT_EQ(TestSeam::GlErrors(), std::vector<std::string>{});
    // Cleared so that a test may call this midway without TearDown reporting the same errors
    // again.
    TestSeam::ClearGlErrors();
  }

  // Takes over the caller's reference, which TearDown releases once, so a test must not release a
  // kept object itself. Null passes through without being stored.
  template <class T>
  T* Keep(T* object) {
    if (object) owned.push_back(object);
    return object;
  }

  // Returns a shader the fixture owns, and the constant table too if one is asked for. Both are
  // made from the same block of code, so it is freed only after the second call.
  IDirect3DVertexShader9* VertexShader(const char* name, ID3DXConstantTable** table = nullptr) {
    void* code = ReadBlock(ProgramPath(name));
    IDirect3DVertexShader9* shader = nullptr;
    EXPECT_EQ(device->CreateVertexShader(static_cast<DWORD*>(code), &shader), D3D_OK) << name;
    if (table) {
      EXPECT_EQ(D3DXGetShaderConstantTable(static_cast<DWORD*>(code), table), D3D_OK);
      Keep(*table);
    }
    std::free(code);
    return Keep(shader);
  }

  // Ownership is as in VertexShader: neither the shader nor the table may be released by the test.
  IDirect3DPixelShader9* PixelShader(const char* name, ID3DXConstantTable** table = nullptr) {
    void* code = ReadBlock(ProgramPath(name));
    IDirect3DPixelShader9* shader = nullptr;
    EXPECT_EQ(device->CreatePixelShader(static_cast<DWORD*>(code), &shader), D3D_OK) << name;
    if (table) {
      EXPECT_EQ(D3DXGetShaderConstantTable(static_cast<DWORD*>(code), table), D3D_OK);
      Keep(*table);
    }
    std::free(code);
    return Keep(shader);
  }

  template <class Vertex>
  IDirect3DVertexBuffer9* VertexBuffer(const std::vector<Vertex>& vertices) {
    IDirect3DVertexBuffer9* buffer = nullptr;
    // The length is in bytes: three SpriteVertex of 16 bytes each give 48.
    const UINT length = UINT(vertices.size() * sizeof(Vertex));
    EXPECT_EQ(device->CreateVertexBuffer(length, D3DUSAGE_WRITEONLY, 0, D3DPOOL_DEFAULT, &buffer,
                                         nullptr),
              D3D_OK);
    return Filled(buffer, vertices.data(), length);
  }

  IDirect3DIndexBuffer9* IndexBuffer(const std::vector<uint16_t>& indices) {
    IDirect3DIndexBuffer9* buffer = nullptr;
    // Indices are 16 bits wide to match D3DFMT_INDEX16, so six of them take 12 bytes.
    const UINT length = UINT(indices.size() * sizeof(uint16_t));
    EXPECT_EQ(
        device->CreateIndexBuffer(length, 0, D3DFMT_INDEX16, D3DPOOL_DEFAULT, &buffer, nullptr),
        D3D_OK);
    return Filled(buffer, indices.data(), length);
  }

  // Writes a new buffer's bytes, whole, and keeps it.
  template <class Buffer>
  Buffer* Filled(Buffer* buffer, const void* bytes, UINT length) {
    void* data = nullptr;
    // Offset 0 with size 0 locks the entire buffer, so the copy below must not exceed the length
    // it was created with.
    EXPECT_EQ(buffer->Lock(0, 0, &data, 0), D3D_OK);
    std::memcpy(data, bytes, length);
    EXPECT_EQ(buffer->Unlock(), D3D_OK);
    return Keep(buffer);
  }

  // The elements must end with D3DDECL_END, since no count is passed.
  IDirect3DVertexDeclaration9* Declaration(const D3DVERTEXELEMENT9* elements) {
    IDirect3DVertexDeclaration9* declaration = nullptr;
    EXPECT_EQ(device->CreateVertexDeclaration(elements, &declaration), D3D_OK);
    return Keep(declaration);
  }

  // The sprite programs, which draw `texture`'s texels as they are.
  void UseSpritePrograms(IDirect3DTexture9* texture) {
    ID3DXConstantTable* table = nullptr;
    device->SetVertexShader(VertexShader("vertexShaderSprite"));
    device->SetPixelShader(PixelShader("fragmentShaderSprite", &table));
    // The sampler's register comes from the pixel program's own table, so the texture follows the
    // program if its register changes.
    device->SetTexture(table->GetSamplerIndex(table->GetConstantByName(nullptr, "g_color_sampler")),
                       texture);
    device->SetVertexDeclaration(Declaration(kSpriteLayout));
  }

  // A texture from an RGBA image written as PNG.
  IDirect3DTexture9* Texture(int width, int height, const std::vector<uint8_t>& rgba) {
    // The pixels must hold width * height * 4 bytes. The file name is fixed for the process, so
    // each call overwrites the last image after it has been loaded.
    Automation::Image image{width, height, rgba};
    const std::string path = TestTempPath("texture.png");
    EXPECT_TRUE(Automation::SavePng(image, path.c_str()));
    IDirect3DTexture9* texture = nullptr;
    EXPECT_EQ(D3DXCreateTextureFromFileA(device, path.c_str(), &texture), D3D_OK);
    return Keep(texture);
  }

  Automation::Image BackBuffer() {
    Automation::Image image;
    EXPECT_TRUE(Platform::ReadBackBuffer(device, image));
    return image;
  }

  HWND window = nullptr;
  IDirect3D9* direct3d = nullptr;
  IDirect3DDevice9* device = nullptr;
  // One reference for each entry, released by TearDown in the order they were kept.
  std::vector<IUnknown*> owned;
};

}  // namespace D3dTest
