// Loading a mesh file: two counts, the vertex records and the indices, read
// straight into the locked device buffers.
#include "Graphics/ErrorBox.h"
#include "Graphics/Mesh.h"
#include "Graphics/MeshVertex.h"
#include "Graphics/VertexInput.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <ios>
#include <limits>
#include <sstream>
#include <vector>

namespace Graphics {

namespace {

const uint32_t bytesPerVertex = sizeof(MeshVertex);
const uint32_t bytesPerIndex = 4;
const uint32_t indicesPerTriangle = 3;
const uint32_t headerBytes = 8;
// A buffer's bytes must fit a device buffer's size (UINT) and one read's count
// (std::streamsize, 32 bits where pointers are).
const uint64_t maxReadBytes = std::min<uint64_t>(std::numeric_limits<UINT>::max(),
                                                 std::numeric_limits<std::streamsize>::max());

// A buffer's size in bytes for reading it, within maxReadBytes (FindFileFault
// refused every file beyond it).
std::streamsize ReadBytes(uint32_t count, uint32_t bytesPerElement) {
  return static_cast<std::streamsize>(uint64_t{count} * bytesPerElement);
}

// What is wrong with a mesh file whose header has been read, or "" when its
// counts fit its size and a device buffer. The indices are checked once they
// are in the index buffer.
std::string FindFileFault(const std::string& path, bool headerRead, uint64_t fileSize,
                          uint32_t vertexCount, uint32_t indexCount) {
  std::ostringstream fault;
  fault << "The mesh file " << path;
  const uint64_t vertexBytes = uint64_t{vertexCount} * bytesPerVertex;
  const uint64_t indexBytes = uint64_t{indexCount} * bytesPerIndex;
  if (!headerRead) {
    fault << " could not be read: it is missing or shorter than its two counts";
  } else if (vertexCount == 0) {
    fault << " has no vertices";
  } else if (indexCount % indicesPerTriangle != 0) {
    fault << " has " << indexCount << " indices, which is not a whole number of triangles";
  } else if (vertexBytes > maxReadBytes || indexBytes > maxReadBytes) {
    fault << " is too large for a device buffer";
  } else if (fileSize < headerBytes + vertexBytes + indexBytes) {
    fault << " is shorter than its " << vertexCount << " vertices and " << indexCount << " indices";
  } else {
    return "";
  }
  return fault.str();
}

// Reads the two counts and checks the file against them: what is wrong with
// it, naming the file, or "" when it is long enough for what its counts
// promise. Leaves the stream at the first vertex record.
std::string ReadAndCheckCounts(std::ifstream& file, const std::string& path, uint32_t counts[2]) {
  file.read(reinterpret_cast<char*>(counts), 2 * sizeof(uint32_t));
  const bool headerRead = file.good();
  uint64_t fileSize = 0;
  if (headerRead) {
    file.seekg(0, std::ios::end);
    fileSize = static_cast<uint64_t>(file.tellg());
    file.seekg(headerBytes, std::ios::beg);
  }
  return FindFileFault(path, headerRead, fileSize, counts[0], counts[1]);
}

// What is wrong with indices that lie beyond the vertices, so that no draw reads
// outside the vertex buffer; "" when every index is in range.
std::string FindIndexBeyondVertices(const uint32_t* indices, uint32_t indexCount,
                                    uint32_t vertexCount) {
  for (uint32_t i = 0; i < indexCount; ++i) {
    if (indices[i] >= vertexCount) {
      std::ostringstream fault;
      fault << "A mesh file has an index (" << indices[i] << " at position " << i << ") beyond its "
            << vertexCount << " vertices";
      return fault.str();
    }
  }
  return "";
}

// Nothing of a file found bad after its buffers were made is kept: no object to
// draw with, and counts of 0, as for a file refused before any buffer.
void Refuse(Mesh& mesh, const std::string& fault) {
  mesh.ReleaseDeviceObjects();
  mesh.vertexCount = 0;
  mesh.indexCount = 0;
  mesh.primitiveCount = 0;
  ShowErrorBox(mesh.window, fault, "No Mesh");
}

}  // namespace

std::string FindMeshFileFault(const uint8_t* bytes, size_t size) {
  uint32_t counts[2] = {0, 0};
  const bool headerRead = size >= headerBytes;
  if (headerRead) std::memcpy(counts, bytes, headerBytes);
  std::string fault = FindFileFault("in memory", headerRead, size, counts[0], counts[1]);
  if (!fault.empty()) return fault;
  std::vector<uint32_t> indices(counts[1]);
  // An empty vector's data() may be null, which memcpy must not be given.
  if (!indices.empty())
    std::memcpy(indices.data(), bytes + headerBytes + uint64_t{counts[0]} * bytesPerVertex,
                indices.size() * bytesPerIndex);
  return FindIndexBeyondVertices(indices.data(), counts[1], counts[0]);
}

bool Mesh::Load(IDirect3DDevice9* device, HWND window, std::string path) {
  this->device = device;
  this->window = window;

  // A file that does not hold what its counts promise is refused before any
  // buffer exists, so no buffer receives bytes that were never read.
  file.open(path, std::ios::binary);
  uint32_t counts[2] = {0, 0};
  const std::string fault = ReadAndCheckCounts(file, path, counts);
  if (!fault.empty()) {
    file.close();
    ShowErrorBox(window, fault, "No Mesh");
    return true;
  }
  vertexCount = counts[0];
  indexCount = counts[1];
  primitiveCount = indexCount / indicesPerTriangle;

  DWORD usage = 0;
  if (!ChooseBufferUsage(device, window, D3DUSAGE_WRITEONLY, usage)) return true;
  if (CreateVertexBuffer(usage)) CreateIndexBuffer(usage);
  return true;
}

bool Mesh::CreateVertexBuffer(DWORD usage) {
  if (!CreateVertexInput(device, window, meshVertexElements, vertexCount * bytesPerVertex, usage,
                         vertexDeclaration, vertexBuffer)) {
    return false;
  }
  void* vertices = nullptr;
  if (FAILED(vertexBuffer->Lock(0, 0, &vertices, 0))) {
    ShowErrorBox(window, "DirectX failed to lock the vertex buffer", "No Vertex Buffer");
    return false;
  }
  file.read(static_cast<char*>(vertices), ReadBytes(vertexCount, bytesPerVertex));
  if (FAILED(vertexBuffer->Unlock())) {
    ShowErrorBox(window, "DirectX failed to unlock the vertex buffer", "No Vertex Buffer");
    return false;
  }
  return true;
}

bool Mesh::CreateIndexBuffer(DWORD usage) {
  if (FAILED(device->CreateIndexBuffer(primitiveCount * indicesPerTriangle * bytesPerIndex, usage,
                                       D3DFMT_INDEX32, D3DPOOL_DEFAULT, &indexBuffer, nullptr))) {
    ShowErrorBox(window, "DirectX failed to create an index buffer", "No Index Buffer");
    return false;
  }
  void* memory = nullptr;
  if (FAILED(indexBuffer->Lock(0, 0, &memory, 0))) {
    ShowErrorBox(window, "DirectX failed to lock the index buffer", "No Index Buffer");
    return false;
  }
  file.read(static_cast<char*>(memory), ReadBytes(indexCount, bytesPerIndex));
  file.close();
  // Checked where they were read to, so the indices are read once and not copied.
  const std::string fault =
      FindIndexBeyondVertices(static_cast<const uint32_t*>(memory), indexCount, vertexCount);
  const bool unlocked = SUCCEEDED(indexBuffer->Unlock());
  if (!unlocked) {
    ShowErrorBox(window, "DirectX failed to unlock the index buffer", "No Index Buffer");
  }
  if (!fault.empty()) {
    Refuse(*this, fault);
    return false;
  }
  return unlocked;
}

}  // namespace Graphics
