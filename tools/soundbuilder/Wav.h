#pragma once
// WAV files: RIFF with a "fmt " chunk for 4-bit IMA ADPCM, a "fact" chunk with the length in
// frames, and a "data" chunk of blocks. IMA ADPCM is a quarter of the size of 16-bit PCM, and
// every player of WAV files decodes it: Windows' PlaySound through its codec, SDL everywhere.

#include "ByteWriter.h"

#include <vector>

namespace Content {

struct StereoSignal {
  int sampleRate = 44100;
  std::vector<float> left, right;  // full scale is -1 to 1
};

// Frames of a block, its first one in the block's header: a block of 1232 bytes for two
// channels. 16 seconds at 44100 Hz are exactly 576 such blocks, so the file ends where the music
// does, with no padding to play before the loop starts again.
constexpr std::uint32_t imaAdpcmFramesPerBlock = 1225;

// Samples beyond full scale are clamped; the music is mixed so that none are. The signal's
// length must be a whole number of blocks.
Bytes EncodeImaAdpcmWav(const StereoSignal& signal);

// The standard decoding of one channel's 4-bit code: the step table, the step index and the
// predictor as every decoder keeps them.
struct ImaAdpcmChannel {
  int predictor = 0, stepIndex = 0;
  std::int16_t Decode(std::uint8_t code);
};

}  // namespace Content
