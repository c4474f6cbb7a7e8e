// The D3DX 9 services the game uses: shader constant tables, texture files and
// the matrix, quaternion and vector math, with D3DX's conventions (row vectors,
// left-handed coordinates, quaternions as x, y, z, w).
#pragma once

#include "Platform/Direct3D9.h"

#include <algorithm>
#include <cstdint>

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
             float m31, float m32, float m33, float m34, float m41, float m42, float m43, float m44)
      : D3DMATRIX{
            {{m11, m12, m13, m14, m21, m22, m23, m24, m31, m32, m33, m34, m41, m42, m43, m44}}} {}
  float& operator()(UINT row, UINT column) { return m[row][column]; }
  float operator()(UINT row, UINT column) const { return m[row][column]; }
};

struct D3DXVECTOR4 {
  float x, y, z, w;
  D3DXVECTOR4() = default;
  D3DXVECTOR4(float x, float y, float z, float w) : x(x), y(y), z(z), w(w) {}
};

// Interface identities, for QueryInterface.
struct GUID {
  uint32_t Data1;
  uint16_t Data2, Data3;
  uint8_t Data4[8];
};
typedef GUID IID;
typedef const IID& REFIID;
inline bool operator==(const GUID& a, const GUID& b) {
  return a.Data1 == b.Data1 && a.Data2 == b.Data2 && a.Data3 == b.Data3 &&
         std::equal(a.Data4, a.Data4 + 8, b.Data4);
}
#define S_OK ((HRESULT)0)
#define E_NOINTERFACE ((HRESULT)0x80004002L)
#define E_POINTER ((HRESULT)0x80004003L)
extern const IID IID_IUnknown, IID_ID3DXBuffer, IID_ID3DXConstantTable;

// The documented D3DXREGISTER_SET, D3DXPARAMETER_CLASS and D3DXPARAMETER_TYPE values.
enum D3DXREGISTER_SET : DWORD {
  D3DXRS_BOOL = 0,
  D3DXRS_INT4 = 1,
  D3DXRS_FLOAT4 = 2,
  D3DXRS_SAMPLER = 3,
};
enum D3DXPARAMETER_CLASS : DWORD {
  D3DXPC_SCALAR = 0,
  D3DXPC_VECTOR = 1,
  D3DXPC_MATRIX_ROWS = 2,
  D3DXPC_MATRIX_COLUMNS = 3,
  D3DXPC_OBJECT = 4,
  D3DXPC_STRUCT = 5,
};
enum D3DXPARAMETER_TYPE : DWORD {
  D3DXPT_VOID = 0,
  D3DXPT_BOOL = 1,
  D3DXPT_INT = 2,
  D3DXPT_FLOAT = 3,
  D3DXPT_SAMPLER2D = 12,
};

struct D3DXCONSTANTTABLE_DESC {
  LPCSTR Creator;
  DWORD Version;  // the program's version token
  UINT Constants;
};

struct D3DXCONSTANT_DESC {
  LPCSTR Name;
  D3DXREGISTER_SET RegisterSet;
  UINT RegisterIndex;
  UINT RegisterCount;
  D3DXPARAMETER_CLASS Class;
  D3DXPARAMETER_TYPE Type;
  UINT Rows;
  UINT Columns;
  UINT Elements;
  UINT StructMembers;
  UINT Bytes;
  LPCVOID DefaultValue;  // the registers' image, or null
};

// The stand-in's IUnknown has no QueryInterface (the device's objects are never
// asked); D3DX's objects have it first, as on Windows, so that one implementation
// serves both.
struct ID3DXBuffer : IUnknown {
  virtual HRESULT WINAPI QueryInterface(REFIID iid, void** object) = 0;
  virtual LPVOID WINAPI GetBufferPointer() = 0;
  virtual DWORD WINAPI GetBufferSize() = 0;
};

// The constants of one compiled program, by name, with D3DX's methods in D3DX's order.
// Values are written into the device's constant registers through its
// Set*ShaderConstantF, so every program reading a register sees them. A handle may be
// a constant's name. What the layer does not offer is refused (D3DERR_INVALIDCALL, or a
// null handle) with its reason in the device-call log.
struct ID3DXConstantTable : ID3DXBuffer {
  virtual HRESULT WINAPI GetDesc(D3DXCONSTANTTABLE_DESC* description) = 0;
  virtual HRESULT WINAPI GetConstantDesc(D3DXHANDLE constant, D3DXCONSTANT_DESC* descriptions,
                                         UINT* count) = 0;
  // The sampler stage (0..15) of a sampler constant; (UINT)-1 for anything else.
  virtual UINT WINAPI GetSamplerIndex(D3DXHANDLE constant) = 0;
  virtual D3DXHANDLE WINAPI GetConstant(D3DXHANDLE constant, UINT index) = 0;
  virtual D3DXHANDLE WINAPI GetConstantByName(D3DXHANDLE constant, LPCSTR name) = 0;
  virtual D3DXHANDLE WINAPI GetConstantElement(D3DXHANDLE constant, UINT index) = 0;
  // Writes every compiled-in default value into the device.
  virtual HRESULT WINAPI SetDefaults(IDirect3DDevice9* device) = 0;
  virtual HRESULT WINAPI SetValue(IDirect3DDevice9* device, D3DXHANDLE constant, LPCVOID data,
                                  UINT bytes) = 0;
  virtual HRESULT WINAPI SetBool(IDirect3DDevice9* device, D3DXHANDLE constant, BOOL value) = 0;
  virtual HRESULT WINAPI SetBoolArray(IDirect3DDevice9* device, D3DXHANDLE constant,
                                      const BOOL* values, UINT count) = 0;
  virtual HRESULT WINAPI SetInt(IDirect3DDevice9* device, D3DXHANDLE constant, INT value) = 0;
  virtual HRESULT WINAPI SetIntArray(IDirect3DDevice9* device, D3DXHANDLE constant,
                                     const INT* values, UINT count) = 0;
  virtual HRESULT WINAPI SetFloat(IDirect3DDevice9* device, D3DXHANDLE constant, float value) = 0;
  // A null or unknown handle is refused (D3DERR_INVALIDCALL) and changes nothing.
  virtual HRESULT WINAPI SetFloatArray(IDirect3DDevice9* device, D3DXHANDLE constant,
                                       const float* values, UINT count) = 0;
  virtual HRESULT WINAPI SetVector(IDirect3DDevice9* device, D3DXHANDLE constant,
                                   const D3DXVECTOR4* vector) = 0;
  virtual HRESULT WINAPI SetVectorArray(IDirect3DDevice9* device, D3DXHANDLE constant,
                                        const D3DXVECTOR4* vectors, UINT count) = 0;
  virtual HRESULT WINAPI SetMatrix(IDirect3DDevice9* device, D3DXHANDLE constant,
                                   const D3DXMATRIX* matrix) = 0;
  virtual HRESULT WINAPI SetMatrixArray(IDirect3DDevice9* device, D3DXHANDLE constant,
                                        const D3DXMATRIX* matrices, UINT count) = 0;
  virtual HRESULT WINAPI SetMatrixPointerArray(IDirect3DDevice9* device, D3DXHANDLE constant,
                                               const D3DXMATRIX** matrices, UINT count) = 0;
  virtual HRESULT WINAPI SetMatrixTranspose(IDirect3DDevice9* device, D3DXHANDLE constant,
                                            const D3DXMATRIX* matrix) = 0;
  virtual HRESULT WINAPI SetMatrixTransposeArray(IDirect3DDevice9* device, D3DXHANDLE constant,
                                                 const D3DXMATRIX* matrices, UINT count) = 0;
  virtual HRESULT WINAPI SetMatrixTransposePointerArray(IDirect3DDevice9* device,
                                                        D3DXHANDLE constant,
                                                        const D3DXMATRIX** matrices,
                                                        UINT count) = 0;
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
