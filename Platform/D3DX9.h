// The D3DX 9 services the game uses: shader constant tables, texture files and
// the matrix, quaternion and vector math, with D3DX's conventions (row vectors,
// left-handed coordinates, quaternions as x, y, z, w).
#pragma once

#include "Platform/Direct3D9.h"

// A constant of a program's table; null when the program has no such constant.
typedef LPCSTR D3DXHANDLE;

struct D3DXVECTOR3 : D3DVECTOR {
  D3DXVECTOR3() = default;
  D3DXVECTOR3(float x, float y, float z) : D3DVECTOR{x, y, z} {}
};

struct D3DXQUATERNION {
  float x, y, z, w;
  D3DXQUATERNION() = default;
  D3DXQUATERNION(float x, float y, float z, float w) : x(x), y(y), z(z), w(w) {}
};

struct D3DXMATRIX : D3DMATRIX {
  D3DXMATRIX() = default;
  D3DXMATRIX(float m11, float m12, float m13, float m14, float m21, float m22, float m23, float m24,
             float m31, float m32, float m33, float m34, float m41, float m42, float m43,
             float m44);
  float& operator()(UINT row, UINT column) { return m[row][column]; }
  float operator()(UINT row, UINT column) const { return m[row][column]; }
};

// The constants of one compiled program, by name. Values are written into the
// device's constant registers, so every program reading a register sees them.
struct ID3DXConstantTable : IUnknown {
  // Only top-level constants exist: `constant` (the parent) must be null.
  virtual D3DXHANDLE GetConstantByName(D3DXHANDLE constant, LPCSTR name) = 0;
  // The sampler stage (0..15) of a sampler constant; (UINT)-1 for anything else.
  virtual UINT GetSamplerIndex(D3DXHANDLE constant) = 0;
  // Writes every compiled-in default value into the device.
  virtual HRESULT SetDefaults(IDirect3DDevice9* device) = 0;
  // A null or unknown handle is refused (D3DERR_INVALIDCALL) and changes nothing.
  virtual HRESULT SetFloatArray(IDirect3DDevice9* device, D3DXHANDLE constant, const float* values,
                                UINT count) = 0;
  virtual HRESULT SetMatrix(IDirect3DDevice9* device, D3DXHANDLE constant,
                            const D3DXMATRIX* matrix) = 0;
};

// The constant table embedded in a compiled program.
HRESULT WINAPI D3DXGetShaderConstantTable(const DWORD* function, ID3DXConstantTable** table);

// Loads DDS (32-bit uncompressed, DXT1/3/5, with their mip levels), PNG, JPEG,
// TGA and BMP, with a full mip chain where the file has none. A failure code,
// never a crash, on anything else.
HRESULT WINAPI D3DXCreateTextureFromFileA(IDirect3DDevice9* device, LPCSTR sourceFile,
                                          IDirect3DTexture9** texture);

D3DXMATRIX* WINAPI D3DXMatrixPerspectiveFovLH(D3DXMATRIX* out, float fovY, float aspect,
                                              float zNear, float zFar);
// Scaling about a centre, rotation about a centre, then translation; any null
// argument leaves its part out.
D3DXMATRIX* WINAPI D3DXMatrixTransformation(D3DXMATRIX* out, const D3DXVECTOR3* scalingCenter,
                                            const D3DXQUATERNION* scalingRotation,
                                            const D3DXVECTOR3* scaling,
                                            const D3DXVECTOR3* rotationCenter,
                                            const D3DXQUATERNION* rotation,
                                            const D3DXVECTOR3* translation);
D3DXQUATERNION* WINAPI D3DXQuaternionRotationAxis(D3DXQUATERNION* out, const D3DXVECTOR3* axis,
                                                  float angle);
// The zero vector normalises to the zero vector.
D3DXVECTOR3* WINAPI D3DXVec3Normalize(D3DXVECTOR3* out, const D3DXVECTOR3* vector);
