// What tests/wine/InstructionCases.cpp draws, and where: the programs of
// tests/support/BytecodeCases.h, then the sampler cases below, tile i of one frame
// for case i, in rows of kColumns tiles.
#pragma once

#include "Platform/Direct3D9.h"

namespace InstructionCases {

constexpr int kTile = 16;  // pixels a side
constexpr int kColumns = 8;
constexpr int kFrameWidth = kTile * kColumns;

constexpr int FrameHeight(int cases) { return kTile * ((cases + kColumns - 1) / kColumns); }
constexpr int TileLeft(int index) { return kTile * (index % kColumns); }
constexpr int TileTop(int index) { return kTile * (index / kColumns); }

// BytecodeCases::kFourColors sampled across a tile, u and v running from `from` at its
// top-left corner to `to` at its bottom-right one, with the sampler states the game's
// stand-in honours: magnified 8 times where the span is 2, minified past its last mip
// level where it is 16.
struct SamplerCase {
  const char* name;
  D3DTEXTUREFILTERTYPE minFilter, magFilter, mipFilter;
  D3DTEXTUREADDRESS address;  // u and v
  float from, to;
};

inline const SamplerCase kSamplerCases[] = {
    {"linear, wrap", D3DTEXF_LINEAR, D3DTEXF_LINEAR, D3DTEXF_NONE, D3DTADDRESS_WRAP, -0.5f, 1.5f},
    {"linear, clamp", D3DTEXF_LINEAR, D3DTEXF_LINEAR, D3DTEXF_NONE, D3DTADDRESS_CLAMP, -0.5f, 1.5f},
    {"linear, mirror", D3DTEXF_LINEAR, D3DTEXF_LINEAR, D3DTEXF_NONE, D3DTADDRESS_MIRROR, -0.5f,
     1.5f},
    {"point, wrap", D3DTEXF_POINT, D3DTEXF_POINT, D3DTEXF_NONE, D3DTADDRESS_WRAP, -0.5f, 1.5f},
    {"minified, linear mips", D3DTEXF_LINEAR, D3DTEXF_LINEAR, D3DTEXF_LINEAR, D3DTADDRESS_WRAP,
     0.0f, 16.0f},
    {"minified, point mips", D3DTEXF_POINT, D3DTEXF_POINT, D3DTEXF_POINT, D3DTADDRESS_WRAP, 0.0f,
     16.0f},
};

}  // namespace InstructionCases
