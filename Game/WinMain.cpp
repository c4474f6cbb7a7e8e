#include "Game/Application.h"

#include "Engine/World.h"
#include "Game/Level.h"
#include "Game/MainWindow.h"
#include "Game/SceneObjects.h"
#include "Graphics/Device.h"
#include "Graphics/Render.h"

#include <cstdlib>

int exitCode = 0;

// Start-up, in this order: the window (its creation reads the settings), the
// graphics device, the level; then the frames, then the shutdown.
int WINAPI WinMain(HINSTANCE instance, HINSTANCE /*previousInstance*/, LPSTR /*commandLine*/,
                   int showCommand) {
  if (RegisterMainWindowClass(instance)) {
    mainWindow = CreateMainWindow(instance, showCommand);
    if (!mainWindow) UnregisterMainWindowClass(instance);
  }

  // Without a window this fails, after its own message.
  if (!Graphics::Initialize(mainWindow)) {
    std::exit(0);
  }

  BuildLevel();
  RunFrameLoop();
  return ShutDownApplication(instance);
}

// Each frame: update, render, then at most one message. The loop never waits for
// messages, so a burst of them is drained one per frame.
void RunFrameLoop() {
  bool levelEnded = false;
  MSG message = {};
  do {
    UpdateWorld(levelEnded);
    Graphics::Render();
    if (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE) == 1) {
      TranslateMessage(&message);
      DispatchMessageA(&message);
    }
  } while (message.message != WM_QUIT && !levelEnded);
  exitCode = static_cast<int>(message.wParam);
}

int ShutDownApplication(HINSTANCE instance) {
  ReleaseScene();
  const bool windowDestroyed = DestroyMainWindow();
  const bool classUnregistered = UnregisterMainWindowClass(instance);
  if (!windowDestroyed || !classUnregistered) return exitCode;

  // The scene's device objects go while the device still exists.
  ReleaseGraphicsHolders();
  Graphics::ShutDown();
  return exitCode;
}
