#pragma once
// The level's music: eight bars at 120 beats per minute (16 seconds) in A minor, with bass,
// arpeggio, pad, lead and drums, that loops seamlessly.

#include "Wav.h"

namespace Content {

constexpr int musicSampleRate = 44100;
constexpr int musicBeatsPerMinute = 120;
constexpr int musicBeats = 32;
constexpr int musicFrames = musicBeats * 60 * musicSampleRate / musicBeatsPerMinute;

// Mixed to a peak of 0.89 of full scale: loud enough, never clipped.
StereoSignal RenderLevelMusic();

}  // namespace Content
