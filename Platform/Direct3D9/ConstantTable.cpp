// D3DX constant tables over the .shd program files: names to registers, and
// writes that go into the device's constant registers.
#include "Platform/D3DX9.h"
#include "Platform/Direct3D9/Log.h"
#include "Platform/Direct3D9/ProgramFile.h"
#include "Platform/TestSeam.h"

#include <malloc.h>

#include <algorithm>
#include <cstring>

namespace Direct3D9 {
namespace {

int nextTableNumber = 0;

class ConstantTable final : public ID3DXConstantTable {
 public:
  explicit ConstantTable(const ProgramView& program)
      : kind_(program.kind),
        constants_(program.constants, program.constants + program.constantCount),
        label_("ct#" + std::to_string(++nextTableNumber)) {
    RegisterLabel(this, label_);
  }

  ULONG AddRef() override {
    Log("AddRef", label_);
    return ++references_;
  }

  ULONG Release() override {
    Log("Release", label_);
    if (--references_ > 0) return references_;
    delete this;
    return 0;
  }

  // A handle is the address of the constant's name inside this table.
  D3DXHANDLE GetConstantByName(D3DXHANDLE constant, LPCSTR name) override {
    Log("GetConstantByName", label_, constant ? "parent" : "null", name);
    if (constant != nullptr || name == nullptr) return nullptr;  // only top-level constants
    for (const ConstantRecord& record : constants_)
      if (std::strcmp(record.name, name) == 0) return record.name;
    return nullptr;
  }

  UINT GetSamplerIndex(D3DXHANDLE constant) override {
    Log("GetSamplerIndex", label_, HandleName(constant));
    const ConstantRecord* record = Find(constant);
    if (record == nullptr || record->registerSet != uint32_t(RegisterSet::Sampler)) return UINT(-1);
    return record->firstRegister;
  }

  HRESULT SetDefaults(IDirect3DDevice9* device) override {
    Log("SetDefaults", label_);
    if (device == nullptr) return D3DERR_INVALIDCALL;
    for (const ConstantRecord& record : constants_)
      if (record.defaultCount > 0) Write(device, record, record.defaults, record.defaultCount);
    return D3D_OK;
  }

  HRESULT SetFloatArray(IDirect3DDevice9* device, D3DXHANDLE constant, const float* values,
                        UINT count) override {
    Log("SetFloatArray", label_, HandleName(constant), count);
    const ConstantRecord* record = Find(constant);
    if (device == nullptr || record == nullptr || values == nullptr ||
        record->registerSet != uint32_t(RegisterSet::Float4))
      return D3DERR_INVALIDCALL;
    return Write(device, *record, values, count);
  }

  HRESULT SetMatrix(IDirect3DDevice9* device, D3DXHANDLE constant,
                    const D3DXMATRIX* matrix) override {
    Log("SetMatrix", label_, HandleName(constant));
    const ConstantRecord* record = Find(constant);
    if (device == nullptr || record == nullptr || matrix == nullptr || record->rows != 4 ||
        record->columns != 4 || record->registerSet != uint32_t(RegisterSet::Float4))
      return D3DERR_INVALIDCALL;
    // The registers hold the matrix's rows as given; the shader reads them so.
    return Write(device, *record, &matrix->m[0][0], 16);
  }

 private:
  ~ConstantTable() override { ForgetLabel(this); }

  // Null for null, and for a handle that is not one of this table's.
  const ConstantRecord* Find(D3DXHANDLE handle) const {
    for (const ConstantRecord& record : constants_)
      if (record.name == handle) return &record;
    return nullptr;
  }

  std::string HandleName(D3DXHANDLE handle) const {
    const ConstantRecord* record = Find(handle);
    return record ? record->name : handle ? "foreign" : "null";
  }

  // Each register row takes `columns` values; the rest of the register is 0.
  HRESULT Write(IDirect3DDevice9* device, const ConstantRecord& record, const float* values,
                UINT count) const {
    float registers[4][4] = {};
    const UINT usable = std::min<UINT>(count, record.rows * record.columns);
    for (UINT i = 0; i < usable; ++i) registers[i / record.columns][i % record.columns] = values[i];
    const UINT rows = (usable + record.columns - 1) / record.columns;
    if (rows == 0) return D3D_OK;
    return kind_ == ProgramKind::Vertex
               ? device->SetVertexShaderConstantF(record.firstRegister, registers[0], rows)
               : device->SetPixelShaderConstantF(record.firstRegister, registers[0], rows);
  }

  ProgramKind kind_;
  std::vector<ConstantRecord> constants_;
  std::string label_;
  ULONG references_ = 1;
};

}  // namespace
}  // namespace Direct3D9

// Like the device, this gets only a pointer: the program file as read into a
// malloc'ed block, whose real size bounds every read.
HRESULT WINAPI D3DXGetShaderConstantTable(const DWORD* function, ID3DXConstantTable** table) {
  Direct3D9::Log("D3DXGetShaderConstantTable", function ? "code" : "null");
  if (TestSeam::ShouldFail("D3DXGetShaderConstantTable")) return D3DXERR_INVALIDDATA;
  if (function == nullptr || table == nullptr) return D3DERR_INVALIDCALL;
  Direct3D9::ProgramView program;
  if (!Direct3D9::ParseProgram(function, malloc_usable_size(const_cast<DWORD*>(function)), program))
    return D3DXERR_INVALIDDATA;
  *table = new Direct3D9::ConstantTable(program);
  return D3D_OK;
}
