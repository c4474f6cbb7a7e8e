// The game's one top-level window: its class, creation at exactly the client
// size the user settings ask for, its window procedure (Escape asks to quit; the
// window's destruction ends the game).
#pragma once

#include "Platform/Windows.h"

// The main window; null before creation and once it has been destroyed.
extern HWND mainWindow;

// The class atom, or 0 after the failure has been shown.
ATOM RegisterMainWindowClass(HINSTANCE instance);
// The shown window, or null after the failure has been shown; a window that was
// created but could not be sized is destroyed again first.
HWND CreateMainWindow(HINSTANCE instance, int showCommand);
// True when no main window is left (none existed, or it was destroyed).
bool DestroyMainWindow();
bool UnregisterMainWindowClass(HINSTANCE instance);
LRESULT CALLBACK MainWindowProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
