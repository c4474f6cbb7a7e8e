// D3DX constant tables: the table a program carries (ConstantTableReader.h), names to
// registers, and writes that go into the device's constant registers through its
// public Set*ShaderConstantF, as D3DX fills them, on any Direct3D 9 device.
#include "Platform/D3DX/ConstantTableReader.h"
#include "Platform/D3DX/Services.h"
#include "Platform/D3DX9.h"

#include <algorithm>
#include <cmath>
#include <deque>
#include <functional>
#include <optional>

namespace D3DX {
namespace {

int nextTableNumber = 0;

// A value's component at row, column of one element, as the caller gave it.
using ValueAt = std::function<float(UINT row, UINT column)>;

class ConstantTable final : public ID3DXConstantTable {
 public:
  explicit ConstantTable(ConstantTableContents contents)
      : contents_(std::move(contents)), label_("ct#" + std::to_string(++nextTableNumber)) {
    RegisterLabel(this, label_);
    LiveTables().push_back(this);
  }

  HRESULT WINAPI QueryInterface(REFIID iid, void** object) override {
    constexpr const char* call = "QueryInterface";
    Log(call, label_);
    if (object == nullptr) return Refuse(call, Refusal::NullArgument, E_POINTER);
    *object = nullptr;
    if (!(iid == IID_IUnknown || iid == IID_ID3DXBuffer || iid == IID_ID3DXConstantTable))
      return Refuse(call, Refusal::NotAConstantTableInterface, E_NOINTERFACE);
    AddRef();
    *object = static_cast<ID3DXConstantTable*>(this);
    return S_OK;
  }

  ULONG WINAPI AddRef() override {
    Log("AddRef", label_);
    return ++references_;
  }

  ULONG WINAPI Release() override {
    Log("Release", label_);
    if (--references_ > 0) return references_;
    delete this;
    return 0;
  }

  // The table's bytes as the program holds them.
  LPVOID WINAPI GetBufferPointer() override { return contents_.bytes.data(); }
  DWORD WINAPI GetBufferSize() override { return DWORD(contents_.bytes.size()); }

  HRESULT WINAPI GetDesc(D3DXCONSTANTTABLE_DESC* description) override {
    Log("GetDesc", label_);
    if (description == nullptr) return Refuse("GetDesc", Refusal::NullArgument);
    description->Creator = contents_.creator.c_str();
    description->Version = contents_.version;
    description->Constants = UINT(contents_.constants.size());
    return D3D_OK;
  }

  // One description per handle: a top-level constant has exactly one.
  HRESULT WINAPI GetConstantDesc(D3DXHANDLE constant, D3DXCONSTANT_DESC* descriptions,
                                 UINT* count) override {
    constexpr const char* call = "GetConstantDesc";
    if (IsLogging()) Log(call, label_, HandleName(constant));
    const ConstantDescription* c = Find(constant);
    if (c == nullptr) return Refuse(call, Refusal::NotThisTablesHandle);
    if (count == nullptr) return Refuse(call, Refusal::NullArgument);
    if (descriptions != nullptr && *count >= 1) descriptions[0] = Describe(*c);
    *count = 1;
    return D3D_OK;
  }

  UINT WINAPI GetSamplerIndex(D3DXHANDLE constant) override {
    if (IsLogging()) Log("GetSamplerIndex", label_, HandleName(constant));
    const ConstantDescription* c = Find(constant);
    if (c == nullptr || c->registerSet != RegisterSetKind::Sampler) return UINT(-1);
    return c->registerIndex;
  }

  // The constant at `index` of the table; under a parent, as D3DX answers, an array's
  // element or a struct's member.
  D3DXHANDLE WINAPI GetConstant(D3DXHANDLE constant, UINT index) override {
    constexpr const char* call = "GetConstant";
    Log(call, label_, constant ? "parent" : "null", index);
    if (constant == nullptr) {
      if (index >= contents_.constants.size())
        return RefuseHandle(call, Refusal::NoConstantAtIndex);
      return contents_.constants[index].name.c_str();
    }
    const ConstantDescription* parent = Find(constant);
    if (parent == nullptr) return RefuseHandle(call, Refusal::NotThisTablesHandle);
    if (parent->elements > 1) {
      if (index >= parent->elements) return RefuseHandle(call, Refusal::NoElementAtIndex);
      return Element(*parent, index)->name.c_str();
    }
    if (index >= parent->members.size()) return RefuseHandle(call, Refusal::NoMemberAtIndex);
    return parent->members[index].name.c_str();
  }

  // A handle is the address of the constant's name inside this table; under a parent the
  // name is a path from it ("inner.z").
  D3DXHANDLE WINAPI GetConstantByName(D3DXHANDLE constant, LPCSTR name) override {
    constexpr const char* call = "GetConstantByName";
    Log(call, label_, constant ? "parent" : "null", name);
    if (name == nullptr) return RefuseHandle(call, Refusal::NullArgument);
    const ConstantDescription* parent = nullptr;
    if (constant != nullptr && (parent = Find(constant)) == nullptr)
      return RefuseHandle(call, Refusal::NotThisTablesHandle);
    const ConstantDescription* c = ByPath(name, parent);
    return c ? c->name.c_str() : nullptr;
  }

  // Element 0 of a constant that is no array is the constant itself.
  D3DXHANDLE WINAPI GetConstantElement(D3DXHANDLE constant, UINT index) override {
    constexpr const char* call = "GetConstantElement";
    if (IsLogging()) Log(call, label_, HandleName(constant), index);
    const ConstantDescription* c = Find(constant);
    if (c == nullptr) return RefuseHandle(call, Refusal::NotThisTablesHandle);
    if (index >= c->elements) return RefuseHandle(call, Refusal::NoElementAtIndex);
    return c->elements == 1 ? c->name.c_str() : Element(*c, index)->name.c_str();
  }

  HRESULT WINAPI SetDefaults(IDirect3DDevice9* device) override {
    constexpr const char* call = "SetDefaults";
    Log(call, label_);
    if (device == nullptr) return Refuse(call, Refusal::NullArgument);
    for (const ConstantDescription& c : contents_.constants) {
      if (!c.defaults.empty()) WriteRegisters(device, c, c.defaults.data(), c.registerCount);
      if (!c.integerDefaults.empty())
        WriteIntegerRegisters(device, c, c.integerDefaults.data(), c.registerCount);
    }
    return D3D_OK;
  }

  // The bytes are the constant's floats, as SetFloatArray takes them.
  HRESULT WINAPI SetValue(IDirect3DDevice9* device, D3DXHANDLE constant, LPCVOID data,
                          UINT bytes) override {
    constexpr const char* call = "SetValue";
    if (IsLogging()) Log(call, label_, HandleName(constant), bytes);
    if (data == nullptr) return Refuse(call, Refusal::NullArgument);
    if (bytes % 4 != 0) return Refuse(call, Refusal::SizeNotWholeFloats);
    return WriteFloats(call, device, constant, static_cast<const float*>(data), bytes / 4);
  }

  HRESULT WINAPI SetBool(IDirect3DDevice9* device, D3DXHANDLE constant, BOOL value) override {
    return SetBoolArray(device, constant, &value, 1);
  }

  // A float register receives a bool as 0 or 1, as D3DX writes it.
  HRESULT WINAPI SetBoolArray(IDirect3DDevice9* device, D3DXHANDLE constant, const BOOL* values,
                              UINT count) override {
    constexpr const char* call = "SetBoolArray";
    if (IsLogging()) Log(call, label_, HandleName(constant), count);
    if (values == nullptr) return Refuse(call, Refusal::NullArgument);
    std::vector<float> floats(count);
    std::transform(values, values + count, floats.begin(),
                   [](BOOL value) { return value ? 1.0f : 0.0f; });
    return WriteFloats(call, device, constant, floats.data(), count);
  }

  HRESULT WINAPI SetInt(IDirect3DDevice9* device, D3DXHANDLE constant, INT value) override {
    return SetIntArray(device, constant, &value, 1);
  }

  HRESULT WINAPI SetIntArray(IDirect3DDevice9* device, D3DXHANDLE constant, const INT* values,
                             UINT count) override {
    constexpr const char* call = "SetIntArray";
    if (IsLogging()) Log(call, label_, HandleName(constant), count);
    if (values == nullptr) return Refuse(call, Refusal::NullArgument);
    std::vector<float> floats(values, values + count);
    return WriteFloats(call, device, constant, floats.data(), count);
  }

  HRESULT WINAPI SetFloat(IDirect3DDevice9* device, D3DXHANDLE constant, float value) override {
    return SetFloatArray(device, constant, &value, 1);
  }

  HRESULT WINAPI SetFloatArray(IDirect3DDevice9* device, D3DXHANDLE constant, const float* values,
                               UINT count) override {
    constexpr const char* call = "SetFloatArray";
    if (IsLogging()) Log(call, label_, HandleName(constant), count);
    if (values == nullptr) return Refuse(call, Refusal::NullArgument);
    return WriteFloats(call, device, constant, values, count);
  }

  HRESULT WINAPI SetVector(IDirect3DDevice9* device, D3DXHANDLE constant,
                           const D3DXVECTOR4* vector) override {
    return SetVectorArray(device, constant, vector, 1);
  }

  // Vector i is element i of a scalar or vector constant, its first components.
  HRESULT WINAPI SetVectorArray(IDirect3DDevice9* device, D3DXHANDLE constant,
                                const D3DXVECTOR4* vectors, UINT count) override {
    constexpr const char* call = "SetVectorArray";
    if (IsLogging()) Log(call, label_, HandleName(constant), count);
    const ConstantDescription* c = Find(constant);
    if (device == nullptr || vectors == nullptr) return Refuse(call, Refusal::NullArgument);
    if (const auto reason = WhyNotWritable(c)) return Refuse(call, *reason);
    // D3DX takes vectors for a struct and writes none of its members.
    if (c->parameterClass == ParameterClass::Struct) return D3D_OK;
    if (c->parameterClass > ParameterClass::Vector) return Refuse(call, Refusal::VectorsIntoMatrix);
    for (UINT e = 0; e < std::min<UINT>(count, c->elements); ++e) {
      const float components[4] = {vectors[e].x, vectors[e].y, vectors[e].z, vectors[e].w};
      WriteElement(device, *c, e, [&](UINT, UINT column) { return components[column]; });
    }
    return D3D_OK;
  }

  HRESULT WINAPI SetMatrix(IDirect3DDevice9* device, D3DXHANDLE constant,
                           const D3DXMATRIX* matrix) override {
    if (IsLogging()) Log("SetMatrix", label_, HandleName(constant));
    return WriteMatrices("SetMatrix", device, constant, &matrix, 1, false);
  }

  HRESULT WINAPI SetMatrixArray(IDirect3DDevice9* device, D3DXHANDLE constant,
                                const D3DXMATRIX* matrices, UINT count) override {
    if (IsLogging()) Log("SetMatrixArray", label_, HandleName(constant), count);
    return WriteMatrixArray("SetMatrixArray", device, constant, matrices, count, false);
  }

  HRESULT WINAPI SetMatrixPointerArray(IDirect3DDevice9* device, D3DXHANDLE constant,
                                       const D3DXMATRIX** matrices, UINT count) override {
    if (IsLogging()) Log("SetMatrixPointerArray", label_, HandleName(constant), count);
    return WriteMatrices("SetMatrixPointerArray", device, constant, matrices, count, false);
  }

  HRESULT WINAPI SetMatrixTranspose(IDirect3DDevice9* device, D3DXHANDLE constant,
                                    const D3DXMATRIX* matrix) override {
    if (IsLogging()) Log("SetMatrixTranspose", label_, HandleName(constant));
    return WriteMatrices("SetMatrixTranspose", device, constant, &matrix, 1, true);
  }

  HRESULT WINAPI SetMatrixTransposeArray(IDirect3DDevice9* device, D3DXHANDLE constant,
                                         const D3DXMATRIX* matrices, UINT count) override {
    if (IsLogging()) Log("SetMatrixTransposeArray", label_, HandleName(constant), count);
    return WriteMatrixArray("SetMatrixTransposeArray", device, constant, matrices, count, true);
  }

  HRESULT WINAPI SetMatrixTransposePointerArray(IDirect3DDevice9* device, D3DXHANDLE constant,
                                                const D3DXMATRIX** matrices, UINT count) override {
    if (IsLogging()) Log("SetMatrixTransposePointerArray", label_, HandleName(constant), count);
    return WriteMatrices("SetMatrixTransposePointerArray", device, constant, matrices, count, true);
  }

 private:
  ~ConstantTable() {
    ForgetLabel(this);
    std::vector<const ConstantTable*>& live = LiveTables();
    live.erase(std::find(live.begin(), live.end(), this));
  }

  static std::vector<const ConstantTable*>& LiveTables() {
    static std::vector<const ConstantTable*> tables;
    return tables;
  }

  static D3DXHANDLE RefuseHandle(const char* call, Refusal reason) {
    Refuse(call, reason);
    return nullptr;
  }

  static D3DXCONSTANT_DESC Describe(const ConstantDescription& c) {
    D3DXCONSTANT_DESC description{};
    description.Name = c.name.c_str();
    description.RegisterSet = D3DXREGISTER_SET(c.registerSet);
    description.RegisterIndex = c.registerIndex;
    description.RegisterCount = c.registerCount;
    description.Class = D3DXPARAMETER_CLASS(c.parameterClass);
    description.Type = D3DXPARAMETER_TYPE(c.parameterType);
    description.Rows = c.rows;
    description.Columns = c.columns;
    description.Elements = c.elements;
    description.StructMembers = UINT(c.members.size());
    description.Bytes = 4u * c.rows * c.columns * c.elements;
    description.DefaultValue = c.defaults.empty() ? nullptr : c.defaults.data();
    return description;
  }

  // The constant, member or element whose name is at `handle`.
  const ConstantDescription* Own(D3DXHANDLE handle) const {
    for (const ConstantDescription& c : contents_.constants)
      if (const ConstantDescription* found = OwnUnder(c, handle)) return found;
    for (const CachedElement& cached : elements_)
      if (const ConstantDescription* found = OwnUnder(cached.element, handle)) return found;
    return nullptr;
  }
  static const ConstantDescription* OwnUnder(const ConstantDescription& c, D3DXHANDLE handle) {
    if (c.name.c_str() == handle) return &c;
    for (const ConstantDescription& member : c.members)
      if (const ConstantDescription* found = OwnUnder(member, handle)) return found;
    return nullptr;
  }

  // A constant by its path from `parent` (from the table's top when null): names of
  // members after dots, elements' indices in brackets ("q[1].b", "ma[1][0]"). As in D3DX,
  // "i[0]" is "i" where i is no array.
  const ConstantDescription* ByPath(const std::string& path,
                                    const ConstantDescription* parent) const {
    const ConstantDescription* current = parent;
    size_t at = 0;
    bool first = true;
    while (at < path.size()) {
      if (path[at] == '[') {
        const size_t close = path.find(']', at);
        if (current == nullptr || close == std::string::npos || close == at + 1 || close - at > 6)
          return nullptr;
        UINT index = 0;
        for (size_t digit = at + 1; digit < close; ++digit) {
          if (path[digit] < '0' || path[digit] > '9') return nullptr;
          index = index * 10 + UINT(path[digit] - '0');
        }
        if (index >= current->elements) return nullptr;
        if (current->elements > 1) current = Element(*current, index);
        at = close + 1;
        continue;
      }
      if (!first && path[at] != '.') return nullptr;
      if (!first) ++at;
      const size_t end = std::min(path.find('.', at), path.find('[', at));
      const std::string name = path.substr(at, end - at);
      if (current != nullptr && current->elements > 1) return nullptr;
      current = Named(current ? current->members : contents_.constants, name);
      if (current == nullptr) return nullptr;
      at = end == std::string::npos ? path.size() : end;
      first = false;
    }
    return first ? nullptr : current;
  }
  static const ConstantDescription* Named(const std::vector<ConstantDescription>& constants,
                                          const std::string& name) {
    for (const ConstantDescription& c : constants)
      if (c.name == name) return &c;
    return nullptr;
  }

  // Element `index` of the array `c`: a constant of its own, made at its first lookup and
  // kept with the table, its name's address its handle (its name is the array's, as D3DX
  // describes it). Its registers are the array's from the element's first on; an element
  // the compiler left out (the program reads none of it) has none, and writes to it write
  // nothing. A struct's element has the members of its own registers.
  const ConstantDescription* Element(const ConstantDescription& c, UINT index) const {
    for (const CachedElement& cached : elements_)
      if (cached.array == &c && cached.index == index) return &cached.element;
    ConstantDescription element = c;
    element.elements = 1;
    const UINT perElement = RegistersPerElement(c);
    const UINT first = std::min<UINT>(index * perElement, c.registerCount);
    element.registerIndex = uint16_t(c.registerIndex + first);
    element.registerCount = uint16_t(std::min<UINT>(perElement, c.registerCount - first));
    element.defaults.clear();
    if (!c.defaults.empty())
      element.defaults.assign(c.defaults.begin() + first * 4,
                              c.defaults.begin() + (first + element.registerCount) * 4);
    PlaceMembers(element);
    elements_.push_back({&c, index, std::move(element)});
    return &elements_.back().element;
  }

  // As D3DX, a handle may also be the constant's name. Null for null, and for a handle of
  // another table.
  const ConstantDescription* Find(D3DXHANDLE handle) const {
    if (const ConstantDescription* c = Own(handle)) return c;
    if (handle == nullptr) return nullptr;
    for (const ConstantTable* table : LiveTables())
      if (table->Own(handle)) return nullptr;
    return ByPath(handle, nullptr);
  }

  static std::optional<Refusal> WhyNotWritable(const ConstantDescription* c) {
    if (c == nullptr) return Refusal::NotThisTablesHandle;
    if (c->registerSet == RegisterSetKind::Sampler) return Refusal::ConstantIsSampler;
    if (c->parameterClass == ParameterClass::Object) return Refusal::ConstantNotNumeric;
    return std::nullopt;
  }

  // Built only while the call log records: a name is a string, and these calls
  // come at every draw.
  std::string HandleName(D3DXHANDLE handle) const {
    const ConstantDescription* c = Find(handle);
    return c ? c->name : handle ? "foreign" : "null";
  }

  // The array is the constant's elements one after another, each row after row; only whole
  // elements are written, so fewer values than one element write nothing.
  HRESULT WriteFloats(const char* call, IDirect3DDevice9* device, D3DXHANDLE constant,
                      const float* values, UINT count) const {
    const ConstantDescription* c = Find(constant);
    if (device == nullptr) return Refuse(call, Refusal::NullArgument);
    if (const auto reason = WhyNotWritable(c)) return Refuse(call, *reason);
    WriteWholeElements(device, *c, values, count);
    return D3D_OK;
  }

  // The floats one element of `c` takes: a struct's, its members' in order.
  static UINT FloatsPerElement(const ConstantDescription& c) {
    if (c.parameterClass != ParameterClass::Struct) return UINT(c.rows) * c.columns;
    UINT floats = 0;
    for (const ConstantDescription& member : c.members)
      floats += FloatsPerElement(member) * member.elements;
    return floats;
  }

  // As many whole elements of `c` as `count` values fill, one after another; a struct's
  // element takes its members' values in order, each member as it would alone. D3DX writes
  // an array of structs' second element over its first (Wine's answer): its documentation
  // writes the values in order, as here.
  void WriteWholeElements(IDirect3DDevice9* device, const ConstantDescription& c,
                          const float* values, UINT count) const {
    const UINT elementSize = FloatsPerElement(c);
    if (elementSize == 0) return;
    const UINT elements = std::min<UINT>(count / elementSize, c.elements);
    for (UINT e = 0; e < elements; ++e) {
      const float* element = values + size_t(e) * elementSize;
      if (c.parameterClass != ParameterClass::Struct) {
        WriteElement(device, c, e,
                     [&](UINT row, UINT column) { return element[row * c.columns + column]; });
        continue;
      }
      const ConstantDescription& structure = c.elements > 1 ? *Element(c, e) : c;
      for (const ConstantDescription& member : structure.members) {
        const UINT floats = FloatsPerElement(member) * member.elements;
        if (member.parameterClass != ParameterClass::Object)
          WriteWholeElements(device, member, element, floats);
        element += floats;
      }
    }
  }

  HRESULT WriteMatrixArray(const char* call, IDirect3DDevice9* device, D3DXHANDLE constant,
                           const D3DXMATRIX* matrices, UINT count, bool transpose) const {
    if (matrices == nullptr) return Refuse(call, Refusal::NullArgument);
    std::vector<const D3DXMATRIX*> pointers(count);
    for (UINT i = 0; i < count; ++i) pointers[i] = matrices + i;
    return WriteMatrices(call, device, constant, pointers.data(), count, transpose);
  }

  // Matrix k is element k of a matrix constant: row r, column c takes the matrix's
  // m[r][c] (m[c][r] transposed) whatever the constant's class, so a column-major matrix
  // receives the transpose in its registers. A scalar or vector constant takes the rows,
  // one element each, as D3DX spreads them: matrix k's row r is element 4k + r.
  HRESULT WriteMatrices(const char* call, IDirect3DDevice9* device, D3DXHANDLE constant,
                        const D3DXMATRIX* const* matrices, UINT count, bool transpose) const {
    const ConstantDescription* c = Find(constant);
    if (device == nullptr || matrices == nullptr) return Refuse(call, Refusal::NullArgument);
    if (const auto reason = WhyNotWritable(c)) return Refuse(call, *reason);
    if (c->parameterClass == ParameterClass::Struct)
      return WriteMatricesIntoStruct(call, device, *c, matrices, count, transpose);
    const bool spreadsRows = c->parameterClass <= ParameterClass::Vector;
    const UINT perMatrix = spreadsRows ? 4 : 1;
    const UINT used = std::min<UINT>(count, (c->elements + perMatrix - 1) / perMatrix);
    for (UINT k = 0; k < used; ++k)
      if (matrices[k] == nullptr) return Refuse(call, Refusal::NullArgument);
    for (UINT k = 0; k < used; ++k) {
      const D3DXMATRIX& matrix = *matrices[k];
      const auto at = [&](UINT row, UINT column) {
        return transpose ? matrix.m[column][row] : matrix.m[row][column];
      };
      if (!spreadsRows) {
        WriteElement(device, *c, k, at);
        continue;
      }
      for (UINT row = 0; row < 4 && k * 4 + row < c->elements; ++row)
        WriteElement(device, *c, k * 4 + row, [&](UINT, UINT column) { return at(row, column); });
    }
    return D3D_OK;
  }

  // A struct takes the matrices' values one after another, row after row (column after
  // column transposed), as SetFloatArray takes them: D3DX fills its members so.
  HRESULT WriteMatricesIntoStruct(const char* call, IDirect3DDevice9* device,
                                  const ConstantDescription& c, const D3DXMATRIX* const* matrices,
                                  UINT count, bool transpose) const {
    const UINT used = std::min<UINT>(count, (FloatsPerElement(c) * c.elements + 15) / 16);
    std::vector<float> values;
    values.reserve(size_t(used) * 16);
    for (UINT k = 0; k < used; ++k) {
      if (matrices[k] == nullptr) return Refuse(call, Refusal::NullArgument);
      for (UINT row = 0; row < 4; ++row)
        for (UINT column = 0; column < 4; ++column)
          values.push_back(transpose ? matrices[k]->m[column][row] : matrices[k]->m[row][column]);
    }
    WriteWholeElements(device, c, values.data(), UINT(values.size()));
    return D3D_OK;
  }

  // An int or bool constant that lives in float registers holds what the program would
  // read of an int or a bool: D3DX truncates the one and writes the other as 0 or 1.
  static float AsTyped(const ConstantDescription& c, float value) {
    if (c.parameterType == D3DXPT_INT) return std::trunc(value);
    if (c.parameterType == D3DXPT_BOOL) return value != 0.0f ? 1.0f : 0.0f;
    return value;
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
    // D3DX fills an integer register past the constant's columns as a loop counter's
    // register reads: the start 0, the step 1.
    if (c.registerSet == RegisterSetKind::Int4)
      for (auto& r : registers) r[2] = 1.0f;
    for (UINT row = 0; row < c.rows; ++row)
      for (UINT column = 0; column < c.columns; ++column) {
        const float value = AsTyped(c, valueAt(row, column));
        if (columnMajor)
          registers[column][row] = value;
        else
          registers[row][column] = value;
      }
    WriteRegisters(device, c, registers[0], count, first);
  }

  // Float registers take the values as they are; integer registers their integer parts,
  // boolean registers each register's first value as true or false.
  void WriteRegisters(IDirect3DDevice9* device, const ConstantDescription& c, const float* values,
                      UINT count, UINT offset = 0) const {
    const UINT first = c.registerIndex + offset;
    if (c.registerSet == RegisterSetKind::Float4) {
      if (contents_.isPixelProgram)
        device->SetPixelShaderConstantF(first, values, count);
      else
        device->SetVertexShaderConstantF(first, values, count);
      return;
    }
    const bool booleans = c.registerSet == RegisterSetKind::Bool;
    std::vector<int32_t> integers(size_t(count) * (booleans ? 1 : 4));
    for (size_t i = 0; i < integers.size(); ++i)
      integers[i] = booleans ? values[i * 4] != 0.0f : int32_t(std::trunc(values[i]));
    WriteIntegerRegisters(device, c, integers.data(), count, offset);
  }

  // `values` holds 4 ints a register for integer registers, one for boolean ones.
  void WriteIntegerRegisters(IDirect3DDevice9* device, const ConstantDescription& c,
                             const int32_t* values, UINT count, UINT offset = 0) const {
    const UINT first = c.registerIndex + offset;
    if (c.registerSet == RegisterSetKind::Int4) {
      if (contents_.isPixelProgram)
        device->SetPixelShaderConstantI(first, values, count);
      else
        device->SetVertexShaderConstantI(first, values, count);
      return;
    }
    const std::vector<BOOL> booleans(values, values + count);
    if (contents_.isPixelProgram)
      device->SetPixelShaderConstantB(first, booleans.data(), count);
    else
      device->SetVertexShaderConstantB(first, booleans.data(), count);
  }

  ConstantTableContents contents_;
  // The elements looked up so far, by their array and index; a deque, so that their
  // handles stay put.
  struct CachedElement {
    const ConstantDescription* array;
    UINT index;
    ConstantDescription element;
  };
  mutable std::deque<CachedElement> elements_;
  std::string label_;
  ULONG references_ = 1;
};

}  // namespace
}  // namespace D3DX

// Like the device, this gets only a pointer: it reads no further than the bytes known
// to be the caller's. On any failure the caller's pointer is null, as D3DX leaves it.
HRESULT WINAPI D3DXGetShaderConstantTable(const DWORD* function, ID3DXConstantTable** table) {
  using namespace D3DX;
  constexpr const char* call = "D3DXGetShaderConstantTable";
  Log(call, function ? "code" : "null");
  if (table != nullptr) *table = nullptr;
  if (ForcedToFail(FailableCall::D3DXGetShaderConstantTable))
    return Refuse(call, Refusal::ForcedByTestSeam, D3DXERR_INVALIDDATA);
  if (function == nullptr || table == nullptr) return Refuse(call, Refusal::NullArgument);
  size_t bytes = 0;
  if (!KnownProgramBytes(function, bytes))
    return Refuse(call, Refusal::ProgramNotRead, D3DXERR_INVALIDDATA);
  ConstantTableContents contents;
  if (const char* reason = ReadConstantTable(function, bytes, contents))
    return Refuse(call, Refusal::ConstantTableFault, reason, D3DXERR_INVALIDDATA);
  *table = new ConstantTable(std::move(contents));
  return D3D_OK;
}
