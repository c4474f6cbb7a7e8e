// PlaySoundA over SDL audio: the WAV file is decoded and converted to the
// device's format once, then the device's callback plays it, looping if asked.
#include "Platform/Windows/Core.h"

#include <SDL.h>

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <climits>
#include <cstdio>
#include <cstring>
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

// Decodes any WAV that SDL reads (PCM 8 to 32 bits, float, mu-law, A-law, ADPCM)
// and converts it to the device's format.
bool LoadConverted(const std::string& path, const SDL_AudioSpec& target, std::vector<Uint8>& out) {
  std::vector<Uint8> file;
  if (!ReadWholeFile(path, file) || file.size() > size_t(INT_MAX) || !ChunksFitTheFile(file))
    return false;
  SDL_AudioSpec source{};
  Uint8* data = nullptr;
  Uint32 length = 0;
  SDL_RWops* wav = SDL_RWFromConstMem(file.data(), int(file.size()));
  if (SDL_LoadWAV_RW(wav, 1, &source, &data, &length) == nullptr) return false;
  SDL_AudioStream* stream = SDL_NewAudioStream(source.format, source.channels, source.freq,
                                               target.format, target.channels, target.freq);
  bool converted = stream != nullptr && SDL_AudioStreamPut(stream, data, int(length)) == 0 &&
                   SDL_AudioStreamFlush(stream) == 0;
  if (converted) {
    const int frameSize = SDL_AUDIO_BITSIZE(target.format) / 8 * target.channels;
    const int available = SDL_AudioStreamAvailable(stream);
    out.resize(size_t(available - available % frameSize));
    converted = SDL_AudioStreamGet(stream, out.data(), int(out.size())) == int(out.size());
  }
  if (stream) SDL_FreeAudioStream(stream);
  SDL_FreeWAV(data);
  return converted && !out.empty();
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

void CloseSoundDevice() {
  Player& p = player();
  if (p.device != 0) SDL_CloseAudioDevice(p.device);
  p.device = 0;
}

}  // namespace Platform

// The name is a file name. A null name stops the sound. A second sound replaces
// the first. Without SND_ASYNC the call returns when the sound has played once.
BOOL WINAPI PlaySoundA(LPCSTR sound, HMODULE /*module*/, DWORD flags) {
  if (Platform::CallFails("PlaySoundA")) return FALSE;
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
    return Platform::FailWith(ERROR_FILE_NOT_FOUND);
  }
  Replace(p, std::move(samples), looping);
  while (!async && IsPlaying(p)) SDL_Delay(10);
  return TRUE;
}
