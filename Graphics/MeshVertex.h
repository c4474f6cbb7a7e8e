// One vertex of a mesh file, as it lies in the file and in the mesh's vertex
// buffer: the file's records are read straight into the locked buffer.
#pragma once

#include "Platform/Direct3D9.h"

namespace Graphics {

struct MeshVertex {
  float x, y, z;
  D3DCOLOR color;
  float u, v;
  float normal[3], tangent[3], binormal[3];
};
static_assert(sizeof(MeshVertex) == 60, "a mesh vertex is 60 bytes");

// The vertex declaration of a mesh: MeshVertex's fields, in order, from stream 0.
inline const D3DVERTEXELEMENT9 meshVertexElements[] = {
    {0, 0, D3DDECLTYPE_FLOAT3, D3DDECLMETHOD_DEFAULT, D3DDECLUSAGE_POSITION, 0},
    {0, 12, D3DDECLTYPE_D3DCOLOR, D3DDECLMETHOD_DEFAULT, D3DDECLUSAGE_COLOR, 0},
    {0, 16, D3DDECLTYPE_FLOAT2, D3DDECLMETHOD_DEFAULT, D3DDECLUSAGE_TEXCOORD, 0},
    {0, 24, D3DDECLTYPE_FLOAT3, D3DDECLMETHOD_DEFAULT, D3DDECLUSAGE_NORMAL, 0},
    {0, 36, D3DDECLTYPE_FLOAT3, D3DDECLMETHOD_DEFAULT, D3DDECLUSAGE_TANGENT, 0},
    {0, 48, D3DDECLTYPE_FLOAT3, D3DDECLMETHOD_DEFAULT, D3DDECLUSAGE_BINORMAL, 0},
    D3DDECL_END()};

}  // namespace Graphics
