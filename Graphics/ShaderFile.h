// Compiled shader program files: reading one into memory, and the one procedure
// by which materials, sprites and debug lines turn a file into a program object,
// its constant table, the handles of its constants and its sampler bindings.
#pragma once

#include "Platform/D3DX9.h"
#include "Platform/Windows.h"

#include <cstdint>
#include <string>
#include <vector>

namespace Graphics {

// Reads the whole file into a block from malloc of exactly the file's size. On
// true the caller owns `contents` and frees it with free(). On false `contents`
// is null, except when only the close failed after a good read: the block is
// then still handed back. `message` (may be null) receives why it failed.
bool ReadShaderFile(const char* path, void*& contents, std::string* message);
// The same, and `bytesRead` receives how many bytes the read put into the block (0 when none).
bool ReadShaderFile(const char* path, void*& contents, std::string* message, DWORD& bytesRead);

// A constant to look up, in order, and where its results go.
struct ShaderConstant {
  const char* name;
  D3DXHANDLE* handle = nullptr;              // receives the handle; may be null
  uint32_t* samplerIndex = nullptr;          // non-null marks a sampler: receives its stage
  IDirect3DBaseTexture9* texture = nullptr;  // a sampler's texture, bound at its stage
};

// What one owner asks of its program file.
struct ShaderFile {
  const char* path;
  IDirect3DDevice9* device;                      // not owned
  HWND window;                                   // owns the failure's message box
  ID3DXConstantTable** constantTable = nullptr;  // null: no table is requested
  std::vector<ShaderConstant> constants = {};    // looked up only when a table was had
  bool setDefaults = false;                      // SetDefaults on the table after the lookups
};

// Reads the file, creates the program into *shader (null when the device refuses
// it, or when the program's end lies past the bytes the file held: then the device
// and D3DX are not given it and no table is taken), takes the constant table
// whatever the creation gave, looks up the
// constants and binds the samplers found, frees the file's bytes. On a refused
// program shows "DirectX failed to create the vertex shader" ("No Vertex Shader")
// or its fragment counterpart, and returns false.
bool CreateShaderFromFile(const ShaderFile& file, IDirect3DVertexShader9** shader);
bool CreateShaderFromFile(const ShaderFile& file, IDirect3DPixelShader9** shader);

}  // namespace Graphics
