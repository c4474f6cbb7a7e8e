// The frame timer: seconds between the starts of the last two rendered frames,
// from the performance counter, read once per frame.
#pragma once

namespace Time {

// True when the counter frequency and the start count were read.
bool Initialize();
// Called first thing in every render.
void OnNewFrame();
// Seconds between the last two OnNewFrame calls, as the nearest 32-bit float.
float GetSecondsElapsedThisFrame();

// Tests only: back to the zero state before initialisation.
void ResetForTesting();

}  // namespace Time
