// Where tests/wine/InstructionCases.cpp draws each program of
// tests/support/BytecodeCases.h: tile i of one frame, in rows of kColumns tiles.
#pragma once

namespace InstructionCases {

constexpr int kTile = 16;  // pixels a side
constexpr int kColumns = 8;
constexpr int kFrameWidth = kTile * kColumns;

constexpr int FrameHeight(int cases) { return kTile * ((cases + kColumns - 1) / kColumns); }
constexpr int TileLeft(int index) { return kTile * (index % kColumns); }
constexpr int TileTop(int index) { return kTile * (index / kColumns); }

}  // namespace InstructionCases
