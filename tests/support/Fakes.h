// Recording stand-ins for the device and its objects: each call that matters
// to the scene's release order appends one line to a shared log, so tests check
// orders by what happened rather than by reading the code.
#pragma once

#include "Platform/D3DX9.h"

#include <string>
#include <vector>

using CallLog = std::vector<std::string>;

// A device object with its own reference count; Release logs "Release(name)".
template <typename Interface>
class FakeObject : public Interface {
 public:
  // Must be made with new, because the last Release deletes the object. The log is held by
  // reference and has to outlive it; in log(log) the outer name is the member and the inner one
  // the parameter.
  FakeObject(std::string name, CallLog& log) : name(std::move(name)), log(log) {}

  // Leaves no line in the log; an added reference shows there only through the Release that gives
  // it back.
  ULONG AddRef() override { return ++references; }
  // Logs each call, not just the last: after one AddRef, two calls give two equal lines and only
  // the second deletes the object. The line is written first, while the name still exists.
  ULONG Release() override {
    log.push_back("Release(" + name + ")");
    // The count is copied to a local because the member is gone after the delete, and the return
    // still needs the value.
    const ULONG left = --references;
    if (left == 0) {
      delete this;
    }
    return left;
  }

 private:
  // Two objects given the same name cannot be told apart in the log.
  std::string name;
  CallLog& log;
  // Starts at 1 for whoever created the object, as COM objects do, so a single Release without an
  // AddRef takes it to 0.
  ULONG references = 1;
};

// Useful for its lifetime only: counting and logging come from FakeObject, while access to the
// contents fails.
class FakeVertexBuffer : public FakeObject<IDirect3DVertexBuffer9> {
 public:
  using FakeObject::FakeObject;
  // The data pointer is not written, so a caller has to test the result before using it.
  HRESULT Lock(UINT, UINT, void**, DWORD) override { return E_FAIL; }
  HRESULT Unlock() override { return E_FAIL; }
};

// The same behaviour for index buffers, as a class of its own because the Direct3D interface it
// must implement is a different one.
class FakeIndexBuffer : public FakeObject<IDirect3DIndexBuffer9> {
 public:
  using FakeObject::FakeObject;
  HRESULT Lock(UINT, UINT, void**, DWORD) override { return E_FAIL; }
  HRESULT Unlock() override { return E_FAIL; }
};

// Reports a shape but holds no pixels, so it suits tests that bind and release textures, not ones
// that fill them.
class FakeTexture : public FakeObject<IDirect3DTexture9> {
 public:
  using FakeObject::FakeObject;
  // A loop over the levels runs once, and then meets the failure of GetLevelDesc or LockRect for
  // that level.
  DWORD GetLevelCount() override { return 1; }
  HRESULT GetLevelDesc(UINT, D3DSURFACE_DESC*) override { return E_FAIL; }
  HRESULT LockRect(UINT, D3DLOCKED_RECT*, const RECT*, DWORD) override { return E_FAIL; }
  HRESULT UnlockRect(UINT) override { return E_FAIL; }
};

// Finds no constant; every write succeeds and changes nothing.
class FakeConstantTable : public FakeObject<ID3DXConstantTable> {
 public:
  using FakeObject::FakeObject;
  // No reference is added and the out pointer stays as it was, so the caller has nothing to
  // release.
  HRESULT QueryInterface(REFIID, void**) override { return E_NOINTERFACE; }
  // Null here goes with the size of 0 below: together they describe an empty buffer.
  LPVOID GetBufferPointer() override { return nullptr; }
  DWORD GetBufferSize() override { return 0; }
  HRESULT GetDesc(D3DXCONSTANTTABLE_DESC*) override { return E_FAIL; }
  HRESULT GetConstantDesc(D3DXHANDLE, D3DXCONSTANT_DESC*, UINT*) override { return E_FAIL; }
  // The largest UINT, 4294967295, since 0 would be a valid sampler index.
  UINT GetSamplerIndex(D3DXHANDLE) override { return static_cast<UINT>(-1); }
  // A null handle means not found, and the three lookups agree on it. Passing that null on to a
  // setter below still gives D3D_OK.
  D3DXHANDLE GetConstant(D3DXHANDLE, UINT) override { return nullptr; }
  D3DXHANDLE GetConstantByName(D3DXHANDLE, LPCSTR) override { return nullptr; }
  D3DXHANDLE GetConstantElement(D3DXHANDLE, UINT) override { return nullptr; }
  // This and the setters below ignore the device they are given, so a write through the table adds
  // nothing to the log.
  HRESULT SetDefaults(IDirect3DDevice9*) override { return D3D_OK; }
  HRESULT SetValue(IDirect3DDevice9*, D3DXHANDLE, LPCVOID, UINT) override { return D3D_OK; }
  HRESULT SetBool(IDirect3DDevice9*, D3DXHANDLE, BOOL) override { return D3D_OK; }
  HRESULT SetBoolArray(IDirect3DDevice9*, D3DXHANDLE, const BOOL*, UINT) override { return D3D_OK; }
  HRESULT SetInt(IDirect3DDevice9*, D3DXHANDLE, INT) override { return D3D_OK; }
  HRESULT SetIntArray(IDirect3DDevice9*, D3DXHANDLE, const INT*, UINT) override { return D3D_OK; }
  HRESULT SetFloat(IDirect3DDevice9*, D3DXHANDLE, float) override { return D3D_OK; }
  HRESULT SetFloatArray(IDirect3DDevice9*, D3DXHANDLE, const float*, UINT) override {
    return D3D_OK;
  }
  HRESULT SetVector(IDirect3DDevice9*, D3DXHANDLE, const D3DXVECTOR4*) override { return D3D_OK; }
  HRESULT SetVectorArray(IDirect3DDevice9*, D3DXHANDLE, const D3DXVECTOR4*, UINT) override {
    return D3D_OK;
  }
  HRESULT SetMatrix(IDirect3DDevice9*, D3DXHANDLE, const D3DXMATRIX*) override { return D3D_OK; }
  HRESULT SetMatrixArray(IDirect3DDevice9*, D3DXHANDLE, const D3DXMATRIX*, UINT) override {
    return D3D_OK;
  }
  HRESULT SetMatrixPointerArray(IDirect3DDevice9*, D3DXHANDLE, const D3DXMATRIX**, UINT) override {
    return D3D_OK;
  }
  HRESULT SetMatrixTranspose(IDirect3DDevice9*, D3DXHANDLE, const D3DXMATRIX*) override {
    return D3D_OK;
  }
  HRESULT SetMatrixTransposeArray(IDirect3DDevice9*, D3DXHANDLE, const D3DXMATRIX*, UINT) override {
    return D3D_OK;
  }
  HRESULT SetMatrixTransposePointerArray(IDirect3DDevice9*, D3DXHANDLE, const D3DXMATRIX**,
                                         UINT) override {
    return D3D_OK;
  }
};

using FakeVertexDeclaration = FakeObject<IDirect3DVertexDeclaration9>;
using FakeVertexShader = FakeObject<IDirect3DVertexShader9>;
using FakePixelShader = FakeObject<IDirect3DPixelShader9>;

// Logs "SetVertexDeclaration(null)" or "SetVertexDeclaration(set)"; every
// other call does nothing and succeeds. Lives on the test's stack.
class FakeDevice : public IDirect3DDevice9 {
 public:
  // Keeps a reference to the log. Sharing one log between the device and the fake objects is what
  // puts their calls in a single order.
  explicit FakeDevice(CallLog& log) : log(log) {}
  ~FakeDevice() override = default;

  // Counts nothing, and Release never deletes: the device belongs to the scope that declared it,
  // so unbalanced calls cannot end its life.
  ULONG AddRef() override { return 1; }
  ULONG Release() override { return 1; }
  HRESULT GetCreationParameters(D3DDEVICE_CREATION_PARAMETERS*) override { return D3D_OK; }
  HRESULT SetSamplerState(DWORD, D3DSAMPLERSTATETYPE, DWORD) override { return D3D_OK; }
  HRESULT SetRenderState(D3DRENDERSTATETYPE, DWORD) override { return D3D_OK; }
  // Succeeds without writing the value, so the caller's variable keeps what it held before.
  HRESULT GetRenderState(D3DRENDERSTATETYPE, DWORD*) override { return D3D_OK; }
  HRESULT Clear(DWORD, const D3DRECT*, DWORD, D3DCOLOR, float, DWORD) override { return D3D_OK; }
  HRESULT BeginScene() override { return D3D_OK; }
  HRESULT EndScene() override { return D3D_OK; }
  HRESULT Present(const RECT*, const RECT*, HWND, const RGNDATA*) override { return D3D_OK; }
  // Creation calls fail and leave the out pointer alone. A test that needs an object makes the
  // fake itself instead of asking the device.
  HRESULT CreateVertexDeclaration(const D3DVERTEXELEMENT9*,
                                  IDirect3DVertexDeclaration9**) override {
    return E_FAIL;
  }
  // Takes no reference to the declaration, so the Release lines in the log come from the code
  // under test and not from the device.
  HRESULT SetVertexDeclaration(IDirect3DVertexDeclaration9* declaration) override {
    // Records only whether a declaration was bound or cleared, not which one. This lets a test
    // check that the unbinding comes before the declaration's Release.
    log.push_back(declaration == nullptr ? "SetVertexDeclaration(null)"
                                         : "SetVertexDeclaration(set)");
    return D3D_OK;
  }
  HRESULT CreateVertexBuffer(UINT, DWORD, DWORD, D3DPOOL, IDirect3DVertexBuffer9**,
                             HANDLE*) override {
    return E_FAIL;
  }
  HRESULT CreateIndexBuffer(UINT, DWORD, D3DFORMAT, D3DPOOL, IDirect3DIndexBuffer9**,
                            HANDLE*) override {
    return E_FAIL;
  }
  HRESULT CreateVertexShader(const DWORD*, IDirect3DVertexShader9**) override { return E_FAIL; }
  HRESULT CreatePixelShader(const DWORD*, IDirect3DPixelShader9**) override { return E_FAIL; }
  HRESULT CreateTexture(UINT, UINT, UINT, DWORD, D3DFORMAT, D3DPOOL, IDirect3DTexture9**,
                        HANDLE*) override {
    return E_FAIL;
  }
  // Bindings are accepted but neither remembered nor logged, so their place in the order cannot be
  // checked through this class.
  HRESULT SetVertexShader(IDirect3DVertexShader9*) override { return D3D_OK; }
  HRESULT SetPixelShader(IDirect3DPixelShader9*) override { return D3D_OK; }
  HRESULT SetTexture(DWORD, IDirect3DBaseTexture9*) override { return D3D_OK; }
  HRESULT SetStreamSource(UINT, IDirect3DVertexBuffer9*, UINT, UINT) override { return D3D_OK; }
  HRESULT SetIndices(IDirect3DIndexBuffer9*) override { return D3D_OK; }
  HRESULT SetVertexShaderConstantF(UINT, const float*, UINT) override { return D3D_OK; }
  HRESULT SetPixelShaderConstantF(UINT, const float*, UINT) override { return D3D_OK; }
  HRESULT DrawPrimitive(D3DPRIMITIVETYPE, UINT, UINT) override { return D3D_OK; }
  HRESULT DrawIndexedPrimitive(D3DPRIMITIVETYPE, INT, UINT, UINT, UINT, UINT) override {
    return D3D_OK;
  }
  HRESULT SetVertexShaderConstantI(UINT, const int*, UINT) override { return D3D_OK; }
  HRESULT SetVertexShaderConstantB(UINT, const BOOL*, UINT) override { return D3D_OK; }
  HRESULT SetPixelShaderConstantI(UINT, const int*, UINT) override { return D3D_OK; }
  HRESULT SetPixelShaderConstantB(UINT, const BOOL*, UINT) override { return D3D_OK; }
  // The constant getters do not hand back what the setters were given: the output array is left
  // untouched despite the success.
  HRESULT GetVertexShaderConstantF(UINT, float*, UINT) override { return D3D_OK; }
  HRESULT GetVertexShaderConstantI(UINT, int*, UINT) override { return D3D_OK; }
  HRESULT GetVertexShaderConstantB(UINT, BOOL*, UINT) override { return D3D_OK; }
  HRESULT GetPixelShaderConstantF(UINT, float*, UINT) override { return D3D_OK; }
  HRESULT GetPixelShaderConstantI(UINT, int*, UINT) override { return D3D_OK; }
  HRESULT GetPixelShaderConstantB(UINT, BOOL*, UINT) override { return D3D_OK; }

 private:
  CallLog& log;
};
