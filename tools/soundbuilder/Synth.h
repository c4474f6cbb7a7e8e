#pragma once
// A small synthesiser for a seamless music loop. Everything is rendered into a loop buffer whose
// end joins its start: a note or an echo that runs past the end continues at the beginning, just
// as it would when the loop plays again, so the loop point has no click and no gap.

#include <cstdint>
#include <vector>

namespace Content {

class LoopBuffer {
 public:
  LoopBuffer(int sampleRate, int frames);
  int SampleRate() const { return sampleRate; }
  int Frames() const { return static_cast<int>(left.size()); }
  // Adds a sample at `frame` (wrapped into the loop) with a pan from -1 (left) to 1 (right).
  void Add(long frame, float sample, float pan);
  // Adds delayed copies of this buffer into `target`, alternating sides, each `feedback` softer.
  void AddPingPongEcho(LoopBuffer& target, int delayFrames, float feedback, int repeats) const;
  void Mix(const LoopBuffer& other, float gain);
  float Peak() const;
  void Scale(float gain);

  std::vector<float> left, right;

 private:
  int sampleRate;
};

struct Note {
  float startBeat;
  float lengthBeats;
  int midiNote;
  float velocity;  // 0 to 1
};

// The voices, each rendered note by note; `beatFrames` converts beats to frames.
enum class Voice { Bass, Arpeggio, Pad, Lead };
void RenderNotes(LoopBuffer& buffer, const std::vector<Note>& notes, Voice voice, float beatFrames,
                 float pan);

enum class Drum { Kick, Snare, HiHat };
void RenderDrum(LoopBuffer& buffer, Drum drum, float startBeat, float velocity, float beatFrames);

}  // namespace Content
