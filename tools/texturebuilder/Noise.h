#pragma once
// Deterministic noise from integer hashing: the same bytes on every machine and every run, with
// no dependence on a library's random number generator.

#include <cstdint>

namespace Content {

std::uint32_t Hash(std::uint32_t x);
std::uint32_t Hash(std::uint32_t x, std::uint32_t y, std::uint32_t seed);
// A value in [0, 1) from a lattice point.
float HashUnit(std::uint32_t x, std::uint32_t y, std::uint32_t seed);

// Smooth value noise in [0, 1) that repeats every `period` lattice cells in x and y, so a texture
// painted with it tiles without a seam. x and y are in lattice cells.
float TilingNoise(float x, float y, int period, std::uint32_t seed);

// Sum of `octaves` layers of tiling noise, each at twice the frequency and half the weight of
// the last; normalised to [0, 1).
float TilingFractalNoise(float x, float y, int period, int octaves, std::uint32_t seed);

}  // namespace Content
