// WAV files in memory: SDL's decoder behind our chunk check, then the
// conversion PlaySoundA makes to the device's format, with no device.
#include "Platform/WindowsStandIn/Core.h"

#include <SDL.h>

#include <cstddef>
#include <cstdint>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  SDL_AudioSpec device{};
  device.freq = 48000;
  device.format = AUDIO_F32SYS;
  device.channels = 2;
  std::vector<uint8_t> out;
  Platform::DecodeWav(std::vector<uint8_t>(data, data + size), device, out);
  return 0;
}
