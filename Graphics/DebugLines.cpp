/*
 * Creates and releases the device objects of the debug-line set: a vertex buffer with its
 * declaration, and two programs. Load takes the graphics module's device and window first, as
 * every later step uses them, so it must run after Graphics::Initialize. The destructor needs that
 * device to be alive still.
 */
#include "Graphics/DebugLines.h"

#include "Graphics/Device.h"
#include "Graphics/ReleaseDeviceObject.h"
#include "Graphics/ShaderFile.h"
#include "Graphics/VertexInput.h"

namespace Graphics {

namespace {

struct DebugLineVertex {
  float x, y, z;
  D3DCOLOR color;
};
static_assert(sizeof(DebugLineVertex) == 16, "a debug-line vertex is 16 bytes");

// The offsets must follow DebugLineVertex: the colour starts at byte 12, after three 4-byte
// floats.
const D3DVERTEXELEMENT9 debugLineVertexElements[] = {
    {0, 0, D3DDECLTYPE_FLOAT3, D3DDECLMETHOD_DEFAULT, D3DDECLUSAGE_POSITION, 0},
    {0, 12, D3DDECLTYPE_D3DCOLOR, D3DDECLMETHOD_DEFAULT, D3DDECLUSAGE_COLOR, 0},
    D3DDECL_END()};

}  // namespace

SharedPointer<DebugLines> debugLineSet;

void SetDebugLines(SharedPointer<DebugLines> debugLines) { debugLineSet = debugLines; }

DebugLines::~DebugLines() {
  ReleaseAndClear(vertexBuffer);
  ReleaseDeclarationAndClear(device, vertexDeclaration);
  ReleaseAndClear(vertexShader);
  ReleaseAndClear(fragmentShader);
  ReleaseAndClear(vertexConstantTable);
}

bool DebugLines::Load() {
  // Qualified because the member `device` hides the module's variable of the same name.
  device = Graphics::device;
  // Must precede CreateVertexBuffer, which sizes the buffer from it: 8 lines give 16 vertices, or
  // 256 bytes.
  vertexCount = lineCount * 2;
  window = Graphics::renderingWindow;

  DWORD usage = 0;
  // When no usage can be chosen, the buffer and declaration stay null, but both programs are still
  // attempted.
  if (ChooseBufferUsage(device, window, D3DUSAGE_DYNAMIC | D3DUSAGE_WRITEONLY, usage)) {
    CreateVertexBuffer(usage);
  }

  fragmentShaderPath = "data/fragmentShaderDebugLines.shd";
  vertexShaderPath = "data/vertexShaderDebugLines.shd";
  LoadVertexShader();
  LoadFragmentShader();
  return true;
}

// Room for every line; nothing writes it yet.
bool DebugLines::CreateVertexBuffer(DWORD usage) {
  return CreateVertexInput(device, window, debugLineVertexElements,
                           vertexCount * sizeof(DebugLineVertex), usage, vertexDeclaration,
                           vertexBuffer);
}

bool DebugLines::LoadVertexShader() {
  ShaderFile file{vertexShaderPath.c_str(),
                  device,
                  window,
                  &vertexConstantTable,
                  {{"g_transform_worldToView", &worldToViewHandle},
                   {"g_transform_viewToScreen", &viewToScreenHandle}}};
  return CreateShaderFromFile(file, &vertexShader);
}

bool DebugLines::LoadFragmentShader() {
  // No constant table is requested here, so the destructor has only the vertex program's table to
  // release.
  ShaderFile file{fragmentShaderPath.c_str(), device, window};
  return CreateShaderFromFile(file, &fragmentShader);
}

}  // namespace Graphics
