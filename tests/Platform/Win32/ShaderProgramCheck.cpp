// Built with MinGW-w64 and run under Wine: the real D3DX and Direct3D 9 read back the game's
// assembled programs. For each program it writes what D3DX's constant table says (every
// constant's name, register set, first register, register count, class, type, shape, default
// and sampler stage), compares the instruction tokens with what D3DX's own assembler makes of
// the same source, and creates the program on a device if one can be made. Then it writes
// through the tables and reads the device's registers back, to see how SetMatrix, SetFloatArray
// and SetDefaults fill them.
//
//   shaderprogramcheck.exe <report file> <folder of .shd> <folder of .asm>
//
// Exit status 0 when every program was read back as expected.
#include <d3d9.h>
#include <d3dx9.h>
#include <windows.h>

#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

// Nearly every function below shares these two. main opens report before anything can call Say.
// faults is raised only by Expect, and its final value decides the exit status.
FILE* report = nullptr;
int faults = 0;

// Flushes after every call, so the report still holds the last line written if a later call into
// D3DX or the device brings the process down. There is no null check, so report must already be
// open.
void Say(const char* format, ...) {
  va_list arguments;
  va_start(arguments, format);
  std::vfprintf(report, format, arguments);
  va_end(arguments);
  std::fflush(report);
}

// Counts a failed condition and carries on, so one run reports as many faults as it can reach. It
// doesn't stop the caller: code that goes on to use the checked value has to test it again, as
// DescribeTable does with a null handle.
void Expect(bool condition, const std::string& what) {
  if (condition) return;
  ++faults;
  Say("FAULT: %s\n", what.c_str());
}

// Binary mode keeps the C runtime from translating line ends or stopping at a 0x1A byte, either of
// which would corrupt a token file. A file that can't be opened gives an empty string, the same as
// an empty file.
std::string ReadFileText(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  std::ostringstream text;
  text << file.rdbuf();
  return text.str();
}

// The token count rounds down: a file of 10 bytes gives 2 tokens and the last 2 bytes are dropped.
// A missing file gives an empty vector, which main tests for before handing the tokens on.
std::vector<DWORD> ReadTokens(const std::string& path) {
  const std::string bytes = ReadFileText(path);
  std::vector<DWORD> tokens(bytes.size() / 4);
  if (!tokens.empty()) std::memcpy(tokens.data(), bytes.data(), tokens.size() * 4);
  return tokens;
}

// The tokens without comment blocks: what the instructions are.
std::vector<DWORD> Instructions(const DWORD* tokens, size_t count) {
  std::vector<DWORD> kept;
  for (size_t i = 0; i < count; ++i) {
    // A comment token has 0xFFFE in its low word and, in its high word, the number of tokens that
    // follow it. With 0x0003FFFE at index 5, i becomes 8 and the loop's own increment moves it to
    // 9, the first token after the block. Index 0 is the version token and is kept whatever it
    // holds. A length that runs past count simply ends the loop.
    if ((tokens[i] & 0xFFFF) == 0xFFFE && i > 0) {
      i += tokens[i] >> 16;
      continue;
    }
    kept.push_back(tokens[i]);
    // The end token is kept, so both sides of a comparison must have one, and whatever follows it
    // in the buffer is ignored.
    if (tokens[i] == 0x0000FFFF) break;
  }
  return kept;
}

// The source as D3DX's assembler reads it: without our constant-table directives.
std::string WithoutDirectives(const std::string& source) {
  std::istringstream lines(source);
  std::string kept;
  for (std::string line; std::getline(lines, line);) {
    const size_t first = line.find_first_not_of(" \t");
    // The whole line goes, its line break included, so line numbers in the assembler's error
    // messages count the filtered text and not the .asm file.
    if (first != std::string::npos && line[first] == '.') continue;
    const size_t comment = line.find("//");
    // Without a comment on the line, comment is npos and substr keeps all of it.
    kept += line.substr(0, comment) + "\n";
  }
  return kept;
}

// For the report's text only; DescribeTable compares the enum values themselves, so a "?" here is
// not a fault in itself.
const char* ClassName(D3DXPARAMETER_CLASS c) {
  switch (c) {
    case D3DXPC_SCALAR:
      return "SCALAR";
    case D3DXPC_VECTOR:
      return "VECTOR";
    case D3DXPC_MATRIX_ROWS:
      return "MATRIX_ROWS";
    case D3DXPC_MATRIX_COLUMNS:
      return "MATRIX_COLUMNS";
    case D3DXPC_OBJECT:
      return "OBJECT";
    default:
      return "?";
  }
}

const char* SetName(D3DXREGISTER_SET set) {
  switch (set) {
    case D3DXRS_FLOAT4:
      return "FLOAT4";
    case D3DXRS_SAMPLER:
      return "SAMPLER";
    case D3DXRS_INT4:
      return "INT4";
    case D3DXRS_BOOL:
      return "BOOL";
    default:
      return "?";
  }
}

// What one constant's description must say. index is the first register within its own set, so a
// float constant and a sampler may both have 0. For a sampler it is also the stage GetSamplerIndex
// must return. Type, byte size and default value are not here: DescribeTable only reports them.
struct Expected {
  const char* name;
  D3DXREGISTER_SET set;
  UINT index;
  UINT count;
  D3DXPARAMETER_CLASS parameterClass;
  UINT rows;
  UINT columns;
};

// file is the base name shared by the .shd and the .asm. constants must list all of the program's
// constants, because DescribeTable compares the count, but their order is free, because each is
// looked up by name.
struct ProgramExpectation {
  const char* file;
  bool isPixel;
  std::vector<Expected> constants;
};

// A 4 x 4 matrix takes four registers, so the three in vertexShader start at c0, c4 and c8.
// WriteThroughTables has c8 of vertexShader and c0 and c2 of fragmentShader written into its
// calls, so moving those constants means changing both places. An empty list still requires D3DX
// to return a table, one with no constants in it.
const std::vector<ProgramExpectation> kPrograms = {
    {"vertexShader",
     false,
     {{"g_transform_worldToView", D3DXRS_FLOAT4, 0, 4, D3DXPC_MATRIX_COLUMNS, 4, 4},
      {"g_transform_viewToScreen", D3DXRS_FLOAT4, 4, 4, D3DXPC_MATRIX_COLUMNS, 4, 4},
      {"g_transform_modelToWorld", D3DXRS_FLOAT4, 8, 4, D3DXPC_MATRIX_COLUMNS, 4, 4}}},
    {"fragmentShader",
     true,
     {{"g_colorModifier", D3DXRS_FLOAT4, 0, 1, D3DXPC_VECTOR, 1, 3},
      {"g_light_directional_direction", D3DXRS_FLOAT4, 1, 1, D3DXPC_VECTOR, 1, 3},
      {"g_light_ambient", D3DXRS_FLOAT4, 2, 1, D3DXPC_VECTOR, 1, 3},
      {"g_light_directional_color", D3DXRS_FLOAT4, 3, 1, D3DXPC_VECTOR, 1, 3},
      {"g_color_sampler", D3DXRS_SAMPLER, 0, 1, D3DXPC_OBJECT, 1, 1},
      {"g_normal_sampler", D3DXRS_SAMPLER, 1, 1, D3DXPC_OBJECT, 1, 1}}},
    {"vertexShaderSprite", false, {}},
    {"fragmentShaderSprite",
     true,
     {{"g_color_sampler", D3DXRS_SAMPLER, 0, 1, D3DXPC_OBJECT, 1, 1}}},
    {"vertexShaderDebugLines",
     false,
     {{"g_transform_worldToView", D3DXRS_FLOAT4, 0, 4, D3DXPC_MATRIX_COLUMNS, 4, 4},
      {"g_transform_viewToScreen", D3DXRS_FLOAT4, 4, 4, D3DXPC_MATRIX_COLUMNS, 4, 4}}},
    {"fragmentShaderDebugLines", true, {}},
};

// A null return is not counted as a fault: main then skips the steps that need a device and says
// so in the report's last line.
IDirect3DDevice9* MakeDevice() {
  WNDCLASSA windowClass = {};
  windowClass.lpfnWndProc = DefWindowProcA;
  windowClass.hInstance = GetModuleHandleA(nullptr);
  windowClass.lpszClassName = "ShaderProgramCheck";
  RegisterClassA(&windowClass);
  HWND window = CreateWindowA("ShaderProgramCheck", "check", WS_OVERLAPPEDWINDOW, 0, 0, 64, 64,
                              nullptr, nullptr, windowClass.hInstance, nullptr);
  IDirect3D9* direct3d = Direct3DCreate9(D3D_SDK_VERSION);
  Say("window %s, Direct3DCreate9 %s\n", window ? "made" : "not made", direct3d ? "made" : "null");
  if (window == nullptr || direct3d == nullptr) return nullptr;
  D3DPRESENT_PARAMETERS parameters = {};
  // In windowed mode D3DFMT_UNKNOWN takes the desktop's format, and the width and height left at
  // zero take the window's client area.
  parameters.Windowed = TRUE;
  parameters.SwapEffect = D3DSWAPEFFECT_DISCARD;
  parameters.BackBufferFormat = D3DFMT_UNKNOWN;
  IDirect3DDevice9* device = nullptr;
  const HRESULT result =
      direct3d->CreateDevice(D3DADAPTER_DEFAULT, D3DDEVTYPE_HAL, window,
                             D3DCREATE_SOFTWARE_VERTEXPROCESSING, &parameters, &device);
  Say("CreateDevice: 0x%08lx\n", static_cast<unsigned long>(result));
  return SUCCEEDED(result) ? device : nullptr;
}

// Goes through the table twice: by index, to report whatever D3DX finds there, then by name, to
// check each expected constant.
void DescribeTable(const ProgramExpectation& program, ID3DXConstantTable* table) {
  D3DXCONSTANTTABLE_DESC description = {};
  table->GetDesc(&description);
  Say("  creator \"%s\", version 0x%08lx, %u constants\n", description.Creator,
      static_cast<unsigned long>(description.Version), description.Constants);
  // The pass by name can only notice a constant that is missing or differs; this count is what
  // notices one too many.
  Expect(description.Constants == program.constants.size(), "constant count");
  for (UINT i = 0; i < description.Constants; ++i) {
    const D3DXHANDLE handle = table->GetConstant(nullptr, i);
    D3DXCONSTANT_DESC constant = {};
    // In and out: the room for descriptions going in, the number filled in coming out. There is
    // room for one, so it is set to 1 again before each call.
    UINT count = 1;
    table->GetConstantDesc(handle, &constant, &count);
    Say("  %s: %s %u x%u, class %s, type %d, %u x %u, elements %u, bytes %u", constant.Name,
        SetName(constant.RegisterSet), constant.RegisterIndex, constant.RegisterCount,
        ClassName(constant.Class), constant.Type, constant.Rows, constant.Columns,
        constant.Elements, constant.Bytes);
    if (constant.DefaultValue) {
      const float* value = static_cast<const float*>(constant.DefaultValue);
      // Only the first four floats are written, so a 4 x 4 matrix would show just a quarter of its
      // default.
      Say(", default %g %g %g %g", value[0], value[1], value[2], value[3]);
    }
    if (constant.RegisterSet == D3DXRS_SAMPLER)
      Say(", sampler index %u", table->GetSamplerIndex(handle));
    Say("\n");
  }
  for (const Expected& expected : program.constants) {
    const D3DXHANDLE handle = table->GetConstantByName(nullptr, expected.name);
    Expect(handle != nullptr, std::string("GetConstantByName ") + expected.name);
    if (handle == nullptr) continue;
    D3DXCONSTANT_DESC constant = {};
    UINT count = 1;
    table->GetConstantDesc(handle, &constant, &count);
    Expect(constant.RegisterSet == expected.set && constant.RegisterIndex == expected.index &&
               constant.RegisterCount == expected.count &&
               constant.Class == expected.parameterClass && constant.Rows == expected.rows &&
               constant.Columns == expected.columns,
           std::string("description of ") + expected.name);
    if (expected.set == D3DXRS_SAMPLER)
      Expect(table->GetSamplerIndex(handle) == expected.index,
             std::string("sampler index of ") + expected.name);
  }
  // A lookup that answered every name would pass all the checks above, so one name that no program
  // declares must give null.
  Expect(table->GetConstantByName(nullptr, "g_not_declared") == nullptr, "an undeclared name");
}

void CompareWithD3dxAssembler(const std::string& asmPath, const std::vector<DWORD>& ours) {
  const std::string source = WithoutDirectives(ReadFileText(asmPath));
  ID3DXBuffer* code = nullptr;
  ID3DXBuffer* errors = nullptr;
  const HRESULT result =
      D3DXAssembleShader(source.c_str(), UINT(source.size()), nullptr, nullptr, 0, &code, &errors);
  if (FAILED(result)) {
    Say("  D3DXAssembleShader failed: %s\n",
        errors ? static_cast<const char*>(errors->GetBufferPointer()) : "(no message)");
    Expect(false, "D3DX assembles the source");
    return;
  }
  const std::vector<DWORD> theirs =
      Instructions(static_cast<const DWORD*>(code->GetBufferPointer()), code->GetBufferSize() / 4);
  // Both sides go through Instructions, so the constant table, which is stored in a comment block,
  // does not count as a difference.
  const std::vector<DWORD> mine = Instructions(ours.data(), ours.size());
  Say("  instruction tokens: ours %u, D3DX's assembler %u, %s\n", unsigned(mine.size()),
      unsigned(theirs.size()), mine == theirs ? "identical" : "DIFFERENT");
  // Runs only when the two differ. The shorter side reads as 0 past its end, and tokens are
  // compared by position, so a single extra token usually makes most of the later ones differ too:
  // look at the first one listed.
  for (size_t i = 0; mine != theirs && i < std::max(mine.size(), theirs.size()); ++i) {
    const unsigned long a = i < mine.size() ? mine[i] : 0, b = i < theirs.size() ? theirs[i] : 0;
    if (a != b) Say("    token %u: ours 0x%08lx, theirs 0x%08lx\n", unsigned(i), a, b);
  }
  Expect(mine == theirs, "the same instruction tokens as D3DX's assembler");
  code->Release();
}

// Only the result code matters, so the shader is released at once. The create calls are given no
// length: the device reads up to the end token, so tokens must contain one.
void CreateOnDevice(IDirect3DDevice9* device, const ProgramExpectation& program,
                    const std::vector<DWORD>& tokens) {
  HRESULT result;
  if (program.isPixel) {
    IDirect3DPixelShader9* shader = nullptr;
    result = device->CreatePixelShader(tokens.data(), &shader);
    if (shader) shader->Release();
  } else {
    IDirect3DVertexShader9* shader = nullptr;
    result = device->CreateVertexShader(tokens.data(), &shader);
    if (shader) shader->Release();
  }
  Say("  Create%sShader: 0x%08lx\n", program.isPixel ? "Pixel" : "Vertex",
      static_cast<unsigned long>(result));
  Expect(SUCCEEDED(result), "the device creates the program");
}

// r must hold 4 * count floats.
void SayRegisters(const char* what, const float* r, int count) {
  Say("  %s:", what);
  for (int i = 0; i < count; ++i)
    Say(" {%g %g %g %g}", r[4 * i], r[4 * i + 1], r[4 * i + 2], r[4 * i + 3]);
  Say("\n");
}

// How the tables fill the device's registers.
void WriteThroughTables(IDirect3DDevice9* device, const std::string& shdFolder) {
  const std::vector<DWORD> vertex = ReadTokens(shdFolder + "/vertexShader.shd");
  const std::vector<DWORD> pixel = ReadTokens(shdFolder + "/fragmentShader.shd");
  ID3DXConstantTable* vertexTable = nullptr;
  ID3DXConstantTable* pixelTable = nullptr;
  D3DXGetShaderConstantTable(vertex.data(), &vertexTable);
  D3DXGetShaderConstantTable(pixel.data(), &pixelTable);
  if (!vertexTable || !pixelTable) return;
  Say("writes through the tables:\n");
  // Row by row, the first row being 1 2 3 4. Stored by columns, c8 should read {1 5 9 13} and c9
  // {2 6 10 14}, hence the test for 5 at registers[1] and 2 at registers[4].
  const D3DXMATRIX matrix(1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16);
  vertexTable->SetMatrix(
      device, vertexTable->GetConstantByName(nullptr, "g_transform_modelToWorld"), &matrix);
  float registers[16] = {};
  device->GetVertexShaderConstantF(8, registers, 4);
  SayRegisters("SetMatrix(1..16) on MATRIX_COLUMNS c8", registers, 4);
  Expect(registers[1] == 5 && registers[4] == 2, "SetMatrix writes the transpose");

  const float sixteen[16] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16};
  const D3DXHANDLE world = vertexTable->GetConstantByName(nullptr, "g_transform_modelToWorld");
  vertexTable->SetFloatArray(device, world, sixteen, 16);
  device->GetVertexShaderConstantF(8, registers, 4);
  SayRegisters("SetFloatArray(1..16) on MATRIX_COLUMNS c8", registers, 4);
  // Six floats do not fill the matrix. Clearing c8 to c11 first removes the sixteen values of the
  // previous write, so any number other than zero comes from this call.
  const float zeros[16] = {};
  device->SetVertexShaderConstantF(8, zeros, 4);
  vertexTable->SetFloatArray(device, world, sixteen, 6);
  device->GetVertexShaderConstantF(8, registers, 4);
  SayRegisters("SetFloatArray(1..6) on MATRIX_COLUMNS c8 over zeros", registers, 4);

  // A constant's name in place of its handle.
  device->SetVertexShaderConstantF(8, zeros, 4);
  // D3DXHANDLE is a string pointer type, so a name compiles as a handle. The registers were
  // cleared just before, so c8 shows whether the write took place as well as what the result code
  // says.
  const HRESULT byName = vertexTable->SetMatrix(device, "g_transform_modelToWorld", &matrix);
  device->GetVertexShaderConstantF(8, registers, 1);
  Say("  SetMatrix with the name as handle: 0x%08lx, c8 {%g %g %g %g}\n",
      static_cast<unsigned long>(byName), registers[0], registers[1], registers[2], registers[3]);

  // 9 appears in none of the arrays written over it, so a 9 read back marks a component the call
  // left alone. The filler is written again before each of the next calls, which would otherwise
  // show leftovers of the one before.
  const float filler[4] = {9, 9, 9, 9};
  device->SetPixelShaderConstantF(2, filler, 1);
  const float three[3] = {0.25f, 0.5f, 0.75f};
  pixelTable->SetFloatArray(device, pixelTable->GetConstantByName(nullptr, "g_light_ambient"),
                            three, 3);
  device->GetPixelShaderConstantF(2, registers, 1);
  SayRegisters("SetFloatArray(3 floats) on float3 c2 over {9 9 9 9}", registers, 1);

  device->SetPixelShaderConstantF(2, filler, 1);
  // More floats than the float3 holds: a 4 or 5 in the output would be surplus that was written.
  // c3 is read as well, to show whether it spills into the next constant, but c3 is not filled
  // beforehand.
  const float five[5] = {1, 2, 3, 4, 5};
  pixelTable->SetFloatArray(device, pixelTable->GetConstantByName(nullptr, "g_light_ambient"), five,
                            5);
  device->GetPixelShaderConstantF(2, registers, 2);
  SayRegisters("SetFloatArray(5 floats) on float3 c2, c2..c3", registers, 2);

  device->SetPixelShaderConstantF(2, filler, 1);
  pixelTable->SetFloatArray(device, pixelTable->GetConstantByName(nullptr, "g_light_ambient"), five,
                            1);
  device->GetPixelShaderConstantF(2, registers, 1);
  SayRegisters("SetFloatArray(1 float) on float3 c2 over {9 9 9 9}", registers, 1);

  device->SetPixelShaderConstantF(2, filler, 1);
  pixelTable->SetFloatArray(device, pixelTable->GetConstantByName(nullptr, "g_light_ambient"), five,
                            2);
  device->GetPixelShaderConstantF(2, registers, 1);
  SayRegisters("SetFloatArray(2 floats) on float3 c2 over {9 9 9 9}", registers, 1);

  // Questions that do not fit the constant: a sampler stage for a float3, and a named member of a
  // vector. The stage is cast to int so that an all-ones answer prints as -1.
  const D3DXHANDLE ambient = pixelTable->GetConstantByName(nullptr, "g_light_ambient");
  Say("  GetSamplerIndex(float3) %d, GetConstantByName(parent, name) %p\n",
      int(pixelTable->GetSamplerIndex(ambient)),
      static_cast<const void*>(pixelTable->GetConstantByName(ambient, "g_light_ambient")));

  // With 9s in c0 first, the 1s expected below can only come from the defaults in the table. The
  // fourth component is reported but not checked.
  device->SetPixelShaderConstantF(0, filler, 1);
  pixelTable->SetDefaults(device);
  device->GetPixelShaderConstantF(0, registers, 1);
  SayRegisters("SetDefaults, c0 over {9 9 9 9}", registers, 1);
  Expect(registers[0] == 1 && registers[1] == 1 && registers[2] == 1,
         "the default colour modifier");

  // Three calls with the wrong kind of handle: none, a sampler, and a vector given a matrix. Their
  // result codes are recorded and not judged, and c2 is read afterwards to show what SetMatrix did
  // to the float3.
  const HRESULT nullHandle = pixelTable->SetFloatArray(device, nullptr, three, 3);
  const HRESULT sampler = pixelTable->SetFloatArray(
      device, pixelTable->GetConstantByName(nullptr, "g_color_sampler"), three, 3);
  const HRESULT matrixOnVector = pixelTable->SetMatrix(
      device, pixelTable->GetConstantByName(nullptr, "g_light_ambient"), &matrix);
  Say("  SetFloatArray(null handle) 0x%08lx, SetFloatArray(sampler) 0x%08lx, SetMatrix(float3) "
      "0x%08lx\n",
      static_cast<unsigned long>(nullHandle), static_cast<unsigned long>(sampler),
      static_cast<unsigned long>(matrixOnVector));
  device->GetPixelShaderConstantF(2, registers, 1);
  SayRegisters("  c2 after SetMatrix on the float3", registers, 1);
  vertexTable->Release();
  pixelTable->Release();
}

}  // namespace

int main(int argc, char** argv) {
  // Status 2 means the check could not start, for wrong arguments or a report that cannot be
  // opened; 1 means it ran and found faults.
  if (argc != 4) return 2;
  report = std::fopen(argv[1], "w");
  if (report == nullptr) return 2;
  const std::string shdFolder = argv[2], asmFolder = argv[3];
  IDirect3DDevice9* device = MakeDevice();
  for (const ProgramExpectation& program : kPrograms) {
    Say("%s.shd\n", program.file);
    const std::vector<DWORD> tokens = ReadTokens(shdFolder + "/" + program.file + ".shd");
    Expect(!tokens.empty(), "the program file");
    // A missing program is one fault and the rest are still checked. Skipping it here also keeps
    // the data pointer of an empty vector, which may be null, away from D3DX.
    if (tokens.empty()) continue;
    ID3DXConstantTable* table = nullptr;
    const HRESULT result = D3DXGetShaderConstantTable(tokens.data(), &table);
    Expect(SUCCEEDED(result) && table, "D3DXGetShaderConstantTable");
    if (table) {
      DescribeTable(program, table);
      table->Release();
    }
    CompareWithD3dxAssembler(asmFolder + "/" + program.file + ".asm", tokens);
    if (device) CreateOnDevice(device, program, tokens);
  }
  if (device) {
    WriteThroughTables(device, shdFolder);
    device->Release();
  }
  // device has been released by now; the pointer is only compared with null. A run without a
  // device can still exit with 0, so this line is what tells it from a full run.
  Say("%d faults%s\n", faults, device ? "" : " (no device: programs not created)");
  std::fclose(report);
  return faults == 0 ? 0 : 1;
}
