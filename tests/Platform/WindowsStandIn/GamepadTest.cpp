// Game controllers, through SDL's virtual joystick, headless: each control drives
// its key (GetAsyncKeyState and the key's messages, with the character that
// TranslateMessage makes of a letter, as for the keyboard), sticks have a dead zone, a
// controller can come and go while the game runs, and one walks the player to
// the end tile.
#include "Platform/Harness/Automation.h"
#include "Platform/Windows.h"
#include "Platform/WindowsStandIn/Input.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <thread>

#include <unistd.h>

namespace {

SDL_Joystick* PlugInVirtualController() {
  SDL_InitSubSystem(SDL_INIT_JOYSTICK);
  SDL_VirtualJoystickDesc description{};
  description.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
  description.type = SDL_JOYSTICK_TYPE_GAMECONTROLLER;
  description.naxes = SDL_CONTROLLER_AXIS_MAX;
  description.nbuttons = SDL_CONTROLLER_BUTTON_MAX;
  description.name = "virtual test controller";
  const int index = SDL_JoystickAttachVirtualEx(&description);
  SDL_Joystick* joystick = index < 0 ? nullptr : SDL_JoystickOpen(index);
  // A trigger at rest reads its lowest value.
  SDL_JoystickSetVirtualAxis(joystick, SDL_CONTROLLER_AXIS_TRIGGERLEFT, -32768);
  SDL_JoystickSetVirtualAxis(joystick, SDL_CONTROLLER_AXIS_TRIGGERRIGHT, -32768);
  return joystick;
}

void PullOut(SDL_Joystick* joystick) {
  const int index = SDL_JoystickInstanceID(joystick);
  SDL_JoystickClose(joystick);
  // The virtual device is known by its device index, which is its instance's here.
  for (int device = 0; device < SDL_NumJoysticks(); ++device) {
    if (SDL_JoystickGetDeviceInstanceID(device) == index) SDL_JoystickDetachVirtual(device);
  }
}

LRESULT CALLBACK Ignore(HWND, UINT, WPARAM, LPARAM) { return 0; }

// One frame of a loop like the game's: every message, translated, in words.
std::string Frame() {
  std::string trace;
  MSG message{};
  while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) {
    TranslateMessage(&message);
    switch (message.message) {
      case WM_KEYDOWN:
        trace += " down " + std::to_string(message.wParam);
        break;
      case WM_KEYUP:
        trace += " up " + std::to_string(message.wParam);
        break;
      case WM_CHAR:
        trace += " char " + std::to_string(message.wParam);
        break;
      case WM_LBUTTONDOWN:
        trace += " mousedown";
        break;
      case WM_LBUTTONUP:
        trace += " mouseup";
        break;
      default:
        break;
    }
  }
  return trace;
}

std::string HeldKeys() {
  std::string held;
  const int keys[] = {VK_LBUTTON, VK_ESCAPE, 'A', 'D', 'E', 'I', 'J',
                      'K',        'L',       'O', 'Q', 'S', 'U', 'W'};
  for (int key : keys) {
    if (GetAsyncKeyState(key) & 0x8000) held += " " + std::to_string(key);
  }
  return held;
}

struct Step {
  const char* what;
  std::function<void(SDL_Joystick*)> act;
  const char* messages;
  const char* held;
};

void Axis(SDL_Joystick* pad, SDL_GameControllerAxis axis, int value) {
  SDL_JoystickSetVirtualAxis(pad, axis, Sint16(value));
}
void Button(SDL_Joystick* pad, SDL_GameControllerButton button, bool down) {
  SDL_JoystickSetVirtualButton(pad, button, down ? 1 : 0);
}

// Runs in a fresh process, out of test mode, so that the real input sources count.
void PlayWithAVirtualController() {
  WNDCLASSEXA windowClass{};
  windowClass.cbSize = sizeof(windowClass);
  windowClass.lpfnWndProc = Ignore;
  windowClass.lpszClassName = "Pad";
  RegisterClassExA(&windowClass);
  CreateWindowExA(0, "Pad", "", WS_CAPTION, CW_USEDEFAULT, 0, CW_USEDEFAULT, 0, nullptr, nullptr,
                  nullptr, nullptr);
  Frame();
  SDL_Joystick* pad = PlugInVirtualController();
  const Step steps[] = {
      {"plugged in", [](SDL_Joystick*) {}, "", ""},
      {"left stick left", [](SDL_Joystick* p) { Axis(p, SDL_CONTROLLER_AXIS_LEFTX, -32768); },
       " down 65 char 97", " 65"},
      {"back into the dead zone", [](SDL_Joystick* p) { Axis(p, SDL_CONTROLLER_AXIS_LEFTX, 6000); },
       " up 65", ""},
      {"left stick down", [](SDL_Joystick* p) { Axis(p, SDL_CONTROLLER_AXIS_LEFTY, 32767); },
       " down 83 char 115", " 83"},
      {"released", [](SDL_Joystick* p) { Axis(p, SDL_CONTROLLER_AXIS_LEFTY, 0); }, " up 83", ""},
      {"d-pad up", [](SDL_Joystick* p) { Button(p, SDL_CONTROLLER_BUTTON_DPAD_UP, true); },
       " down 87 char 119", " 87"},
      {"d-pad right too",
       [](SDL_Joystick* p) { Button(p, SDL_CONTROLLER_BUTTON_DPAD_RIGHT, true); },
       " down 68 char 100", " 68 87"},
      {"d-pad released",
       [](SDL_Joystick* p) {
         Button(p, SDL_CONTROLLER_BUTTON_DPAD_UP, false);
         Button(p, SDL_CONTROLLER_BUTTON_DPAD_RIGHT, false);
       },
       " up 68 up 87", ""},
      {"shoulders",
       [](SDL_Joystick* p) {
         Button(p, SDL_CONTROLLER_BUTTON_LEFTSHOULDER, true);
         Button(p, SDL_CONTROLLER_BUTTON_RIGHTSHOULDER, true);
       },
       " down 69 char 101 down 81 char 113", " 69 81"},
      {"shoulders released",
       [](SDL_Joystick* p) {
         Button(p, SDL_CONTROLLER_BUTTON_LEFTSHOULDER, false);
         Button(p, SDL_CONTROLLER_BUTTON_RIGHTSHOULDER, false);
       },
       " up 69 up 81", ""},
      {"right stick up and right, right trigger",
       [](SDL_Joystick* p) {
         Axis(p, SDL_CONTROLLER_AXIS_RIGHTX, 32767);
         Axis(p, SDL_CONTROLLER_AXIS_RIGHTY, -32768);
         Axis(p, SDL_CONTROLLER_AXIS_TRIGGERRIGHT, 32767);
       },
       " down 73 char 105 down 76 char 108 down 79 char 111", " 73 76 79"},
      {"right stick left and down, left trigger",
       [](SDL_Joystick* p) {
         Axis(p, SDL_CONTROLLER_AXIS_RIGHTX, -32768);
         Axis(p, SDL_CONTROLLER_AXIS_RIGHTY, 32767);
         Axis(p, SDL_CONTROLLER_AXIS_TRIGGERRIGHT, -32768);
         Axis(p, SDL_CONTROLLER_AXIS_TRIGGERLEFT, 32767);
       },
       " up 73 down 74 char 106 down 75 char 107 up 76 up 79 down 85 char 117", " 74 75 85"},
      {"right stick and trigger released",
       [](SDL_Joystick* p) {
         Axis(p, SDL_CONTROLLER_AXIS_RIGHTX, 0);
         Axis(p, SDL_CONTROLLER_AXIS_RIGHTY, 0);
         Axis(p, SDL_CONTROLLER_AXIS_TRIGGERLEFT, -32768);
       },
       " up 74 up 75 up 85", ""},
      {"south button", [](SDL_Joystick* p) { Button(p, SDL_CONTROLLER_BUTTON_A, true); },
       " mousedown", " 1"},
      {"Start", [](SDL_Joystick* p) { Button(p, SDL_CONTROLLER_BUTTON_START, true); },
       " down 27 char 27", " 1 27"},
      {"pulled out while held", [](SDL_Joystick* p) { PullOut(p); }, " mouseup up 27", ""},
      {"plugged in again, left stick right",
       [&pad](SDL_Joystick*) {
         pad = PlugInVirtualController();
         Axis(pad, SDL_CONTROLLER_AXIS_LEFTX, 32767);
       },
       " down 68 char 100", " 68"},
  };
  std::string failures;
  for (const Step& step : steps) {
    step.act(pad);
    const std::string messages = Frame();
    const std::string held = HeldKeys();
    if (messages != step.messages || held != step.held) {
      failures += std::string(step.what) + ": messages '" + messages + "', held '" + held + "'\n";
    }
  }
  std::fprintf(stderr, "%s", failures.c_str());
  std::_Exit(pad != nullptr && failures.empty() ? 0 : 1);
}

TEST(GamepadDeathTest, EachControlDrivesItsKeyAndAControllerCanComeAndGo) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(PlayWithAVirtualController(), testing::ExitedWithCode(0), "");
}

// Runs the whole game in a fresh process, as the entry point would start it, on the
// fixed-step clock (so that no frame, however long, steps over the end tile), the
// left stick pushed forward once the third frame is on screen.
void WalkToTheEndTileWithTheLeftStick() {
  char pattern[] = "/tmp/quillon-pad-XXXXXX";
  const std::filesystem::path folder = mkdtemp(pattern);
  std::filesystem::create_directory_symlink(std::filesystem::path(GAME_DIR) / "data",
                                            folder / "data");
  std::ofstream(folder / "settings.ini") << "width = 320 height = 240 fullscreen = false\n";
  if (chdir(folder.c_str()) != 0) std::_Exit(3);
  const int frameLimit = 20000;
  setenv("QUILLON_MAX_FRAMES", std::to_string(frameLimit).c_str(), 1);
  const std::filesystem::path thirdFrame = folder / "frame3.png";
  setenv("QUILLON_CAPTURE", ("3:" + thirdFrame.string()).c_str(), 1);
  setenv("QUILLON_FIXED_STEP", "1/60", 1);
  if (!Platform::ChooseInput()) std::_Exit(2);
  SDL_Joystick* pad = PlugInVirtualController();
  // SDL guards a joystick's state with its own lock, so another thread may move it.
  std::thread player([pad, thirdFrame] {
    while (!std::filesystem::exists(thirdFrame)) {
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    Axis(pad, SDL_CONTROLLER_AXIS_LEFTY, -32768);
  });
  char commandLine[] = "";
  static char module;
  const int exitCode =
      WinMain(reinterpret_cast<HINSTANCE>(&module), nullptr, commandLine, SW_SHOWDEFAULT);
  const int frames = Automation::FramesPresented();
  player.join();
  std::filesystem::remove_all(folder);
  std::fprintf(stderr, "exit code %d after %d frames\n", exitCode, frames);
  // The end tile ends the game long before the frame limit would close it, with the
  // code of the last message: the character of the stick's W, as a held key gives.
  std::_Exit(pad != nullptr && exitCode == 'w' && frames > 10 && frames < frameLimit ? 0 : 1);
}

TEST(GamepadDeathTest, TheLeftStickWalksThePlayerToTheEndTile) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(WalkToTheEndTileWithTheLeftStick(), testing::ExitedWithCode(0), "");
}

}  // namespace
