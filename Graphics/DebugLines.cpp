#include "Graphics/DebugLines.h"

#include "Graphics/BufferUsage.h"
#include "Graphics/Device.h"
#include "Graphics/ReleaseDeviceObject.h"
#include "Graphics/ShaderFile.h"

namespace Graphics {

namespace {

struct DebugLineVertex {
  float x, y, z;
  D3DCOLOR color;
};
static_assert(sizeof(DebugLineVertex) == 16, "a debug-line vertex is 16 bytes");

const D3DVERTEXELEMENT9 debugLineVertexElements[] = {
    {0, 0, D3DDECLTYPE_FLOAT3, D3DDECLMETHOD_DEFAULT, D3DDECLUSAGE_POSITION, 0},
    {0, 12, D3DDECLTYPE_D3DCOLOR, D3DDECLMETHOD_DEFAULT, D3DDECLUSAGE_COLOR, 0},
    D3DDECL_END()};

void ShowFailure(HWND window, const char* text, const char* caption) {
  MessageBoxA(window, text, caption, MB_OK | MB_ICONERROR);
}

}  // namespace

void SetDebugLines(SharedPointer<DebugLines> debugLines) { debugLineSet = debugLines; }

DebugLines::~DebugLines() {
  ReleaseAndClear(vertexBuffer);
  if (vertexDeclaration) {
    device->SetVertexDeclaration(nullptr);
    ReleaseAndClear(vertexDeclaration);
  }
  ReleaseAndClear(vertexShader);
  ReleaseAndClear(fragmentShader);
  ReleaseAndClear(vertexConstantTable);
}

bool DebugLines::Load() {
  device = Graphics::device;
  vertexCount = lineCount * 2;
  window = Graphics::renderingWindow;

  D3DDEVICE_CREATION_PARAMETERS parameters;
  if (FAILED(device->GetCreationParameters(&parameters))) {
    ShowFailure(window, "DirectX failed to get device creation parameters", "No Vertex Buffer");
  } else {
    CreateVertexBuffer(BufferUsage(parameters, D3DUSAGE_DYNAMIC | D3DUSAGE_WRITEONLY));
  }

  fragmentShaderPath = "data/fragmentShaderDebugLines.shd";
  vertexShaderPath = "data/vertexShaderDebugLines.shd";
  LoadVertexShader();
  LoadFragmentShader();
  return true;
}

bool DebugLines::CreateVertexBuffer(DWORD usage) {
  if (FAILED(device->CreateVertexDeclaration(debugLineVertexElements, &vertexDeclaration))) {
    ShowFailure(window, "DirectX failed to create a Direct3D9 vertex declaration",
                "No Vertex Declaration");
    return false;
  }
  if (FAILED(device->SetVertexDeclaration(vertexDeclaration))) {
    ShowFailure(window, "DirectX failed to set the vertex declaration", "No Vertex Declaration");
    return false;
  }
  // Room for every line; nothing writes it yet.
  if (FAILED(device->CreateVertexBuffer(vertexCount * sizeof(DebugLineVertex), usage, 0,
                                        D3DPOOL_DEFAULT, &vertexBuffer, nullptr))) {
    ShowFailure(window, "DirectX failed to create a vertex buffer", "No Vertex Buffer");
    return false;
  }
  return true;
}

bool DebugLines::LoadVertexShader() {
  ShaderFile file{vertexShaderPath.c_str(), device, window, &vertexConstantTable,
                  {{"g_transform_worldToView", &worldToViewHandle},
                   {"g_transform_viewToScreen", &viewToScreenHandle}}};
  return CreateShaderFromFile(file, &vertexShader);
}

bool DebugLines::LoadFragmentShader() {
  ShaderFile file{fragmentShaderPath.c_str(), device, window};
  return CreateShaderFromFile(file, &fragmentShader);
}

}  // namespace Graphics
