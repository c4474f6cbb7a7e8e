// settings.ini, text or precompiled, through a whole settings pass and the
// getters that read its result.
#include "fuzz/FuzzSupport.h"

#include "Platform/TestSeam.h"
#include "UserSettings/UserSettings.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const bool started = (TestSeam::Reset(), true);  // boxes recorded, not shown
  (void)started;
  Fuzz::WriteInput("settings.ini", data, size);
  UserSettings::ResetForTesting();
  UserSettings::GetWidth();
  UserSettings::GetHeight();
  UserSettings::IsFullScreenModeEnabled();
  Fuzz::ForgetMessageBoxes();
  return 0;
}
