/*
 * Draws one actor: binds its material's programs, constants and textures on the device, then
 * issues one indexed draw call from its mesh. Camera, light and settings are read afresh on each
 * call, so a change to them shows at the next draw. `camera` and `light` must be set by then,
 * since they are read without a check once the material passes its own.
 */
#include "Engine/Actor.h"

#include "Graphics/Camera.h"
#include "Graphics/DirectionalLight.h"
#include "UserSettings/UserSettings.h"

namespace {

// The inverse of a rotation-and-translation matrix: the rotation block
// transposed, the translation rotated back and negated.
D3DXMATRIX InverseOfRigidTransform(const D3DXMATRIX& c) {
  // The fourth column must be written too, because a default-constructed D3DXMATRIX is
  // uninitialised. For an unrotated camera at (0, 0, -10), _43 becomes 10, which puts the world
  // origin ten units in front of the eye.
  D3DXMATRIX v;
  for (int i = 0; i < 3; ++i) {
    for (int j = 0; j < 3; ++j) v.m[i][j] = c.m[j][i];
    v.m[i][3] = 0.0f;
  }
  v._41 = -(c._41 * c._11 + c._42 * c._12 + c._43 * c._13);
  v._42 = -(c._41 * c._21 + c._42 * c._22 + c._43 * c._23);
  v._43 = -(c._41 * c._31 + c._42 * c._32 + c._43 * c._33);
  v._44 = 1.0f;
  return v;
}

// A material whose programs or constant tables could not be made would draw
// with whatever the previous actor left bound: such an actor is not drawn.
bool IsDrawable(const Graphics::Material& material) {
  return material.device && material.vertexShader && material.fragmentShader &&
         material.vertexConstantTable && material.fragmentConstantTable;
}

}  // namespace

namespace Engine {

void Actor::Draw() {
  if (!IsDrawable(material)) return;
  IDirect3DDevice9* device = material.device;

  device->SetVertexShader(material.vertexShader);
  device->SetPixelShader(material.fragmentShader);

  // Converted before dividing: 800 by 600 must give an aspect ratio of 1.333, where integer
  // division would give 1.
  const float width = static_cast<float>(UserSettings::GetWidth());
  const float height = static_cast<float>(UserSettings::GetHeight());
  D3DXMATRIX viewToScreen;
  D3DXMatrixPerspectiveFovLH(&viewToScreen, camera->fieldOfView, width / height, camera->nearPlane,
                             camera->farPlane);

  D3DXMATRIX cameraToWorld;
  // Only the translation is given, so the camera is never rotated and looks along +z.
  D3DXMatrixTransformation(&cameraToWorld, nullptr, nullptr, nullptr, nullptr, nullptr,
                           &camera->position);
  const D3DXMATRIX worldToView = InverseOfRigidTransform(cameraToWorld);

  material.vertexConstantTable->SetMatrix(device, material.worldToViewHandle, &worldToView);
  material.vertexConstantTable->SetMatrix(device, material.viewToScreenHandle, &viewToScreen);

  // A texture that failed to load is null, which clears the sampler instead of leaving the
  // previous actor's texture there.
  device->SetTexture(material.colorSamplerIndex, material.colorTexture);
  device->SetTexture(material.normalSamplerIndex, material.normalTexture);
  material.fragmentConstantTable->SetFloatArray(device, material.lightDirectionHandle,
                                                &light->direction.x, 3);

  // Rebuilt from the total angle in degrees on each draw and stored in the actor, so rounding
  // errors do not build up.
  D3DXQuaternionRotationAxis(&orientation, &rotationAxis, rotationAngle * radiansPerDegree);
  D3DXMATRIX modelToWorld;
  D3DXMatrixTransformation(&modelToWorld, nullptr, nullptr, nullptr, nullptr, &orientation,
                           &position);
  material.vertexConstantTable->SetMatrix(device, material.modelToWorldHandle, &modelToWorld);

  if (!mesh.device) return;  // never loaded: nothing to draw from
  mesh.device->SetVertexDeclaration(mesh.vertexDeclaration);
  mesh.device->SetStreamSource(mesh.streamNumber, mesh.vertexBuffer, mesh.streamOffset,
                               mesh.vertexStride);
  mesh.device->SetIndices(mesh.indexBuffer);
  mesh.device->DrawIndexedPrimitive(mesh.primitiveType, mesh.baseVertexIndex,
                                    static_cast<UINT>(mesh.baseVertexIndex), mesh.vertexCount,
                                    mesh.startIndex, mesh.primitiveCount);
}

}  // namespace Engine
