/*
 * Turns a compiled shader file into a device program, with its constant table if asked.
 * CreateShaderFromFile picks the program type by overload and hands over to CreateFromFile, which
 * reads the block, checks that the program ends inside it, creates the program, and then fills the
 * owner's handles and sampler stages through the pointers in ShaderFile. Program and table succeed
 * or fail separately, so a false result can still leave a table for the owner to release.
 */
#include "Graphics/ShaderFile.h"

#include "Engine/WindowsError.h"
#include "Graphics/ShaderProgramBytes.h"

#include <cstdlib>
#include <sstream>

namespace Graphics {

bool ReadShaderFile(const char* path, void*& contents, std::string* message) {
  DWORD bytesRead = 0;
  return ReadShaderFile(path, contents, message, bytesRead);
}

bool ReadShaderFile(const char* path, void*& contents, std::string* message, DWORD& bytesRead) {
  // Outputs are cleared first so that an early return leaves them defined.
  contents = nullptr;
  bytesRead = 0;
  bool failed = false;
  // The error text is taken right after the failed call, and only when wanted.
  auto fail = [&](const char* text) {
    failed = true;
    if (message) *message = text + GetLastWindowsError();
  };
  HANDLE file = CreateFileA(path, FILE_GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                            FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) {
    fail("Windows failed to open the shader file: ");
    return false;
  }
  LARGE_INTEGER size{};
  if (!GetFileSizeEx(file, &size)) {
    fail("Windows failed to get the size of shader: ");
  } else {
    const DWORD byteCount = size.u.LowPart;
    contents = std::malloc(byteCount);
    if (contents == nullptr) {
      failed = true;
      if (message) {
        std::ostringstream text;
        text << "Failed to allocate " << byteCount << " bytes to read in the shader program "
             << path;
        *message = text.str();
      }
    } else {
      if (!ReadFile(file, contents, byteCount, &bytesRead, nullptr)) {
        fail("Windows failed to read the contents of shader: ");
        std::free(contents);
        contents = nullptr;
        bytesRead = 0;
      }
    }
  }
  // Remembers an earlier failure so that a failing close does not overwrite its message.
  const bool failedBeforeClose = failed;
  if (!CloseHandle(file) && !failedBeforeClose)
    fail("Windows failed to close the shader file handle: ");
  return !failed;
}

namespace {

// Two overloads that differ in the shader type let the template CreateFromFile serve both kinds.
HRESULT CreateProgram(IDirect3DDevice9* device, const void* code, IDirect3DVertexShader9** shader) {
  return device->CreateVertexShader(static_cast<const DWORD*>(code), shader);
}

HRESULT CreateProgram(IDirect3DDevice9* device, const void* code, IDirect3DPixelShader9** shader) {
  return device->CreatePixelShader(static_cast<const DWORD*>(code), shader);
}

void LookUpConstants(const ShaderFile& file, ID3DXConstantTable* table) {
  for (const ShaderConstant& constant : file.constants) {
    // A name missing from the table gives a null handle: it is stored, so the owner can see it,
    // but the sampler stage keeps its earlier value and no texture is bound.
    const D3DXHANDLE handle = table->GetConstantByName(nullptr, constant.name);
    if (constant.handle) *constant.handle = handle;
    if (constant.samplerIndex == nullptr || handle == nullptr) continue;
    *constant.samplerIndex = table->GetSamplerIndex(handle);
    file.device->SetTexture(*constant.samplerIndex, constant.texture);
  }
}

template <class Shader>
bool CreateFromFile(const ShaderFile& file, Shader** shader, const char* text,
                    const char* caption) {
  // The reader's message is not shown: a file that cannot be read makes the
  // creation fail, and that box says what is missing.
  void* code = nullptr;
  std::string message;
  DWORD size = 0;
  // The result is ignored because `code` and `size` tell enough: null after a failed read, and a
  // usable block when only the close failed.
  ReadShaderFile(file.path, code, &message, size);
  // A program whose end lies past what the file held would be read past its block; a
  // failed read's null the device refuses by itself.
  const bool whole = code == nullptr || IsProgramWithinBytes(code, size);
  // A program cut short takes the same error path as one the device refuses, without the device
  // seeing it. An empty block counts as cut short, since it holds no token.
  const HRESULT created = whole ? CreateProgram(file.device, code, shader) : D3DERR_INVALIDCALL;
  if (FAILED(created)) *shader = nullptr;
  if (file.constantTable != nullptr) {
    if (!whole ||
        FAILED(D3DXGetShaderConstantTable(static_cast<const DWORD*>(code), file.constantTable)))
      *file.constantTable = nullptr;
    if (*file.constantTable != nullptr) {
      LookUpConstants(file, *file.constantTable);
      if (file.setDefaults) (*file.constantTable)->SetDefaults(file.device);
    }
  }
  // Freed only here because the constant table is read from the same bytes; free accepts null.
  std::free(code);
  if (FAILED(created)) {
    MessageBoxA(file.window, text, caption, MB_OK | MB_ICONERROR);
    return false;
  }
  return true;
}

}  // namespace

bool CreateShaderFromFile(const ShaderFile& file, IDirect3DVertexShader9** shader) {
  return CreateFromFile(file, shader, "DirectX failed to create the vertex shader",
                        "No Vertex Shader");
}

bool CreateShaderFromFile(const ShaderFile& file, IDirect3DPixelShader9** shader) {
  return CreateFromFile(file, shader, "DirectX failed to create the fragment shader",
                        "No Fragment Shader");
}

}  // namespace Graphics
