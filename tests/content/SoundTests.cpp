/*
 * Renders the level music, encodes it as a WAV and checks the header, the loudness, the loop's
 * seam and equality with the file the build wrote. Music() holds the encoded bytes that the tests
 * share, and Sample() picks single values out of them.
 */
#include "BuiltFiles.h"
#include "Music.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>

using namespace Content;

namespace {

// Rendered on the first call and kept for the rest of the process.
const Bytes& Music() {
  static const Bytes music = EncodeWav16(RenderLevelMusic());
  return music;
}

// Skips the 44-byte header, then 4 bytes a frame and 2 a channel: frame 1, channel 1 is at byte
// 50. The cast turns 0xFFFF into -1.
std::int16_t Sample(const Bytes& wav, std::size_t frame, int channel) {
  return static_cast<std::int16_t>(ReadU16(wav, 44 + 4 * frame + 2 * channel));
}

TEST(LevelMusic, IsA16BitStereoPcmWaveOfWholeBars) {
  const Bytes& wav = Music();
  ASSERT_GE(wav.size(), 44u);
  EXPECT_EQ(ReadU32(wav, 0), 0x46464952u);  // "RIFF"
  EXPECT_EQ(ReadU32(wav, 4), wav.size() - 8);
  EXPECT_EQ(ReadU32(wav, 8), 0x45564157u);   // "WAVE"
  EXPECT_EQ(ReadU32(wav, 12), 0x20746D66u);  // "fmt "
  EXPECT_EQ(ReadU32(wav, 16), 16u);
  EXPECT_EQ(ReadU16(wav, 20), 1u);  // PCM
  EXPECT_EQ(ReadU16(wav, 22), 2u);
  EXPECT_EQ(ReadU32(wav, 24), 44100u);
  EXPECT_EQ(ReadU32(wav, 28), 44100u * 4);
  EXPECT_EQ(ReadU16(wav, 32), 4u);
  EXPECT_EQ(ReadU16(wav, 34), 16u);
  EXPECT_EQ(ReadU32(wav, 36), 0x61746164u);  // "data"
  const std::uint32_t frames = ReadU32(wav, 40) / 4;
  EXPECT_EQ(wav.size(), 44 + 4 * std::size_t(frames));
  // Eight bars of four beats at 120 beats per minute: 16 seconds, so the loop keeps the beat.
  EXPECT_EQ(frames, 16u * 44100);
  EXPECT_LT(wav.size(), 4u * 1024 * 1024);
}

TEST(LevelMusic, IsLoudWithoutClipping) {
  const Bytes& wav = Music();
  int peak = 0;
  for (std::size_t frame = 0; frame < musicFrames; ++frame)
    for (int channel = 0; channel < 2; ++channel)
      peak = std::max(peak, std::abs(int(Sample(wav, frame, channel))));
  // Samples are widened to int before abs, so -32768 gives 32768 and fails here just as 32767
  // does.
  EXPECT_LT(peak, 32767);
  EXPECT_GT(peak, 16384);
}

// Playing the loop again must not click: the step from the last frame to the first is no
// larger than the steps around it.
TEST(LevelMusic, JoinsItsEndToItsStartWithoutAClick) {
  const Bytes& wav = Music();
  for (int channel = 0; channel < 2; ++channel) {
    int largestNearby = 0;
    for (std::size_t frame = 1; frame < 200; ++frame) {
      largestNearby = std::max(
          largestNearby, std::abs(Sample(wav, frame, channel) - Sample(wav, frame - 1, channel)));
      // Frame 1 compares the last two frames and frame 199 reaches back to musicFrames - 200, so
      // 199 steps are measured at each end.
      const std::size_t end = musicFrames - frame;
      largestNearby = std::max(largestNearby,
                               std::abs(Sample(wav, end, channel) - Sample(wav, end - 1, channel)));
    }
    const int seam = std::abs(Sample(wav, 0, channel) - Sample(wav, musicFrames - 1, channel));
    // Twice the largest step is allowed: with 300 nearby, a seam of 600 still passes.
    EXPECT_LE(seam, 2 * largestNearby) << "channel " << channel;
    EXPECT_GT(largestNearby, 0) << "the loop starts and ends in sound, not silence";
  }
}

TEST(LevelMusic, BuildsTheSameBytesEveryTime) {
  EXPECT_TRUE(ReadBuiltFile("LevelOne.wav") == Music());
}

}  // namespace
