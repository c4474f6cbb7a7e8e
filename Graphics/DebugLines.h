// A set of coloured line segments for world-space debugging, drawn as a line
// list with the camera's transforms. The game creates one set and loads its
// device objects; nothing writes lines into it or draws it yet.
//
// Ownership: the set owns every device object it creates and releases them when
// destroyed. `device` and `window` are uncounted copies. The set is shared by
// `gameDebugLines` (game side) and `Graphics::debugLineSet` (graphics side).
#pragma once

#include "Engine/SharedPointer.h"
#include "Platform/D3DX9.h"
#include "Platform/Windows.h"

#include <cstdint>
#include <string>

namespace Graphics {

class DebugLines {
 public:
  DebugLines() = default;
  DebugLines(const DebugLines&) = delete;
  DebugLines& operator=(const DebugLines&) = delete;
  ~DebugLines();

  // Creates the device objects on the graphics module's device; failures are
  // shown in message boxes, and loading goes on. Always true.
  bool Load();
  bool CreateVertexBuffer(DWORD usage);
  bool LoadVertexShader();
  bool LoadFragmentShader();

  uint32_t lineCount = 8;  // also the primitive count
  IDirect3DVertexBuffer9* vertexBuffer = nullptr;
  IDirect3DVertexDeclaration9* vertexDeclaration = nullptr;
  IDirect3DDevice9* device = nullptr;  // not owned
  HWND window = nullptr;               // not owned; owner of the set's message boxes
  IDirect3DVertexShader9* vertexShader = nullptr;
  ID3DXConstantTable* vertexConstantTable = nullptr;
  std::string vertexShaderPath;
  IDirect3DPixelShader9* fragmentShader = nullptr;
  std::string fragmentShaderPath;
  uint32_t streamNumber = 0;
  uint32_t streamOffset = 0;
  uint32_t vertexStride = 16;  // bytes of one DebugLineVertex
  D3DPRIMITIVETYPE primitiveType = D3DPT_LINELIST;
  uint32_t startVertex = 0;
  uint32_t vertexCount = 0;  // two per line, set at load
  D3DXHANDLE worldToViewHandle = nullptr;
  D3DXHANDLE viewToScreenHandle = nullptr;
};

// The graphics side's holder of the set.
extern SharedPointer<DebugLines> debugLineSet;

// Shares `debugLines` with the graphics side (SharedPointer assignment).
void SetDebugLines(SharedPointer<DebugLines> debugLines);

}  // namespace Graphics
