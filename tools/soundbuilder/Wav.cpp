/*
 * Turns a stereo float signal into the bytes of a 4-bit ADPCM WAV file. Samples are first
 * converted to 16 bits, then packed block by block, the encoder choosing each code by running the
 * decoder on copies of the channel's state. That state, a predictor and a step index per channel,
 * passes from code to code, and the step index also from block to block, so everything has to be
 * encoded in playing order.
 */
#include "Wav.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace Content {

namespace {

constexpr std::int16_t stepSizes[89] = {
    7,     8,     9,     10,    11,    12,    13,    14,    16,    17,    19,   21,    23,
    25,    28,    31,    34,    37,    41,    45,    50,    55,    60,    66,   73,    80,
    88,    97,    107,   118,   130,   143,   157,   173,   190,   209,   230,  253,   279,
    307,   337,   371,   408,   449,   494,   544,   598,   658,   724,   796,  876,   963,
    1060,  1166,  1282,  1411,  1552,  1707,  1878,  2066,  2272,  2499,  2749, 3024,  3327,
    3660,  4026,  4428,  4871,  5358,  5894,  6484,  7132,  7845,  8630,  9493, 10442, 11487,
    12635, 13899, 15289, 16818, 18500, 20350, 22385, 24623, 27086, 29794, 32767};
// Indexed by a code's low three bits, so the sign has no influence: small differences move the
// step down one place, large ones up by as many as eight.
constexpr int stepIndexChanges[8] = {-1, -1, -1, -1, 2, 4, 6, 8};

constexpr std::uint16_t channels = 2, imaAdpcm = 0x11, bitsPerSample = 4;
constexpr std::uint32_t codesPerWord = 8;  // a channel's codes come in 4-byte words of 8
// Per channel a 4-byte header and 1224 / 2 = 612 bytes of codes, so 2 * 616 = 1232. The codes fill
// whole words because 1224 is 153 * 8.
constexpr std::uint32_t blockBytes = channels * (4 + (imaAdpcmFramesPerBlock - 1) / 2);

std::int16_t ToPcm16(float sample) {
  const float clamped = std::min(1.0f, std::max(-1.0f, sample));
  return static_cast<std::int16_t>(std::lround(clamped * 32767.0f));
}

// The code whose decoding lands nearest the sample, looking one sample ahead: the code also
// sets the next step, and a code slightly off now that leaves a better step for the next sample
// gives less error over both (about 3 dB less noise than the plain successive approximation).
// The channel then stands where a decoder will, so the error never accumulates.
std::uint8_t Encode(ImaAdpcmChannel& channel, std::int16_t sample, std::int16_t next) {
  std::uint8_t best = 0;
  long long bestError = -1;
  for (std::uint8_t code = 0; code < 16; ++code) {
    ImaAdpcmChannel trial = channel;
    const long long now = trial.Decode(code) - sample;
    // -1 marks that no candidate was measured yet, as squares are not negative. An error can reach
    // 65535, whose square does not fit a signed 32-bit integer.
    long long ahead = -1;
    for (std::uint8_t nextCode = 0; nextCode < 16; ++nextCode) {
      ImaAdpcmChannel second = trial;
      const long long error = second.Decode(nextCode) - next;
      if (ahead < 0 || error * error < ahead) ahead = error * error;
    }
    if (bestError < 0 || now * now + ahead < bestError) {
      bestError = now * now + ahead;
      best = code;
    }
  }
  channel.Decode(best);
  return best;
}

void WriteBlock(ByteWriter& writer, ImaAdpcmChannel (&state)[channels],
                const std::vector<std::int16_t> (&samples)[channels], std::size_t first) {
  for (std::uint16_t c = 0; c < channels; ++c) {
    // The block's first frame is stored whole; the step index carries on from the last block.
    state[c].predictor = samples[c][first];
    writer.I16(samples[c][first]);
    writer.U8(static_cast<std::uint8_t>(state[c].stepIndex));
    writer.U8(0);
  }
  for (std::uint32_t word = 0; word < (imaAdpcmFramesPerBlock - 1) / codesPerWord; ++word) {
    for (std::uint16_t c = 0; c < channels; ++c) {
      for (std::uint32_t pair = 0; pair < codesPerWord / 2; ++pair) {
        // Word 1, pair 2 starts at first + 1 + 8 + 4, which is 13 frames into the block.
        const std::size_t frame = first + 1 + word * codesPerWord + pair * 2;
        // Looking ahead from a block's last code reads the next block's first frame; after the
        // final block there is none, so the last sample repeats.
        const auto sampleAt = [&](std::size_t at) {
          return samples[c][std::min(at, samples[c].size() - 1)];
        };
        const std::uint8_t low = Encode(state[c], sampleAt(frame), sampleAt(frame + 1));
        const std::uint8_t high = Encode(state[c], sampleAt(frame + 1), sampleAt(frame + 2));
        writer.U8(static_cast<std::uint8_t>(low | high << 4));
      }
    }
  }
}

}  // namespace

// At step index 0 the step is 7: code 5 gives 0 + 1 + 7 = 8, then moves the index to 4, so the
// next code works with step 11. Code 13 is the same with the sign bit set, giving -8.
std::int16_t ImaAdpcmChannel::Decode(std::uint8_t code) {
  const int step = stepSizes[stepIndex];
  int difference = step >> 3;
  if (code & 1) difference += step >> 2;
  if (code & 2) difference += step >> 1;
  if (code & 4) difference += step;
  predictor += (code & 8) ? -difference : difference;
  predictor = std::clamp(predictor, -32768, 32767);
  stepIndex = std::clamp(stepIndex + stepIndexChanges[code & 7], 0, 88);
  return static_cast<std::int16_t>(predictor);
}

Bytes EncodeImaAdpcmWav(const StereoSignal& signal) {
  const auto frames = static_cast<std::uint32_t>(signal.left.size());
  // An empty signal passes and gives a file with an empty data chunk.
  if (frames % imaAdpcmFramesPerBlock != 0 || signal.right.size() != frames)
    throw std::invalid_argument("the music is not a whole number of ADPCM blocks");
  std::vector<std::int16_t> samples[channels];
  for (float value : signal.left) samples[0].push_back(ToPcm16(value));
  for (float value : signal.right) samples[1].push_back(ToPcm16(value));
  const std::uint32_t blocks = frames / imaAdpcmFramesPerBlock, dataSize = blocks * blockBytes;
  const auto rate = static_cast<std::uint32_t>(signal.sampleRate);
  ByteWriter writer;
  writer.FourCc("RIFF");
  // Counts what follows this field: 52 bytes of form type and chunks plus the data, so 1284 for
  // one block.
  writer.U32(4 + (8 + 20) + (8 + 4) + (8 + dataSize));
  writer.FourCc("WAVE");
  writer.FourCc("fmt ");
  writer.U32(20);
  writer.U16(imaAdpcm);
  writer.U16(channels);
  writer.U32(rate);
  // Average bytes per second: 44100 * 1232 / 1225 = 44352.
  writer.U32(static_cast<std::uint32_t>(std::uint64_t(rate) * blockBytes / imaAdpcmFramesPerBlock));
  writer.U16(static_cast<std::uint16_t>(blockBytes));
  writer.U16(bitsPerSample);
  writer.U16(2);  // the extra bytes: frames per block
  writer.U16(static_cast<std::uint16_t>(imaAdpcmFramesPerBlock));
  writer.FourCc("fact");
  writer.U32(4);
  writer.U32(frames);
  writer.FourCc("data");
  writer.U32(dataSize);
  ImaAdpcmChannel state[channels];
  for (std::uint32_t block = 0; block < blocks; ++block)
    WriteBlock(writer, state, samples, std::size_t(block) * imaAdpcmFramesPerBlock);
  return writer.Take();
}

}  // namespace Content
