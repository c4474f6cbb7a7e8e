/*
 * Builds a textured quad's device objects and writes its four corners. Load runs in an order that
 * matters: the texture comes before the fragment shader, whose load binds it, and before the
 * rectangle, which is resized from its pixels; the vertices are written last, from the final
 * rectangle. The steps pass their results on through the sprite's members, where a null
 * vertexBuffer means there is nothing to fill.
 */
#include "Graphics/Sprite.h"

#include "Graphics/Device.h"
#include "Graphics/ErrorBox.h"
#include "Graphics/ReleaseDeviceObject.h"
#include "Graphics/ShaderFile.h"
#include "Graphics/VertexInput.h"
#include "UserSettings/UserSettings.h"

namespace Graphics {

std::vector<SharedPointer<Sprite>> spriteList;

namespace {

struct SpriteVertex {
  float x, y;
  float u, v;
};
// The 16 bytes are also Sprite's vertexStride, and u starts at the offset 8 used in the
// declaration below; a change to the fields must be carried to both.
static_assert(sizeof(SpriteVertex) == 16, "a sprite vertex is 16 bytes");

const D3DVERTEXELEMENT9 spriteVertexElements[] = {
    {0, 0, D3DDECLTYPE_FLOAT2, D3DDECLMETHOD_DEFAULT, D3DDECLUSAGE_POSITION, 0},
    {0, 8, D3DDECLTYPE_FLOAT2, D3DDECLMETHOD_DEFAULT, D3DDECLUSAGE_TEXCOORD, 0},
    D3DDECL_END()};

}  // namespace

// The settings are read here, once, so they must hold the window's size before a sprite is built;
// floats keep the divisions in Load from truncating.
Sprite::Sprite(Rectangle screenRectangle, Rectangle textureRectangle)
    : windowHeight(static_cast<float>(UserSettings::GetHeight())),
      windowWidth(static_cast<float>(UserSettings::GetWidth())),
      screenRectangle(screenRectangle),
      textureRectangle(textureRectangle) {}

Sprite::~Sprite() {
  ReleaseAndClear(vertexBuffer);
  // Needs the device still alive whenever a declaration was made, since the device's current one
  // is unset first.
  ReleaseDeclarationAndClear(device, vertexDeclaration);
  ReleaseAndClear(vertexShader);
  ReleaseAndClear(fragmentShader);
  ReleaseAndClear(vertexConstantTable);
  ReleaseAndClear(fragmentConstantTable);
  ReleaseAndClear(texture);
}

bool Sprite::Load() {
  device = Graphics::device;
  window = Graphics::renderingWindow;

  DWORD usage = 0;
  if (ChooseBufferUsage(device, window, D3DUSAGE_DYNAMIC | D3DUSAGE_WRITEONLY, usage)) {
    CreateVertexBuffer(usage);
  }

  // Without its picture the sprite keeps the rectangle it was given.
  const bool hasTexture =
      SUCCEEDED(D3DXCreateTextureFromFileA(device, texturePath.c_str(), &texture)) && texture;
  if (hasTexture) {
    D3DSURFACE_DESC description;
    texture->GetLevelDesc(0, &description);
    textureWidth = description.Width;
    textureHeight = description.Height;
  }

  fragmentShaderPath = "data/fragmentShaderSprite.shd";
  vertexShaderPath = "data/vertexShaderSprite.shd";
  LoadVertexShader();
  LoadFragmentShader();

  if (hasTexture) {
    // The left and top edges stay; the right and bottom follow the texture's pixels.
    const float aspect = windowHeight / windowWidth;
    const float textureSpan = textureRectangle.right - textureRectangle.left;
    // This works out to left + textureSpan * textureWidth / windowWidth. With a window of 800 by
    // 600, left -1, a span of 1 and a width of 256: (256 / 600 - 1 / 0.75) * 0.75 = -0.68.
    screenRectangle.right = ((textureSpan * static_cast<float>(textureWidth)) / windowHeight +
                             screenRectangle.left / aspect) *
                            aspect;
    screenRectangle.bottom = screenRectangle.top - static_cast<float>(textureHeight) / windowHeight;
  }

  if (vertexBuffer) FillVertexBuffer();
  return true;
}

bool Sprite::CreateVertexBuffer(DWORD usage) {
  return CreateVertexInput(device, window, spriteVertexElements, vertexCount * sizeof(SpriteVertex),
                           usage, vertexDeclaration, vertexBuffer);
}

bool Sprite::LoadVertexShader() {
  ShaderFile file{vertexShaderPath.c_str(), device, window, &vertexConstantTable};
  return CreateShaderFromFile(file, &vertexShader);
}

bool Sprite::LoadFragmentShader() {
  ShaderFile file{fragmentShaderPath.c_str(),
                  device,
                  window,
                  &fragmentConstantTable,
                  {{"g_color_sampler", nullptr, &colorSamplerIndex, texture}}};
  return CreateShaderFromFile(file, &fragmentShader);
}

bool Sprite::FillVertexBuffer() {
  void* memory = nullptr;
  if (FAILED(vertexBuffer->Lock(0, 0, &memory, 0))) {
    ShowErrorBox(window, "DirectX failed to lock the vertex buffer", "No Vertex Buffer");
    return false;
  }
  // A strip whose two triangles both run clockwise on screen.
  const Rectangle& s = screenRectangle;
  const Rectangle& t = textureRectangle;
  // Vertices 0, 1, 2 form the first triangle and 1, 2, 3 the second, whose expected winding
  // Direct3D flips in a strip, so the corners cannot be reordered freely.
  const SpriteVertex corners[4] = {{s.left, s.bottom, t.left, t.bottom},
                                   {s.left, s.top, t.left, t.top},
                                   {s.right, s.bottom, t.right, t.bottom},
                                   {s.right, s.top, t.right, t.top}};
  SpriteVertex* vertices = static_cast<SpriteVertex*>(memory);
  for (int i = 0; i < 4; ++i) vertices[i] = corners[i];
  if (FAILED(vertexBuffer->Unlock())) {
    ShowErrorBox(window, "DirectX failed to unlock the vertex buffer", "No Vertex Buffer");
    return false;
  }
  return true;
}

}  // namespace Graphics
