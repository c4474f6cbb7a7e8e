// WAV files through the sound path: decoded, converted to the sound device's
// format and handed to the (dummy) device, as the level's music is.
#include "fuzz/FuzzSupport.h"

#include <cstdlib>

void Fuzz::Prepare() { setenv("SDL_AUDIODRIVER", "dummy", 1); }

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  Fuzz::WriteInput("input.wav", data, size);
  PlaySoundA("input.wav", nullptr, SND_FILENAME | SND_ASYNC | SND_LOOP);
  PlaySoundA(nullptr, nullptr, 0);
  return 0;
}
