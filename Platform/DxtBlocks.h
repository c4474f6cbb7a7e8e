// DXT1/3/5 (BC1/2/3) blocks decoded to RGBA8 and encoded from it, from the documented
// block encodings.
// Standard C++ only: D3DX decodes a DXT file it must filter to a new size or give
// levels of its own, and the stand-in's device decodes a DXT texture's levels where
// GL samples no such blocks.
#pragma once

#include <cstddef>
#include <cstdint>

namespace DxtBlocks {

enum class Kind { Dxt1, Dxt3, Dxt5 };

// 8 bytes a block for DXT1, 16 for the others.
size_t BlockBytes(Kind kind);

// The bytes of a width x height image: rows of whole blocks, packed.
uint64_t ImageBytes(Kind kind, uint32_t width, uint32_t height);

// The blocks of a width x height image (rows of blocks `pitch` bytes apart) into
// RGBA8 rows, top first, width x 4 bytes each; blocks hanging over the edge of a
// side that is no multiple of 4 are cropped.
void Decode(Kind kind, const uint8_t* blocks, size_t pitch, uint32_t width, uint32_t height,
            uint8_t* rgba);

// RGBA8 rows (top first, width x 4 bytes each) into packed rows of blocks: the
// endpoints of each block's colours (and alpha) its extremes, each texel the nearest
// entry of the palette they give; a block hanging over the edge of a side that is no
// multiple of 4 repeats the edge's texels. DXT1 texels whose alpha is below 128 become
// its transparent entry. D3DX encodes so where it filters a DXT file to a new size or
// gives it levels of its own.
void Encode(Kind kind, const uint8_t* rgba, uint32_t width, uint32_t height, uint8_t* blocks);

}  // namespace DxtBlocks
