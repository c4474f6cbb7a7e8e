// D3DX constant tables: the table a program carries (ConstantTableReader.h), names to
// registers, and writes that go into the device's constant registers as D3DX fills them.
#include "Platform/D3DX9.h"
#include "Platform/Direct3D9/ConstantTableReader.h"
#include "Platform/Direct3D9/Log.h"
#include "Platform/Harness/TestSeam.h"
#include "Platform/Internal.h"

#include <algorithm>
#include <cstring>
#include <functional>

namespace Direct3D9 {
namespace {

int nextTableNumber = 0;

constexpr const char* kNotThisTablesHandle =
    "null, a handle of another table, or no constant's name";

// A value's component at row, column of one element, as the caller gave it.
using ValueAt = std::function<float(UINT row, UINT column)>;

class ConstantTable final : public ID3DXConstantTable {
 public:
  explicit ConstantTable(ConstantTableContents contents)
      : contents_(std::move(contents)), label_("ct#" + std::to_string(++nextTableNumber)) {
    RegisterLabel(this, label_);
    LiveTables().push_back(this);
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
    for (const ConstantDescription& c : contents_.constants)
      if (c.name == name) return c.name.c_str();
    return nullptr;
  }

  UINT GetSamplerIndex(D3DXHANDLE constant) override {
    if (IsLogging()) Log("GetSamplerIndex", label_, HandleName(constant));
    const ConstantDescription* c = Find(constant);
    if (c == nullptr || c->registerSet != RegisterSetKind::Sampler) return UINT(-1);
    return c->registerIndex;
  }

  HRESULT SetDefaults(IDirect3DDevice9* device) override {
    constexpr const char* call = "SetDefaults";
    Log(call, label_);
    if (device == nullptr) return Refuse(call, kNullArgument);
    for (const ConstantDescription& c : contents_.constants)
      if (!c.defaults.empty()) WriteRegisters(device, c, c.defaults.data(), c.registerCount);
    return D3D_OK;
  }

  // The array is the constant's elements one after another, each row after row; only whole
  // elements are written, so fewer values than one element write nothing.
  HRESULT SetFloatArray(IDirect3DDevice9* device, D3DXHANDLE constant, const float* values,
                        UINT count) override {
    constexpr const char* call = "SetFloatArray";
    if (IsLogging()) Log(call, label_, HandleName(constant), count);
    const ConstantDescription* c = Find(constant);
    if (device == nullptr || values == nullptr) return Refuse(call, kNullArgument);
    if (const char* reason = WhyNotWritable(c)) return Refuse(call, reason);
    const UINT elementSize = UINT(c->rows) * c->columns;
    const UINT elements = std::min<UINT>(count / elementSize, c->elements);
    for (UINT e = 0; e < elements; ++e) {
      const float* element = values + size_t(e) * elementSize;
      WriteElement(device, *c, e,
                   [&](UINT row, UINT column) { return element[row * c->columns + column]; });
    }
    return D3D_OK;
  }

  // Row r, column c of the constant's first element takes the matrix's m[r][c], whatever
  // its class: a column-major matrix so receives the transpose in its registers.
  HRESULT SetMatrix(IDirect3DDevice9* device, D3DXHANDLE constant,
                    const D3DXMATRIX* matrix) override {
    constexpr const char* call = "SetMatrix";
    if (IsLogging()) Log(call, label_, HandleName(constant));
    const ConstantDescription* c = Find(constant);
    if (device == nullptr || matrix == nullptr) return Refuse(call, kNullArgument);
    if (const char* reason = WhyNotWritable(c)) return Refuse(call, reason);
    WriteElement(device, *c, 0, [&](UINT row, UINT column) { return matrix->m[row][column]; });
    return D3D_OK;
  }

 private:
  ~ConstantTable() override {
    ForgetLabel(this);
    std::vector<const ConstantTable*>& live = LiveTables();
    live.erase(std::find(live.begin(), live.end(), this));
  }

  static std::vector<const ConstantTable*>& LiveTables() {
    static std::vector<const ConstantTable*> tables;
    return tables;
  }

  const ConstantDescription* Own(D3DXHANDLE handle) const {
    for (const ConstantDescription& c : contents_.constants)
      if (c.name.c_str() == handle) return &c;
    return nullptr;
  }

  // As D3DX, a handle may also be the constant's name. Null for null, and for a handle of
  // another table.
  const ConstantDescription* Find(D3DXHANDLE handle) const {
    if (const ConstantDescription* c = Own(handle)) return c;
    if (handle == nullptr) return nullptr;
    for (const ConstantTable* table : LiveTables())
      if (table->Own(handle)) return nullptr;
    for (const ConstantDescription& c : contents_.constants)
      if (c.name == handle) return &c;
    return nullptr;
  }

  static const char* WhyNotWritable(const ConstantDescription* c) {
    if (c == nullptr) return kNotThisTablesHandle;
    if (c->registerSet == RegisterSetKind::Sampler) return "the constant is a sampler";
    if (c->registerSet != RegisterSetKind::Float4)
      return "the device keeps no integer or boolean registers";
    if (c->parameterClass > ParameterClass::MatrixColumns)
      return "the constant is not a number, vector or matrix";
    return nullptr;
  }

  // Built only while the call log records: a name is a string, and these calls
  // come at every draw.
  std::string HandleName(D3DXHANDLE handle) const {
    const ConstantDescription* c = Find(handle);
    return c ? c->name : handle ? "foreign" : "null";
  }

  // One element's registers: a column-major matrix holds a column in each, everything else a
  // row; the components past the shape are 0. Registers past the constant's count (the
  // compiler leaves out those the program never reads) are not written.
  void WriteElement(IDirect3DDevice9* device, const ConstantDescription& c, UINT element,
                    const ValueAt& valueAt) const {
    const bool columnMajor = c.parameterClass == ParameterClass::MatrixColumns;
    const UINT perElement = columnMajor ? c.columns : c.rows;
    const UINT first = element * perElement;
    if (first >= c.registerCount) return;
    const UINT count = std::min<UINT>(perElement, c.registerCount - first);
    float registers[4][4] = {};
    for (UINT row = 0; row < c.rows; ++row)
      for (UINT column = 0; column < c.columns; ++column) {
        const float value = valueAt(row, column);
        if (columnMajor)
          registers[column][row] = value;
        else
          registers[row][column] = value;
      }
    WriteRegisters(device, c, registers[0], count, first);
  }

  void WriteRegisters(IDirect3DDevice9* device, const ConstantDescription& c, const float* values,
                      UINT count, UINT offset = 0) const {
    const UINT first = c.registerIndex + offset;
    if (contents_.isPixelProgram)
      device->SetPixelShaderConstantF(first, values, count);
    else
      device->SetVertexShaderConstantF(first, values, count);
  }

  ConstantTableContents contents_;
  std::string label_;
  ULONG references_ = 1;
};

}  // namespace
}  // namespace Direct3D9

// Like the device, this gets only a pointer: the program file as ReadFile read it.
HRESULT WINAPI D3DXGetShaderConstantTable(const DWORD* function, ID3DXConstantTable** table) {
  using namespace Direct3D9;
  constexpr const char* call = "D3DXGetShaderConstantTable";
  Log(call, function ? "code" : "null");
  if (TestSeam::ShouldFail(call)) return Refuse(call, kForcedByTestSeam, D3DXERR_INVALIDDATA);
  if (function == nullptr || table == nullptr) return Refuse(call, kNullArgument);
  size_t bytes = 0;
  if (!Platform::BytesReadInto(function, bytes))
    return Refuse(call, "the program is not a file's contents as ReadFile read them",
                  D3DXERR_INVALIDDATA);
  ConstantTableContents contents;
  if (const char* reason = ReadConstantTable(function, bytes, contents))
    return Refuse(call, reason, D3DXERR_INVALIDDATA);
  *table = new ConstantTable(std::move(contents));
  return D3D_OK;
}
