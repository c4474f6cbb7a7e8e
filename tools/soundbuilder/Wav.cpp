/*
 * Turns a stereo float signal into a complete WAV file in memory, working out the sizes from the
 * left channel first because the headers stand ahead of the samples; the right channel must be at
 * least as long.
 */
#include "Wav.h"

#include <algorithm>
#include <cmath>

namespace Content {

static std::int16_t ToPcm16(float sample) {
  const float clamped = std::min(1.0f, std::max(-1.0f, sample));
  return static_cast<std::int16_t>(std::lround(clamped * 32767.0f));
}

Bytes EncodeWav16(const StereoSignal& signal) {
  constexpr std::uint16_t channels = 2, bitsPerSample = 16, pcm = 1;
  constexpr std::uint32_t blockAlign = channels * bitsPerSample / 8;
  const auto frames = static_cast<std::uint32_t>(signal.left.size());
  const std::uint32_t dataSize = frames * blockAlign;
  ByteWriter writer;
  writer.FourCc("RIFF");
  // The RIFF size leaves out its own first 8 bytes: 36 + dataSize, so 100 frames give 436.
  writer.U32(4 + (8 + 16) + (8 + dataSize));
  writer.FourCc("WAVE");
  writer.FourCc("fmt ");
  writer.U32(16);
  writer.U16(pcm);
  writer.U16(channels);
  writer.U32(static_cast<std::uint32_t>(signal.sampleRate));
  writer.U32(static_cast<std::uint32_t>(signal.sampleRate) * blockAlign);
  writer.U16(blockAlign);
  writer.U16(bitsPerSample);
  writer.FourCc("data");
  writer.U32(dataSize);
  for (std::uint32_t i = 0; i < frames; ++i) {
    writer.I16(ToPcm16(signal.left[i]));
    writer.I16(ToPcm16(signal.right[i]));
  }
  return writer.Take();
}

}  // namespace Content
