/*
 * Loads the scene's device objects and draws its frames. LoadAssets walks renderList and
 * spriteList and has each entry create its own objects; Render later walks the same lists and
 * draws from them. Both work on the module's shared device, so it must exist before either is
 * called. Actors come first, then sprites with blending on and depth off.
 */
#include "Graphics/Render.h"

#include "Engine/Time.h"
#include "Graphics/DebugLines.h"
#include "Graphics/Device.h"
#include "Graphics/RenderList.h"
#include "Graphics/Sprite.h"

namespace Graphics {

namespace {

const D3DCOLOR clearColor = 0xFF000000;  // opaque black

void DrawSprite(const Sprite& sprite) {
  // A sprite that could not make its buffer has nothing to draw from.
  if (!sprite.device || !sprite.vertexBuffer) return;
  // The sprite binds its own shaders, texture, declaration and stream, as the previous draw leaves
  // its own bound.
  IDirect3DDevice9* spriteDevice = sprite.device;
  spriteDevice->SetVertexShader(sprite.vertexShader);
  spriteDevice->SetPixelShader(sprite.fragmentShader);
  spriteDevice->SetTexture(sprite.colorSamplerIndex, sprite.texture);
  spriteDevice->SetVertexDeclaration(sprite.vertexDeclaration);
  spriteDevice->SetStreamSource(sprite.streamNumber, sprite.vertexBuffer, sprite.streamOffset,
                                sprite.vertexStride);
  spriteDevice->DrawPrimitive(sprite.primitiveType, sprite.startVertex, sprite.primitiveCount);
}

}  // namespace

bool LoadAssets() {
  for (SharedPointer<Engine::Actor>& actor : renderList) {
    actor->material.Load(actor->materialPath, actor->light);
    actor->mesh.Load(device, renderingWindow, actor->meshPath);
  }
  for (SharedPointer<Sprite>& sprite : spriteList) sprite->Load();
  if (!debugLineSet.object) return true;  // no set was handed over: nothing to load
  return debugLineSet->Load();
}

void Render() {
  Time::OnNewFrame();
  // Depth is cleared to 1.0, the far end, so the first surface drawn at a pixel passes a LESSEQUAL
  // test.
  device->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, clearColor, 1.0f, 0);
  device->BeginScene();

  for (SharedPointer<Engine::Actor>& actor : renderList) actor->Draw();

  // Sprites lie over the scene: blended by their alpha, outside the depth buffer.
  device->SetRenderState(D3DRS_ALPHABLENDENABLE, TRUE);
  device->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA);
  device->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA);
  device->SetRenderState(D3DRS_ZWRITEENABLE, FALSE);
  device->SetRenderState(D3DRS_ZENABLE, FALSE);
  for (SharedPointer<Sprite>& sprite : spriteList) DrawSprite(*sprite);

  // Device states outlast the frame, so without these lines the next frame's actors would start
  // out blended and untested against depth.
  device->SetRenderState(D3DRS_ALPHABLENDENABLE, FALSE);
  device->SetRenderState(D3DRS_ZWRITEENABLE, TRUE);
  device->SetRenderState(D3DRS_ZENABLE, D3DZB_TRUE);
  device->SetRenderState(D3DRS_ZFUNC, D3DCMP_LESSEQUAL);

  device->EndScene();
  device->Present(nullptr, nullptr, nullptr, nullptr);
}

}  // namespace Graphics
