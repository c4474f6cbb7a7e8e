// D3DX constant tables over the .shd program files: names to registers, and
// writes that go into the device's constant registers.
#include "Platform/D3DX9.h"
#include "Platform/Direct3D9/Log.h"
#include "Platform/Direct3D9/Objects.h"
#include "Platform/TestSeam.h"

#include <algorithm>
#include <cstring>

namespace Direct3D9 {
namespace {

int nextTableNumber = 0;

constexpr const char* kNotThisTablesHandle = "null, or a handle of another table";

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
    if (IsLogging()) Log("GetSamplerIndex", label_, HandleName(constant));
    const ConstantRecord* record = Find(constant);
    if (record == nullptr || record->registerSet != uint32_t(RegisterSet::Sampler)) return UINT(-1);
    return record->firstRegister;
  }

  HRESULT SetDefaults(IDirect3DDevice9* device) override {
    Log("SetDefaults", label_);
    if (device == nullptr) return Refuse("SetDefaults", kNullArgument);
    for (const ConstantRecord& record : constants_)
      if (record.defaultCount > 0) Write(device, record, record.defaults, record.defaultCount);
    return D3D_OK;
  }

  HRESULT SetFloatArray(IDirect3DDevice9* device, D3DXHANDLE constant, const float* values,
                        UINT count) override {
    if (IsLogging()) Log("SetFloatArray", label_, HandleName(constant), count);
    const ConstantRecord* record = Find(constant);
    if (device == nullptr || values == nullptr) return Refuse("SetFloatArray", kNullArgument);
    if (record == nullptr) return Refuse("SetFloatArray", kNotThisTablesHandle);
    if (record->registerSet != uint32_t(RegisterSet::Float4))
      return Refuse("SetFloatArray", "the constant is a sampler");
    return Write(device, *record, values, count);
  }

  HRESULT SetMatrix(IDirect3DDevice9* device, D3DXHANDLE constant,
                    const D3DXMATRIX* matrix) override {
    if (IsLogging()) Log("SetMatrix", label_, HandleName(constant));
    const ConstantRecord* record = Find(constant);
    if (device == nullptr || matrix == nullptr) return Refuse("SetMatrix", kNullArgument);
    if (record == nullptr) return Refuse("SetMatrix", kNotThisTablesHandle);
    if (record->rows != 4 || record->columns != 4 ||
        record->registerSet != uint32_t(RegisterSet::Float4))
      return Refuse("SetMatrix", "the constant is not a 4 x 4 matrix");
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

  // Built only while the call log records: a name is a string, and these calls
  // come at every draw.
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

// Like the device, this gets only a pointer: the program file as ReadFile read it.
HRESULT WINAPI D3DXGetShaderConstantTable(const DWORD* function, ID3DXConstantTable** table) {
  constexpr const char* call = "D3DXGetShaderConstantTable";
  Direct3D9::Log(call, function ? "code" : "null");
  if (TestSeam::ShouldFail(call))
    return Direct3D9::Refuse(call, Direct3D9::kForcedByTestSeam, D3DXERR_INVALIDDATA);
  if (function == nullptr || table == nullptr)
    return Direct3D9::Refuse(call, Direct3D9::kNullArgument);
  Direct3D9::ProgramView program;
  if (const char* reason = Direct3D9::ParseProgramRead(function, program))
    return Direct3D9::Refuse(call, reason, D3DXERR_INVALIDDATA);
  *table = new Direct3D9::ConstantTable(program);
  return D3D_OK;
}
