/*
 * Renders notes and drum hits as samples and sums them into a stereo buffer whose end wraps to its
 * start, so a tail that runs past the end sounds at the beginning and the loop has no seam. A
 * note's waveform goes through a low-pass filter, then its envelope and gain, and LoopBuffer::Add
 * pans it into place. Echo and mixing combine whole buffers, so they come after the notes they
 * should include, and a peak taken for scaling comes last.
 */
#include "Synth.h"

#include <algorithm>
#include <cmath>

namespace Content {

namespace {

constexpr float twoPi = 6.2831853f;

// Note 69 is 440 Hz and 12 notes double it, so note 81 is 880 Hz.
float MidiFrequency(int note) { return 440.0f * std::pow(2.0f, (note - 69) / 12.0f); }

// Smooths the jump of a pulse or saw wave over one sample, which keeps high notes from aliasing.
float PolyBlep(float phase, float step) {
  // The jump lies at phase 0. The result climbs from 0 to 1 in the last step before it and from -1
  // to 0 in the first step after, so both sides of a rise from -1 to 1 meet at 0.
  if (phase < step) {
    const float t = phase / step;
    return t + t - t * t - 1;
  }
  if (phase > 1 - step) {
    const float t = (phase - 1) / step;
    return t * t + t + t + 1;
  }
  return 0;
}

float Pulse(float phase, float step, float duty) {
  const float naive = phase < duty ? 1.0f : -1.0f;
  // The pulse rises at phase 0 and falls at duty. The second term shifts the phase so the fall
  // lies at 0, and is subtracted because the jump goes down.
  return naive + PolyBlep(phase, step) - PolyBlep(std::fmod(phase + 1 - duty, 1.0f), step);
}

float Saw(float phase, float step) { return 2 * phase - 1 - PolyBlep(phase, step); }
float Triangle(float phase) { return 1 - 4 * std::fabs(phase - 0.5f); }

struct Envelope {
  float attack, decay, sustain, release;  // seconds; sustain is a level

  // Rises in a straight line to 1, then falls exponentially towards sustain; decay is the time
  // that covers about 63% of the way.
  float Held(float t) const {
    if (t < attack) return t / attack;
    return sustain + (1 - sustain) * std::exp(-(t - attack) / decay);
  }
  // Ends at exactly zero `release` seconds after the note ends.
  float Level(float t, float length) const {
    if (t < length) return Held(t);
    // Starts from the level held at the note's end, so there is no jump even if the attack was cut
    // short. Halfway through the release the factor is 0.5 squared, a quarter.
    const float fade = std::max(0.0f, 1 - (t - length) / release);
    return Held(length) * fade * fade;
  }
};

struct VoiceSound {
  Envelope envelope;
  float cutoffHz;
  float gain;
};

VoiceSound SoundOf(Voice voice) {
  switch (voice) {
    case Voice::Bass:
      return {{0.005f, 0.25f, 0.55f, 0.06f}, 700, 0.42f};
    case Voice::Arpeggio:
      return {{0.003f, 0.12f, 0.0f, 0.05f}, 3200, 0.11f};
    case Voice::Pad:
      return {{0.3f, 1.0f, 0.7f, 0.5f}, 1400, 0.06f};
    case Voice::Lead:
      break;
  }
  return {{0.01f, 0.3f, 0.7f, 0.12f}, 2600, 0.19f};
}

// The raw waveform of a voice at time t (seconds) into the note.
float Oscillate(Voice voice, float& phase, float& detunedPhase, float frequency, float t,
                float sampleRate) {
  float step = frequency / sampleRate;
  float sample = 0;
  switch (voice) {
    case Voice::Bass:
      sample = 0.7f * Triangle(phase) + 0.3f * Pulse(phase, step, 0.5f);
      break;
    case Voice::Arpeggio:
      sample = Pulse(phase, step, 0.25f);
      break;
    case Voice::Pad: {
      // The second saw runs 0.3% faster, so the two drift in and out of phase.
      const float detunedStep = step * 1.003f;
      sample = 0.5f * (Saw(phase, step) + Saw(detunedPhase, detunedStep));
      detunedPhase = std::fmod(detunedPhase + detunedStep, 1.0f);
      break;
    }
    case Voice::Lead: {
      // The vibrato is absent for the first 0.2 seconds and reaches its full 0.4% at 0.45 seconds.
      const float vibrato =
          1 + 0.004f * std::sin(twoPi * 5.5f * t) * std::min(1.0f, std::max(0.0f, (t - 0.2f) * 4));
      step *= vibrato;
      sample = 0.6f * Pulse(phase, step, 0.5f) + 0.4f * Triangle(phase);
      break;
    }
  }
  phase = std::fmod(phase + step, 1.0f);
  return sample;
}

void RenderNote(LoopBuffer& buffer, const Note& note, Voice voice, float beatFrames, float pan) {
  const VoiceSound sound = SoundOf(voice);
  const float rate = static_cast<float>(buffer.SampleRate());
  const float length = note.lengthBeats * beatFrames / rate;
  const long start = std::lround(note.startBeat * beatFrames);
  // Runs past the note's length to leave room for the release.
  const long frames = static_cast<long>((length + sound.envelope.release) * rate);
  const float frequency = MidiFrequency(note.midiNote);
  // The coefficient of a one-pole low-pass filter: a higher cutoff brings it nearer to 1, and the
  // output follows the input faster.
  const float smoothing = 1 - std::exp(-twoPi * sound.cutoffHz / rate);
  float phase = 0, detunedPhase = 0.5f, filtered = 0;
  for (long i = 0; i < frames; ++i) {
    const float t = i / rate;
    filtered += smoothing * (Oscillate(voice, phase, detunedPhase, frequency, t, rate) - filtered);
    buffer.Add(start + i, filtered * sound.envelope.Level(t, length) * note.velocity * sound.gain,
               pan);
  }
}

// Deterministic white noise, -1 to 1.
struct Noise {
  // Must not be zero, since the shifts and XORs in Next would then leave it at zero.
  std::uint32_t state;
  float Next() {
    state ^= state << 13;
    state ^= state >> 17;
    state ^= state << 5;
    return static_cast<float>(state) / 2147483648.0f - 1;
  }
};

}  // namespace

LoopBuffer::LoopBuffer(int rate, int frames)
    : left(frames, 0.0f), right(frames, 0.0f), sampleRate(rate) {}

void LoopBuffer::Add(long frame, float sample, float pan) {
  const long size = static_cast<long>(left.size());
  // The second modulo brings negative frames into range: with 100 frames, -1 becomes 99. The
  // buffer must hold at least one frame.
  const auto index = static_cast<std::size_t>(((frame % size) + size) % size);
  // Equal-power pan.
  const float angle = (pan + 1) * 0.25f * 3.14159265f;
  // Pan -1 is fully left, and 0 gives each side about 0.707, so the summed power is the same at
  // any position.
  left[index] += sample * std::cos(angle);
  right[index] += sample * std::sin(angle);
}

// The target must be another buffer, or later repeats would pick up echoes already added. With
// feedback 0.35 the gains are 0.35, 0.1225 and about 0.043, the first on the right.
void LoopBuffer::AddPingPongEcho(LoopBuffer& target, int delayFrames, float feedback,
                                 int repeats) const {
  const long size = static_cast<long>(left.size());
  float gain = 1;
  for (int repeat = 1; repeat <= repeats; ++repeat) {
    gain *= feedback;
    const bool toRight = repeat % 2 == 1;
    for (long i = 0; i < size; ++i) {
      const float mono = 0.5f * (left[i] + right[i]) * gain;
      target.Add(i + static_cast<long>(repeat) * delayFrames, mono, toRight ? 0.7f : -0.7f);
    }
  }
}

// Both buffers must have the same number of frames, as only this one's length is checked.
void LoopBuffer::Mix(const LoopBuffer& other, float gain) {
  for (std::size_t i = 0; i < left.size(); ++i) {
    left[i] += other.left[i] * gain;
    right[i] += other.right[i] * gain;
  }
}

float LoopBuffer::Peak() const {
  float peak = 0;
  for (std::size_t i = 0; i < left.size(); ++i)
    peak = std::max({peak, std::fabs(left[i]), std::fabs(right[i])});
  return peak;
}

void LoopBuffer::Scale(float gain) {
  for (std::size_t i = 0; i < left.size(); ++i) left[i] *= gain, right[i] *= gain;
}

void RenderNotes(LoopBuffer& buffer, const std::vector<Note>& notes, Voice voice, float beatFrames,
                 float pan) {
  for (const Note& note : notes) RenderNote(buffer, note, voice, beatFrames, pan);
}

void RenderDrum(LoopBuffer& buffer, Drum drum, float startBeat, float velocity, float beatFrames) {
  const float rate = static_cast<float>(buffer.SampleRate());
  const float duration = drum == Drum::Kick ? 0.35f : drum == Drum::Snare ? 0.25f : 0.1f;
  const long start = std::lround(startBeat * beatFrames);
  const long frames = static_cast<long>(duration * rate);
  // Seeding from the start frame makes a hit render the same on each run, while hits at different
  // frames get different noise.
  Noise noise{0x9E3779B9u ^ static_cast<std::uint32_t>(start)};
  float phase = 0, previousNoise = 0, body = 0, low = 0;
  const float bodySmoothing = 1 - std::exp(-twoPi * 6000 / rate),
              lowSmoothing = 1 - std::exp(-twoPi * 1200 / rate);
  for (long i = 0; i < frames; ++i) {
    const float t = i / rate;
    // A short fade in and out keeps every hit free of clicks.
    const float edges =
        std::min(1.0f, t / 0.001f) * std::min(1.0f, (duration - t) / (0.2f * duration));
    // Subtracting the previous sample weakens the low frequencies, which gives the hi-hat its thin
    // sound.
    const float white = noise.Next(), bright = white - previousNoise;
    previousNoise = white;
    // The snare's rattle: noise kept between about 1.2 and 6 kHz.
    body += bodySmoothing * (white - body);
    low += lowSmoothing * (body - low);
    float sample = 0, pan = 0;
    if (drum == Drum::Kick) {
      // The pitch drops from 135 Hz towards 45 Hz. Adding up the phase keeps the wave continuous
      // while the frequency changes.
      phase += (45 + 90 * std::exp(-t / 0.03f)) / rate;
      sample = 0.8f * std::sin(twoPi * phase) * std::exp(-t / 0.12f);
    } else if (drum == Drum::Snare) {
      // Filtered noise plus a 185 Hz tone that dies away sooner than the noise.
      sample = 0.5f * (body - low) * std::exp(-t / 0.08f) +
               0.3f * std::sin(twoPi * 185 * t) * std::exp(-t / 0.05f);
      pan = -0.1f;
    } else {
      sample = 0.09f * bright * std::exp(-t / 0.022f);
      pan = 0.35f;
    }
    buffer.Add(start + i, sample * edges * velocity, pan);
  }
}

}  // namespace Content
