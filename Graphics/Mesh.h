// An actor's geometry on the device and the numbers of its draw call.
//
// Ownership: the mesh owns its vertex buffer, index buffer and vertex
// declaration and releases them when it is destroyed. `device` and `window`
// are uncounted copies: the graphics module owns the device, and the device
// must still exist when the mesh is destroyed.
#pragma once

#include "Platform/Direct3D9.h"
#include "Platform/Windows.h"

#include <cstdint>
#include <fstream>
#include <string>

namespace Graphics {

class Mesh {
 public:
  Mesh() = default;
  Mesh(const Mesh&) = delete;
  Mesh& operator=(const Mesh&) = delete;
  ~Mesh();

  // Reads a mesh file and creates the declaration and both buffers on `device`.
  bool Load(IDirect3DDevice9* device, HWND window, std::string path);
  bool CreateVertexBuffer(DWORD usage);
  bool CreateIndexBuffer(DWORD usage);
  // Releases the vertex buffer, the index buffer and the declaration, each if
  // present, leaving the device with no declaration set.
  void ReleaseDeviceObjects();

  IDirect3DVertexBuffer9* vertexBuffer = nullptr;
  IDirect3DIndexBuffer9* indexBuffer = nullptr;
  IDirect3DVertexDeclaration9* vertexDeclaration = nullptr;
  IDirect3DDevice9* device = nullptr;  // not owned
  HWND window = nullptr;               // not owned; owner of the mesh's message boxes
  uint32_t streamNumber = 0;
  uint32_t streamOffset = 0;
  uint32_t vertexStride = 60;  // bytes of one vertex record of the mesh file
  D3DPRIMITIVETYPE primitiveType = D3DPT_TRIANGLELIST;
  int32_t baseVertexIndex = 0;  // also passed as the minimum vertex index
  uint32_t startIndex = 0;
  uint32_t vertexCount = 0;
  uint32_t indexCount = 0;
  uint32_t primitiveCount = 0;
  std::ifstream file;  // open only while loading; closed by its own destructor otherwise
};

// What Load finds wrong with a mesh file of these bytes (its counts against its
// size, then every index against the vertices), or "" for one it draws: the same
// checks on memory, with no device, for the fuzzer.
std::string FindMeshFileFault(const uint8_t* bytes, size_t size);

}  // namespace Graphics
