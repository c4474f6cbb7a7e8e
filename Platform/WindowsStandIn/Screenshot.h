// Screenshots for players: F12 saves the frame the player sees as a PNG file in
// the pictures folder, named with the date and time, and prints its path on
// standard output. The game still gets the key's messages; a failure to write is
// one line on standard error, and the game goes on.
#pragma once

#include "Platform/Harness/AutomationImage.h"
#include "Platform/Internal.h"

#include <ctime>
#include <functional>
#include <string>

namespace Screenshot {

// The message queue hands out this message: F12 pressed (not a repeat) asks for
// the next presented frame.
void OnMessageRemoved(const MSG& message);

// Called at the end of every Present: saves the frame when one was asked for.
void OnFramePresented(const std::function<bool(Automation::Image&)>& readBackBuffer);

// The pictures folder as `xdg-user-dir PICTURES` finds it: XDG_PICTURES_DIR from
// user-dirs.dirs in the configuration home ($XDG_CONFIG_HOME, else ~/.config),
// else from the environment, else ~/Pictures. Empty without a home.
std::string PicturesFolder();

// "quillon-2026-12-16_06-45-12.png" for that local time.
std::string FileName(std::time_t when);

// Writes the image as a new PNG file in `folder` named for `when` (a second file in
// the same second gets "-2", "-3", ...; nothing is overwritten), making the folder
// first when it is missing (0755 less the umask, as `mkdir -p` would). The path written,
// or empty with the reason in `error`.
std::string Save(const Automation::Image& image, const std::string& folder, std::time_t when,
                 std::string& error);

}  // namespace Screenshot
