// PlaySoundA over SDL audio: the WAV file (or the default chime, made here) is
// decoded and converted to the device's format once, then the device's callback
// plays it, looping if asked.
#include "Platform/WindowsStandIn/Core.h"
#ifdef QUILLON_TEST_SEAM
#include "Platform/Harness/TestSeam.h"
#endif

#include <SDL.h>

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

namespace {

struct Player {
  bool openTried = false;
  SDL_AudioDeviceID device = 0;
  SDL_AudioSpec spec{};
  std::vector<Uint8> samples;  // in the device's format; guarded by the device lock
  size_t position = 0;
  bool looping = false;
};

// Never destroyed: the audio thread reads it until the device is closed at exit.
Player& player() {
  static Player* instance = new Player;
  return *instance;
}

void SDLCALL FillAudio(void* userData, Uint8* stream, int length) {
  Player& p = *static_cast<Player*>(userData);
  std::memset(stream, p.spec.silence, size_t(length));
  size_t written = 0;
  while (written < size_t(length) && !p.samples.empty()) {
    if (p.position >= p.samples.size()) {
      if (!p.looping) return;
      p.position = 0;
    }
    const size_t count = std::min(size_t(length) - written, p.samples.size() - p.position);
    std::memcpy(stream + written, p.samples.data() + p.position, count);
    written += count;
    p.position += count;
  }
}

// Audio back ends (ALSA above all) write their own complaints to standard error
// when there is no sound card; those lines are kept off the game's error stream.
class StandardErrorSilenced {
 public:
  StandardErrorSilenced() : saved(dup(STDERR_FILENO)) {
    const int null = open("/dev/null", O_WRONLY | O_CLOEXEC);
    std::fflush(stderr);
    if (saved >= 0 && null >= 0) dup2(null, STDERR_FILENO);
    if (null >= 0) close(null);
  }
  ~StandardErrorSilenced() {
    if (saved < 0) return;
    std::fflush(stderr);
    dup2(saved, STDERR_FILENO);
    close(saved);
  }

 private:
  int saved;
};

// No audio device (a build machine, a muted session) is not an error worth a
// word: the game plays on in silence.
bool OpenDevice(Player& p) {
  if (p.openTried) return p.device != 0;
  p.openTried = true;
  const StandardErrorSilenced quiet;
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return false;
  SDL_AudioSpec desired{};
  desired.freq = 44100;
  desired.format = AUDIO_S16SYS;
  desired.channels = 2;
  desired.samples = 2048;
  desired.callback = FillAudio;
  desired.userdata = &p;
  p.device = SDL_OpenAudioDevice(nullptr, 0, &desired, &p.spec, SDL_AUDIO_ALLOW_ANY_CHANGE);
  if (p.device == 0) {
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return false;
  }
  SDL_PauseAudioDevice(p.device, 0);
  return true;
}

bool ReadWholeFile(const std::string& path, std::vector<Uint8>& bytes) {
  // A folder opens as a stream but throws when read.
  std::error_code error;
  if (std::filesystem::is_directory(path, error)) return false;
  std::ifstream file(path, std::ios::binary);
  if (!file) return false;
  bytes.assign(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
  return !file.bad();
}

// Every chunk after the RIFF header lies inside the file. SDL allocates a
// chunk's declared length before reading it, so a file of a few hundred bytes
// could otherwise ask for gigabytes.
bool ChunksFitTheFile(const std::vector<Uint8>& file) {
  if (file.size() < 12) return false;
  size_t at = 12;
  while (at + 8 <= file.size()) {
    const Uint8* size = &file[at + 4];
    const size_t length = size[0] | size[1] << 8 | size[2] << 16 | size_t(size[3]) << 24;
    if (length > file.size() - at - 8) return false;
    at += 8 + length + (length & 1);  // chunks are padded to an even length
  }
  return true;
}

// A sample format: SDL's sample type, channels and samples per second.
struct Format {
  SDL_AudioFormat type;
  Uint8 channels;
  int frequency;
};

Format FormatOf(const SDL_AudioSpec& spec) { return {spec.format, spec.channels, spec.freq}; }

// Gives the stream its input in small pieces: SDL 2.26's resampler loses up to
// a third of a short sound (0.2 s at 8 kHz) when a piece holds about 1000
// frames or more, and nothing with pieces of 256 frames.
bool PutInPieces(SDL_AudioStream* stream, const Format& format, const Uint8* data, size_t length) {
  const size_t piece = 256 * SDL_AUDIO_BITSIZE(format.type) / 8 * format.channels;
  for (size_t offset = 0; offset < length; offset += piece) {
    if (SDL_AudioStreamPut(stream, data + offset, int(std::min(piece, length - offset))) != 0)
      return false;
  }
  return true;
}

// Converts `length` bytes of sound from one format to another; false when SDL
// cannot, or when nothing is left.
bool Convert(const Format& from, const Uint8* data, size_t length, const Format& to,
             std::vector<Uint8>& out) {
  SDL_AudioStream* stream = SDL_NewAudioStream(from.type, from.channels, from.frequency, to.type,
                                               to.channels, to.frequency);
  bool converted = stream != nullptr && PutInPieces(stream, from, data, length) &&
                   SDL_AudioStreamFlush(stream) == 0;
  if (converted) {
    const int frameSize = SDL_AUDIO_BITSIZE(to.type) / 8 * to.channels;
    const int available = SDL_AudioStreamAvailable(stream);
    out.resize(size_t(available - available % frameSize));
    converted = SDL_AudioStreamGet(stream, out.data(), int(out.size())) == int(out.size());
  }
  if (stream) SDL_FreeAudioStream(stream);
  return converted && !out.empty();
}

bool LoadConverted(const std::string& path, const SDL_AudioSpec& target, std::vector<Uint8>& out) {
  std::vector<Uint8> file;
  return ReadWholeFile(path, file) && Platform::DecodeWav(file, target, out);
}

// The default sound, played where a named sound cannot be: two soft bell
// strikes a major third apart, falling (E6, then C6), each a fundamental with
// quieter, faster-fading overtones. It fades to silence by its end, so that it
// repeats without a click.
std::vector<float> Chime(int frequency) {
  struct Strike {
    double start;  // seconds
    double pitch;  // Hz
  };
  const Strike strikes[] = {{0.0, 1318.51}, {0.22, 1046.50}};
  const double seconds = 1.0, attack = 0.004, fadeOut = 0.05, loudness = 0.25;
  const double twoPi = 6.283185307179586;
  std::vector<float> samples(size_t(seconds * frequency));
  for (size_t i = 0; i < samples.size(); ++i) {
    const double t = double(i) / frequency;
    double value = 0.0;
    for (const Strike& strike : strikes) {
      const double since = t - strike.start;
      if (since < 0.0) continue;
      const double phase = twoPi * strike.pitch * since;
      const double ring = std::exp(-since / 0.2) * std::sin(phase) +
                          0.3 * std::exp(-since / 0.08) * std::sin(2.0 * phase) +
                          0.1 * std::exp(-since / 0.05) * std::sin(3.0 * phase);
      value += std::min(1.0, since / attack) * ring;
    }
    samples[i] = float(loudness * std::min(1.0, (seconds - t) / fadeOut) * value);
  }
  return samples;
}

bool ChimeConverted(const SDL_AudioSpec& target, std::vector<Uint8>& out) {
  const std::vector<float> chime = Chime(target.freq);
  return Convert({AUDIO_F32SYS, 1, target.freq}, reinterpret_cast<const Uint8*>(chime.data()),
                 chime.size() * sizeof(float), FormatOf(target), out);
}

void Replace(Player& p, std::vector<Uint8>&& samples, bool looping) {
  SDL_LockAudioDevice(p.device);
  p.samples.swap(samples);
  p.position = 0;
  p.looping = looping;
  SDL_UnlockAudioDevice(p.device);
}

bool IsPlaying(Player& p) {
  SDL_LockAudioDevice(p.device);
  const bool playing = p.position < p.samples.size();
  SDL_UnlockAudioDevice(p.device);
  return playing;
}

}  // namespace

namespace Platform {

// Any WAV that SDL reads (PCM 8 to 32 bits, float, mu-law, A-law, ADPCM), converted.
// A rate outside what sound hardware plays is refused before conversion: SDL 2.26's
// resampler computes a negative buffer size for a ratio of a few hundred (a file
// of 64 bytes at 16 MHz), which only a failing allocation stops; and at a few
// samples a second each byte of a file becomes seconds of sound (300 bytes at
// 1 Hz, half a gigabyte of samples).
bool DecodeWav(const std::vector<Uint8>& file, const SDL_AudioSpec& target,
               std::vector<Uint8>& out) {
  if (file.size() > size_t(INT_MAX) || !ChunksFitTheFile(file)) return false;
  SDL_AudioSpec source{};
  Uint8* data = nullptr;
  Uint32 length = 0;
  SDL_RWops* wav = SDL_RWFromConstMem(file.data(), int(file.size()));
  if (SDL_LoadWAV_RW(wav, 1, &source, &data, &length) == nullptr) return false;
  const int lowestRate = 1000, highestRate = 384000;
  const bool converted = source.freq >= lowestRate && source.freq <= highestRate &&
                         Convert(FormatOf(source), data, length, FormatOf(target), out);
  SDL_FreeWAV(data);
  return converted;
}

void PauseSound(bool paused) {
  Player& p = player();
  if (p.device != 0) SDL_PauseAudioDevice(p.device, paused ? 1 : 0);
}

void CloseSoundDevice() {
  Player& p = player();
  if (p.device != 0) SDL_CloseAudioDevice(p.device);
  p.device = 0;
}

}  // namespace Platform

#ifdef QUILLON_TEST_SEAM
// What the tests hear (TestSeam.h), here beside the sound state it reads.
TestSeam::Sound TestSeam::PlayingSound() {
  Sound sound;
  Player& p = player();
  if (p.device == 0) return sound;
  SDL_LockAudioDevice(p.device);
  const std::vector<Uint8> samples = p.samples;
  sound.looping = p.looping;
  SDL_UnlockAudioDevice(p.device);
  std::vector<Uint8> mono;
  if (!Convert(FormatOf(p.spec), samples.data(), samples.size(), {AUDIO_F32SYS, 1, p.spec.freq},
               mono)) {
    return sound;
  }
  sound.samples.resize(mono.size() / sizeof(float));
  std::memcpy(sound.samples.data(), mono.data(), sound.samples.size() * sizeof(float));
  sound.samplesPerSecond = p.spec.freq;
  return sound;
}
#endif

// The name is a file name. A null name stops the sound. A second sound replaces
// the first. Without SND_ASYNC the call returns when the sound has played once.
// A file that cannot be played gives the chime, unless SND_NODEFAULT is given.
BOOL WINAPI PlaySoundA(LPCSTR sound, HMODULE /*module*/, DWORD flags) {
  if (Platform::CallFails(FailableCall::PlaySoundA)) return FALSE;
  const bool async = (flags & SND_ASYNC) != 0;
  const bool looping = (flags & SND_LOOP) != 0;
  if (looping && !async) return Platform::FailWith(ERROR_INVALID_PARAMETER);
  Player& p = player();
  if (sound == nullptr) {
    if (p.device != 0) Replace(p, std::vector<Uint8>(), false);
    return TRUE;
  }
  if (!OpenDevice(p)) return Platform::FailWith(ERROR_NOT_SUPPORTED);
  std::vector<Uint8> samples;
  if (!LoadConverted(Platform::NativePath(sound), p.spec, samples)) {
    if ((flags & SND_NODEFAULT) != 0) return Platform::FailWith(ERROR_FILE_NOT_FOUND);
    if (!ChimeConverted(p.spec, samples)) return Platform::FailWith(ERROR_NOT_SUPPORTED);
  }
  Replace(p, std::move(samples), looping);
  while (!async && IsPlaying(p)) SDL_Delay(10);
  return TRUE;
}
