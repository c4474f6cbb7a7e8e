/*
 * Makes repeatable noise by hashing lattice points to fixed values and blending between the four
 * around a position. Wrapping the lattice coordinates before hashing is what makes it tile, and
 * the fractal version sums such layers.
 */
#include "Noise.h"

#include <cmath>

namespace Content {

std::uint32_t Hash(std::uint32_t x) {
  x ^= x >> 16;
  x *= 0x7FEB352Du;
  x ^= x >> 15;
  x *= 0x846CA68Bu;
  x ^= x >> 16;
  return x;
}

std::uint32_t Hash(std::uint32_t x, std::uint32_t y, std::uint32_t seed) {
  // Nested rather than combined at once, so swapping x and y gives a different input.
  return Hash(x ^ Hash(y ^ Hash(seed)));
}

float HashUnit(std::uint32_t x, std::uint32_t y, std::uint32_t seed) {
  // Keeps the top 24 bits, which a float holds exactly, so the result cannot round up to 1.
  return float(Hash(x, y, seed) >> 8) * (1.0f / 16777216.0f);
}

static float Fade(float t) { return t * t * t * (t * (t * 6 - 15) + 10); }

static std::uint32_t Wrap(int cell, int period) {
  // The remainder of a negative cell is negative: with period 8, cell -1 gives -1, then 7.
  return static_cast<std::uint32_t>(((cell % period) + period) % period);
}

float TilingNoise(float x, float y, int period, std::uint32_t seed) {
  const float floorX = std::floor(x), floorY = std::floor(y);
  const int cellX = static_cast<int>(floorX), cellY = static_cast<int>(floorY);
  const float fx = Fade(x - floorX), fy = Fade(y - floorY);
  const std::uint32_t x0 = Wrap(cellX, period), x1 = Wrap(cellX + 1, period);
  const std::uint32_t y0 = Wrap(cellY, period), y1 = Wrap(cellY + 1, period);
  const float top = HashUnit(x0, y0, seed) + (HashUnit(x1, y0, seed) - HashUnit(x0, y0, seed)) * fx;
  const float bottom =
      HashUnit(x0, y1, seed) + (HashUnit(x1, y1, seed) - HashUnit(x0, y1, seed)) * fx;
  return top + (bottom - top) * fy;
}

float TilingFractalNoise(float x, float y, int period, int octaves, std::uint32_t seed) {
  float sum = 0, weight = 1, totalWeight = 0;
  for (int octave = 0; octave < octaves; ++octave) {
    sum += weight * TilingNoise(x, y, period, seed + static_cast<std::uint32_t>(octave) * 101u);
    totalWeight += weight;
    // The period doubles along with the coordinates, so every octave still repeats over the same
    // area.
    x *= 2, y *= 2, period *= 2, weight *= 0.5f;
  }
  return sum / totalWeight;
}

}  // namespace Content
