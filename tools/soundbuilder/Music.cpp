#include "Music.h"

#include "Synth.h"

namespace Content {

namespace {

constexpr float beatFrames = 60.0f * musicSampleRate / musicBeatsPerMinute;

// One chord per bar: Am, F, C, G, twice. Root of the bass (midi note) and the chord's tones.
struct Chord {
  int bassRoot;
  int tones[3];
};

const Chord progression[] = {
    {45, {57, 60, 64}}, {41, {53, 57, 60}}, {48, {55, 60, 64}}, {43, {55, 59, 62}}};
constexpr int bars = musicBeats / 4;

const Chord& ChordOfBar(int bar) { return progression[bar % 4]; }

std::vector<Note> Bassline() {
  const float beats[] = {0, 1, 1.5f, 2.5f, 3, 3.5f};
  const int offsets[] = {0, 12, 0, 0, 12, 7};
  std::vector<Note> notes;
  for (int bar = 0; bar < bars; ++bar)
    for (int i = 0; i < 6; ++i)
      notes.push_back({bar * 4 + beats[i], i == 0 ? 0.9f : 0.42f,
                       ChordOfBar(bar).bassRoot + offsets[i], i == 0 ? 1.0f : 0.8f});
  return notes;
}

// Sixteenths running up and down the chord, an octave above the pad.
std::vector<Note> Arpeggio() {
  const int pattern[] = {0, 1, 2, 3, 2, 1, 0, 1};
  std::vector<Note> notes;
  for (int bar = 0; bar < bars; ++bar) {
    const Chord& chord = ChordOfBar(bar);
    for (int step = 0; step < 16; ++step) {
      const int degree = pattern[step % 8];
      const int note = degree == 3 ? chord.tones[0] + 12 : chord.tones[degree];
      notes.push_back({bar * 4 + step * 0.25f, 0.2f, note + 12, step % 4 == 0 ? 1.0f : 0.65f});
    }
  }
  return notes;
}

std::vector<Note> Pad() {
  std::vector<Note> notes;
  for (int bar = 0; bar < bars; ++bar)
    for (int tone : ChordOfBar(bar).tones) notes.push_back({bar * 4.0f, 3.7f, tone, 1});
  return notes;
}

// A tune over the first four bars, answered by a higher variation over the last four.
std::vector<Note> Melody() {
  return {
      {0, 1, 76, 1},           {1, 0.5f, 81, 0.9f},     {1.5f, 0.5f, 79, 0.9f},
      {2, 1, 76, 1},           {3, 0.5f, 72, 0.9f},     {3.5f, 0.5f, 74, 0.9f},
      {4, 1, 72, 1},           {5, 1, 69, 0.9f},        {6, 0.5f, 72, 0.9f},
      {6.5f, 0.5f, 74, 0.9f},  {7, 1, 77, 1},           {8, 1.5f, 76, 1},
      {9.5f, 0.5f, 74, 0.9f},  {10, 1, 72, 1},          {11, 1, 67, 0.9f},
      {12, 1, 71, 1},          {13, 1, 74, 0.9f},       {14, 1.75f, 79, 1},
      {16, 0.5f, 76, 1},       {16.5f, 0.5f, 76, 0.8f}, {17, 1, 81, 1},
      {18, 0.5f, 83, 0.9f},    {18.5f, 0.5f, 84, 0.9f}, {19, 0.5f, 83, 0.9f},
      {19.5f, 0.5f, 81, 0.9f}, {20, 1.5f, 81, 1},       {21.5f, 0.5f, 79, 0.9f},
      {22, 1, 77, 1},          {23, 0.5f, 76, 0.9f},    {23.5f, 0.5f, 77, 0.9f},
      {24, 1, 79, 1},          {25, 1, 76, 0.9f},       {26, 0.5f, 72, 0.9f},
      {26.5f, 0.5f, 74, 0.9f}, {27, 1, 76, 1},          {28, 1.5f, 74, 1},
      {29.5f, 0.5f, 71, 0.9f}, {30, 1.75f, 74, 1},
  };
}

void RenderDrums(LoopBuffer& buffer) {
  for (int bar = 0; bar < bars; ++bar) {
    const float first = bar * 4.0f;
    for (float beat : {0.0f, 2.0f, 2.5f})
      RenderDrum(buffer, Drum::Kick, first + beat, 1, beatFrames);
    for (float beat : {1.0f, 3.0f}) RenderDrum(buffer, Drum::Snare, first + beat, 1, beatFrames);
    for (int eighth = 0; eighth < 8; ++eighth)
      RenderDrum(buffer, Drum::HiHat, first + eighth * 0.5f, eighth % 2 ? 1.0f : 0.6f, beatFrames);
  }
  // A little fill that leads back into the start of the loop.
  for (float beat : {3.5f, 3.75f})
    RenderDrum(buffer, Drum::Snare, (bars - 1) * 4 + beat, 0.6f, beatFrames);
}

}  // namespace

StereoSignal RenderLevelMusic() {
  LoopBuffer mix(musicSampleRate, musicFrames), echoed(musicSampleRate, musicFrames);
  RenderNotes(mix, Bassline(), Voice::Bass, beatFrames, 0);
  RenderNotes(mix, Pad(), Voice::Pad, beatFrames, 0);
  RenderNotes(echoed, Arpeggio(), Voice::Arpeggio, beatFrames, -0.3f);
  RenderNotes(echoed, Melody(), Voice::Lead, beatFrames, 0.1f);
  RenderDrums(mix);
  // A dotted-eighth echo bouncing between the sides gives the arpeggio and the tune some space.
  echoed.AddPingPongEcho(mix, static_cast<int>(0.75f * beatFrames), 0.35f, 3);
  mix.Mix(echoed, 1);
  mix.Scale(0.89f / mix.Peak());
  return {musicSampleRate, std::move(mix.left), std::move(mix.right)};
}

}  // namespace Content
