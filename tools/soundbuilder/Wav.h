#pragma once
// WAV files: RIFF, one "fmt " chunk for 16-bit PCM, one "data" chunk of interleaved frames.

#include "ByteWriter.h"

#include <vector>

namespace Content {

struct StereoSignal {
  int sampleRate = 44100;
  std::vector<float> left, right;  // full scale is -1 to 1
};

// Samples beyond full scale are clamped; the music is mixed so that none are.
Bytes EncodeWav16(const StereoSignal& signal);

}  // namespace Content
