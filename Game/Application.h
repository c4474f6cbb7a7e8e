// The spine of the program: start-up, the frame loop and the orderly shutdown.
#pragma once

#include "Platform/Windows.h"

// The wParam of the last message the frame loop removed; the process exit code.
extern int exitCode;

// Runs frames (world update, render, at most one window message) until the quit
// message arrives or the level ends; stores exitCode.
void RunFrameLoop();

// Releases the scene, destroys the main window, unregisters its class, shuts the
// graphics down, and returns exitCode. The device and the Direct3D interface are
// kept when the window or its class could not be undone.
int ShutDownApplication(HINSTANCE instance);
