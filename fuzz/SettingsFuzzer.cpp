// settings.ini, text or precompiled, through a whole settings pass and the
// getters that read its result.
#include "fuzz/FuzzSupport.h"

#include "Platform/Harness/TestSeam.h"
#include "UserSettings/UserSettings.h"

void Fuzz::Prepare() { TestSeam::Reset(); }  // boxes recorded, not shown

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  Fuzz::WriteInput("settings.ini", data, size);
  UserSettings::ResetForTesting();
  UserSettings::GetWidth();
  UserSettings::GetHeight();
  UserSettings::IsFullScreenModeEnabled();
  Fuzz::ForgetMessageBoxes();
  return 0;
}
