// For tests, benchmarks and the automation: the Direct3D stand-in's GL state
// filter seen from outside, what it sent GL and its switch. Each device has its
// own filter (its state cache), so each has its own switch.
#pragma once

#include "Platform/Direct3D9.h"

#include <cstdint>

namespace Platform {

// What the device sent GL for drawing, as its state cache counted it: every
// state change (bindings, enables, functions, attribute pointers, sampler
// parameters, the scissor box, pixel storage, clear values), clears, draws,
// constant and buffer uploads, presenting and reading the back buffer. Creating
// resources and programs and asking GL for errors are not counted.
struct GlCounts {
  uint32_t calls = 0;         // all of the above
  uint32_t stateChanges = 0;  // of which state changes
};

// The counts of the device's last presented frame: from the end of the Present
// before it to the end of its own. Zero for a device that is not ours.
GlCounts LastFrameGlCounts(IDirect3DDevice9* device);

// Turns the device's GL state filtering off (or on again), to show that a frame
// looks the same whether redundant GL calls are filtered or not. Off, every
// state is sent at every draw and every program receives all of its registers.
// Nothing for a device that is not ours.
void SetGlStateFilteringEnabled(IDirect3DDevice9* device, bool enabled);

// The same for devices created from then on (QUILLON_GL_STATE_FILTERING=off):
// for a whole run of the game, whose device is made after the switch is read.
void SetGlStateFilteringForNewDevices(bool enabled);

}  // namespace Platform
