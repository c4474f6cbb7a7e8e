#include "Music.h"
#include "tests/support/BuiltFiles.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>

using namespace Content;

namespace {

const Bytes& Music() {
  static const Bytes music = EncodeImaAdpcmWav(RenderLevelMusic());
  return music;
}

constexpr std::size_t headerBytes = 12 + (8 + 20) + (8 + 4) + 8;
constexpr std::size_t blockBytes = 1232;

// The file's blocks decoded as the format describes them: per channel a header of the first
// sample and the step index, then words of eight 4-bit codes, channel after channel.
struct Decoded {
  std::vector<std::int16_t> samples[2];

  explicit Decoded(const Bytes& wav) {
    for (std::size_t block = headerBytes; block + blockBytes <= wav.size(); block += blockBytes) {
      ImaAdpcmChannel channels[2];
      for (int c = 0; c < 2; ++c) {
        channels[c].predictor = std::int16_t(ReadU16(wav, block + 4 * c));
        channels[c].stepIndex = wav[block + 4 * c + 2];
        samples[c].push_back(std::int16_t(channels[c].predictor));
      }
      for (std::size_t word = block + 8; word < block + blockBytes; word += 8) {
        for (int c = 0; c < 2; ++c) {
          for (std::size_t i = 0; i < 4; ++i) {
            const std::uint8_t codes = wav[word + 4 * c + i];
            samples[c].push_back(channels[c].Decode(codes & 15));
            samples[c].push_back(channels[c].Decode(codes >> 4));
          }
        }
      }
    }
  }
};

const Decoded& DecodedMusic() {
  static const Decoded decoded(Music());
  return decoded;
}

std::int16_t Sample(std::size_t frame, int channel) {
  return DecodedMusic().samples[channel][frame];
}

TEST(LevelMusic, IsAStereoImaAdpcmWaveOfWholeBars) {
  const Bytes& wav = Music();
  ASSERT_GE(wav.size(), headerBytes);
  EXPECT_EQ(ReadU32(wav, 0), 0x46464952u);  // "RIFF"
  EXPECT_EQ(ReadU32(wav, 4), wav.size() - 8);
  EXPECT_EQ(ReadU32(wav, 8), 0x45564157u);   // "WAVE"
  EXPECT_EQ(ReadU32(wav, 12), 0x20746D66u);  // "fmt "
  EXPECT_EQ(ReadU32(wav, 16), 20u);
  EXPECT_EQ(ReadU16(wav, 20), 0x11u);  // IMA ADPCM
  EXPECT_EQ(ReadU16(wav, 22), 2u);
  EXPECT_EQ(ReadU32(wav, 24), 44100u);
  EXPECT_EQ(ReadU32(wav, 28), 44100u * blockBytes / 1225);
  EXPECT_EQ(ReadU16(wav, 32), blockBytes);
  EXPECT_EQ(ReadU16(wav, 34), 4u);
  EXPECT_EQ(ReadU16(wav, 36), 2u);
  EXPECT_EQ(ReadU16(wav, 38), 1225u) << "frames per block";
  EXPECT_EQ(ReadU32(wav, 40), 0x74636166u);  // "fact"
  EXPECT_EQ(ReadU32(wav, 44), 4u);
  EXPECT_EQ(ReadU32(wav, 52), 0x61746164u);  // "data"
  EXPECT_EQ(wav.size(), headerBytes + ReadU32(wav, 56));
  EXPECT_EQ(ReadU32(wav, 56) % blockBytes, 0u);
  // Eight bars of four beats at 120 beats per minute: 16 seconds, so the loop keeps the beat.
  EXPECT_EQ(ReadU32(wav, 48), 16u * 44100);
  EXPECT_EQ(DecodedMusic().samples[0].size(), 16u * 44100);
  EXPECT_EQ(DecodedMusic().samples[1].size(), 16u * 44100);
  EXPECT_LT(wav.size(), 1024u * 1024);
}

// The blocks keep the music: their noise stays 30 dB under it (16-bit PCM's would be 80 dB
// under it; the music's drums and pads mask what is left).
TEST(LevelMusic, SoundsAsMixed) {
  const StereoSignal mixed = RenderLevelMusic();
  for (int channel = 0; channel < 2; ++channel) {
    const std::vector<float>& source = channel == 0 ? mixed.left : mixed.right;
    double signal = 0, noise = 0;
    for (std::size_t frame = 0; frame < musicFrames; ++frame) {
      const double error = Sample(frame, channel) / 32767.0 - source[frame];
      signal += double(source[frame]) * source[frame];
      noise += error * error;
    }
    EXPECT_GT(10 * std::log10(signal / noise), 30) << "channel " << channel;
  }
}

TEST(LevelMusic, IsLoudWithoutClipping) {
  int peak = 0;
  for (std::size_t frame = 0; frame < musicFrames; ++frame)
    for (int channel = 0; channel < 2; ++channel)
      peak = std::max(peak, std::abs(int(Sample(frame, channel))));
  EXPECT_LT(peak, 32767);
  EXPECT_GT(peak, 16384);
}

// Playing the loop again must not click: the step from the last frame to the first is no
// larger than the steps around it.
TEST(LevelMusic, JoinsItsEndToItsStartWithoutAClick) {
  for (int channel = 0; channel < 2; ++channel) {
    int largestNearby = 0;
    for (std::size_t frame = 1; frame < 200; ++frame) {
      largestNearby =
          std::max(largestNearby, std::abs(Sample(frame, channel) - Sample(frame - 1, channel)));
      const std::size_t end = musicFrames - frame;
      largestNearby =
          std::max(largestNearby, std::abs(Sample(end, channel) - Sample(end - 1, channel)));
    }
    const int seam = std::abs(Sample(0, channel) - Sample(musicFrames - 1, channel));
    EXPECT_LE(seam, 2 * largestNearby) << "channel " << channel;
    EXPECT_GT(largestNearby, 0) << "the loop starts and ends in sound, not silence";
  }
}

TEST(LevelMusic, BuildsTheSameBytesEveryTime) {
  EXPECT_TRUE(ReadBuiltFile("LevelOne.wav") == Music());
}

}  // namespace
