// A textured rectangle drawn over the scene in screen space, without any camera:
// its corners are in normalised device coordinates (x -1 left .. +1 right, y -1
// bottom .. +1 top). It keeps its texture's pixel proportions: at load the right
// and bottom edges are recomputed from the texture's size and the window's size.
//
// Ownership: the sprite owns every device object it creates (buffer,
// declaration, both programs, both constant tables, texture) and releases them
// when destroyed. `device` and `window` are uncounted copies.
#pragma once

#include "Engine/SharedPointer.h"
#include "Platform/D3DX9.h"
#include "Platform/Windows.h"

#include <cstdint>
#include <string>
#include <vector>

namespace Graphics {

struct Rectangle {
  float left;
  float right;
  float top;
  float bottom;
};

class Sprite {
 public:
  // Keeps the window size of the settings; creates no device object.
  Sprite(Rectangle screenRectangle, Rectangle textureRectangle);
  Sprite(const Sprite&) = delete;
  Sprite& operator=(const Sprite&) = delete;
  ~Sprite();

  // Creates the device objects on the graphics module's device; failures are
  // shown in message boxes, and loading goes on. Always true.
  bool Load();
  bool CreateVertexBuffer(DWORD usage);
  bool LoadVertexShader();
  bool LoadFragmentShader();
  bool FillVertexBuffer();

  IDirect3DVertexBuffer9* vertexBuffer = nullptr;
  IDirect3DVertexDeclaration9* vertexDeclaration = nullptr;
  IDirect3DVertexShader9* vertexShader = nullptr;
  ID3DXConstantTable* vertexConstantTable = nullptr;  // kept, not otherwise used
  std::string vertexShaderPath;
  IDirect3DTexture9* texture = nullptr;
  std::string texturePath = "data/logo.dds";
  IDirect3DPixelShader9* fragmentShader = nullptr;
  std::string fragmentShaderPath;
  ID3DXConstantTable* fragmentConstantTable = nullptr;
  uint32_t colorSamplerIndex = 0;
  IDirect3DDevice9* device = nullptr;  // not owned
  HWND window = nullptr;               // not owned; owner of the sprite's message boxes
  uint32_t streamNumber = 0;
  uint32_t streamOffset = 0;
  uint32_t vertexStride = 16;  // bytes of one SpriteVertex
  D3DPRIMITIVETYPE primitiveType = D3DPT_TRIANGLESTRIP;
  uint32_t startVertex = 0;
  uint32_t vertexCount = 4;
  uint32_t primitiveCount = 2;
  uint32_t textureWidth = 0;
  uint32_t textureHeight = 0;
  float windowHeight;
  float windowWidth;
  Rectangle screenRectangle;   // right and bottom are replaced at load
  Rectangle textureRectangle;  // texture coordinates of the four edges
};

// The sprites, drawn after the actors with alpha blending, in list order.
extern std::vector<SharedPointer<Sprite>> spriteList;

}  // namespace Graphics
