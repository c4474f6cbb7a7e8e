// What tests/Platform/Win32/InstructionCases.cpp draws, and where: the programs of
// tests/support/BytecodeCases.h, then the sampler cases and the render-state cases
// below, tile i of one frame for case i, in rows of kColumns tiles.
#pragma once

#include "Platform/Direct3D9.h"

#include <iterator>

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
  D3DCOLOR borderColor = 0;
  DWORD maxMipLevel = 0;
  DWORD maxAnisotropy = 1;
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
    {"point, border", D3DTEXF_POINT, D3DTEXF_POINT, D3DTEXF_NONE, D3DTADDRESS_BORDER, -0.5f, 1.5f,
     D3DCOLOR_XRGB(255, 0, 255)},
    {"linear, border", D3DTEXF_LINEAR, D3DTEXF_LINEAR, D3DTEXF_NONE, D3DTADDRESS_BORDER, -0.5f,
     1.5f, D3DCOLOR_ARGB(128, 0, 128, 255)},
    {"point, mirror once", D3DTEXF_POINT, D3DTEXF_POINT, D3DTEXF_NONE, D3DTADDRESS_MIRRORONCE,
     -2.0f, 2.0f},
    {"highest mip level 1", D3DTEXF_LINEAR, D3DTEXF_LINEAR, D3DTEXF_POINT, D3DTADDRESS_WRAP, -0.5f,
     1.5f, 0, 1},
    {"anisotropic, minified", D3DTEXF_ANISOTROPIC, D3DTEXF_LINEAR, D3DTEXF_LINEAR, D3DTADDRESS_WRAP,
     0.0f, 16.0f, 0, 0, 16},
};

// A tile of kStateColor at depth z drawn with these states over the frame's clear colour
// (64, 64, 64) and depth kClearDepth; its strip runs clockwise on screen or not. Drawn
// over itself, it is drawn once with blending off first: the back buffer (X8R8G8B8)
// then holds its colour, and the alpha the real API does not keep.
struct RenderStateCase {
  const char* name;
  bool clockwise;
  D3DCULL cull;
  BOOL blend;
  D3DBLEND source, destination;
  D3DCMPFUNC depthFunction;
  float z;
  D3DBLENDOP operation = D3DBLENDOP_ADD;
  D3DCOLOR blendFactor = 0xFFFFFFFF;
  bool overItself = false;
};

constexpr float kClearDepth = 0.5f;
constexpr float kStateColor[4] = {1.0f, 0.5f, 0.25f, 0.75f};

inline const RenderStateCase kRenderStateCases[] = {
    {"clockwise, counter-clockwise culled", true, D3DCULL_CCW, FALSE, D3DBLEND_ONE, D3DBLEND_ZERO,
     D3DCMP_ALWAYS, 0.25f},
    {"clockwise culled", true, D3DCULL_CW, FALSE, D3DBLEND_ONE, D3DBLEND_ZERO, D3DCMP_ALWAYS,
     0.25f},
    {"counter-clockwise culled", false, D3DCULL_CCW, FALSE, D3DBLEND_ONE, D3DBLEND_ZERO,
     D3DCMP_ALWAYS, 0.25f},
    {"blend by source alpha", true, D3DCULL_NONE, TRUE, D3DBLEND_SRCALPHA, D3DBLEND_INVSRCALPHA,
     D3DCMP_ALWAYS, 0.25f},
    {"blend by source colour", true, D3DCULL_NONE, TRUE, D3DBLEND_SRCCOLOR, D3DBLEND_INVSRCCOLOR,
     D3DCMP_ALWAYS, 0.25f},
    {"blend zero and one", true, D3DCULL_NONE, TRUE, D3DBLEND_ZERO, D3DBLEND_ONE, D3DCMP_ALWAYS,
     0.25f},
    {"depth less, in front", true, D3DCULL_NONE, FALSE, D3DBLEND_ONE, D3DBLEND_ZERO, D3DCMP_LESS,
     0.25f},
    {"depth less, behind", true, D3DCULL_NONE, FALSE, D3DBLEND_ONE, D3DBLEND_ZERO, D3DCMP_LESS,
     0.75f},
    {"depth greater, behind", true, D3DCULL_NONE, FALSE, D3DBLEND_ONE, D3DBLEND_ZERO,
     D3DCMP_GREATER, 0.75f},
    {"blend subtract", true, D3DCULL_NONE, TRUE, D3DBLEND_ONE, D3DBLEND_ONE, D3DCMP_ALWAYS, 0.25f,
     D3DBLENDOP_SUBTRACT},
    {"blend reverse subtract", true, D3DCULL_NONE, TRUE, D3DBLEND_ONE, D3DBLEND_ONE, D3DCMP_ALWAYS,
     0.25f, D3DBLENDOP_REVSUBTRACT},
    {"blend min", true, D3DCULL_NONE, TRUE, D3DBLEND_ZERO, D3DBLEND_ZERO, D3DCMP_ALWAYS, 0.25f,
     D3DBLENDOP_MIN},
    {"blend max", true, D3DCULL_NONE, TRUE, D3DBLEND_ZERO, D3DBLEND_ZERO, D3DCMP_ALWAYS, 0.25f,
     D3DBLENDOP_MAX},
    {"blend by destination colour", true, D3DCULL_NONE, TRUE, D3DBLEND_DESTCOLOR,
     D3DBLEND_INVDESTCOLOR, D3DCMP_ALWAYS, 0.25f},
    {"blend by the constant", true, D3DCULL_NONE, TRUE, D3DBLEND_BLENDFACTOR,
     D3DBLEND_INVBLENDFACTOR, D3DCMP_ALWAYS, 0.25f, D3DBLENDOP_ADD, D3DCOLOR_ARGB(0, 255, 0, 128)},
    {"blend both by source alpha", true, D3DCULL_NONE, TRUE, D3DBLEND_BOTHSRCALPHA, D3DBLEND_ZERO,
     D3DCMP_ALWAYS, 0.25f},
    {"blend by destination alpha", true, D3DCULL_NONE, TRUE, D3DBLEND_ZERO, D3DBLEND_DESTALPHA,
     D3DCMP_ALWAYS, 0.25f, D3DBLENDOP_ADD, 0xFFFFFFFF, true},
    {"blend by inverse destination alpha", true, D3DCULL_NONE, TRUE, D3DBLEND_INVDESTALPHA,
     D3DBLEND_ONE, D3DCMP_ALWAYS, 0.25f, D3DBLENDOP_ADD, 0xFFFFFFFF, true},
    {"blend by saturated source alpha", true, D3DCULL_NONE, TRUE, D3DBLEND_SRCALPHASAT,
     D3DBLEND_ONE, D3DCMP_ALWAYS, 0.25f, D3DBLENDOP_ADD, 0xFFFFFFFF, true},
};

// Tiles for `programs` program cases and every sampler and render-state case.
constexpr int TileCount(int programs) {
  return programs + int(std::size(kSamplerCases)) + int(std::size(kRenderStateCases));
}

}  // namespace InstructionCases
