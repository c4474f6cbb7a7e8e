/*
 * Moves the process into a scratch directory before the first input and gives the fuzzers a file
 * writer and a one-frame scene. LLVMFuzzerInitialize rewrites the arguments, enters the directory
 * and then calls Prepare, so a fuzzer's Prepare can already write files by relative path. Setup
 * that cannot go on aborts with a message on stderr. A scene goes through the renderer's global
 * lists, which are filled before loading and drawing and emptied afterwards, so that one input's
 * objects do not reach the next.
 */
#include "fuzz/FuzzSupport.h"

#include "Engine/Actor.h"
#include "Engine/SharedPointer.h"
#include "Graphics/Camera.h"
#include "Graphics/Device.h"
#include "Graphics/DirectionalLight.h"
#include "Graphics/Render.h"
#include "Graphics/RenderList.h"
#include "Graphics/Sprite.h"
#include "Platform/Harness/TestSeam.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

namespace Fuzz {
namespace {

namespace fs = std::filesystem;

// First used before std::atexit is called, so the path is destroyed only after
// RemoveScratchDirectory has read it.
fs::path& ScratchPath() {
  static fs::path path;
  return path;
}

// Steps out of the directory before deleting it. remove_all deletes the symbolic links under
// "data" themselves, not the files they point to.
void RemoveScratchDirectory() {
  std::error_code ignored;
  fs::current_path(fs::temp_directory_path(), ignored);
  fs::remove_all(ScratchPath(), ignored);
}

// "data": a link to each built file; textures come from the small seeds.
void LinkData() {
  fs::create_directory("data");
  // Both directory macros must be absolute: the working directory has already changed, and a link
  // resolves a relative target from its own folder.
  for (const fs::directory_entry& entry : fs::directory_iterator(GAME_DATA_DIR)) {
    const fs::path name = entry.path().filename();
    const fs::path smallTexture = fs::path(TEXTURE_SEEDS_DIR) / name;
    const bool isTexture = name.extension() == ".dds" && fs::exists(smallTexture);
    fs::create_symlink(isTexture ? smallTexture : entry.path(), fs::path("data") / name);
  }
}

LRESULT CALLBACK Procedure(HWND window, UINT message, WPARAM w, LPARAM l) {
  return DefWindowProcA(window, message, w, l);
}

HWND CreateHiddenWindow() {
  WNDCLASSEXA windowClass{};
  windowClass.cbSize = sizeof windowClass;
  windowClass.lpfnWndProc = Procedure;
  windowClass.lpszClassName = "FuzzWindow";
  RegisterClassExA(&windowClass);
  return CreateWindowExA(0, "FuzzWindow", "fuzz", WS_CAPTION, 0, 0, 64, 64, nullptr, nullptr,
                         nullptr, nullptr);
}

[[noreturn]] void Fail(const char* what) {
  std::fprintf(stderr, "fuzz: %s\n", what);
  std::abort();
}

void EnterScratchDirectory() {
  // The process id keeps fuzzers that run side by side apart; a directory left under the same id
  // is cleared first.
  ScratchPath() = fs::temp_directory_path() / ("quillon_fuzz_" + std::to_string(getpid()));
  fs::remove_all(ScratchPath());
  fs::create_directories(ScratchPath());
  fs::current_path(ScratchPath());
  LinkData();
  std::atexit(RemoveScratchDirectory);
}

// libFuzzer reads corpus files and writes findings after the working directory
// has changed: inputs, folders and artifact prefixes become absolute.
void MakePathsAbsolute(int argc, char** argv) {
  for (int i = 1; i < argc; ++i) {
    std::string argument = argv[i];
    std::string flag;
    // With /work as the working directory, "-artifact_prefix=out/" becomes
    // "-artifact_prefix=/work/out/". Other arguments that start with '-' stay as they are.
    for (const char* prefix : {"-artifact_prefix=", "-exact_artifact_path="})
      if (argument.rfind(prefix, 0) == 0) flag = prefix;
    if (flag.empty() && argument[0] == '-') continue;
    const std::string path = argument.substr(flag.size());
    const std::string absolute = fs::absolute(path).string();
    // An artifact prefix may end in '/' and name a folder; absolute() keeps it.
    argv[i] = strdup((flag + absolute).c_str());
  }
}

}  // namespace

void WriteInput(const char* path, const uint8_t* data, size_t size) {
  std::ofstream file(path, std::ios::binary | std::ios::trunc);
  file.write(reinterpret_cast<const char*>(data), std::streamsize(size));
  if (!file) Fail("cannot write the input file");
}

HWND StartGraphics() {
  static HWND window = nullptr;
  if (window) return window;
  // The drivers are chosen before the window and the device exist, replacing any value from the
  // caller's environment.
  setenv("SDL_VIDEODRIVER", "offscreen", 1);
  setenv("SDL_AUDIODRIVER", "dummy", 1);
  TestSeam::Reset();
  // A small back buffer keeps each frame cheap; the settings are read once.
  const std::string settings = "width = 64 height = 64 fullscreen = false";
  WriteInput("settings.ini", reinterpret_cast<const uint8_t*>(settings.data()), settings.size());
  window = CreateHiddenWindow();
  if (!window || !Graphics::Initialize(window)) Fail("no headless device");
  fs::remove("settings.ini");
  return window;
}

void LoadAndDrawScene(const char* materialPath, const char* meshPath, const char* spriteTexture) {
  // Static because the actor is given their plain addresses; the sprite needs neither.
  static Graphics::Camera camera{{0.0f, 4.0f, -10.0f}, 0.1f, 100.0f, 0.8f, nullptr, {}};
  static Graphics::DirectionalLight light{{0.0f, -1.0f, 0.0f}, {1.0f, 1.0f, 1.0f}, nullptr};
  if (materialPath) {
    SharedPointer<Engine::Actor> actor(new Engine::Actor(
        "fuzz", {0.0f, 0.0f, 0.0f}, {0.0f, 1.0f, 0.0f}, 30.0f, materialPath, meshPath, 0.0f));
    actor->camera = &camera;
    actor->light = &light;
    Graphics::AddToRenderList(actor);
  }
  SharedPointer<Graphics::Sprite> sprite(
      new Graphics::Sprite({-1.0f, -0.6f, 1.0f, 0.6f}, {0.0f, 1.0f, 0.0f, 1.0f}));
  sprite->texturePath = spriteTexture;
  Graphics::spriteList.push_back(sprite);
  Graphics::LoadAssets();
  Graphics::Render();
  ReleaseFrontToBack(Graphics::renderList);
  ReleaseFrontToBack(Graphics::spriteList);
}

void ForgetMessageBoxes() { TestSeam::ClearMessageBoxes(); }

}  // namespace Fuzz

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
  // This has to come first: once the working directory changes, a relative corpus path would
  // resolve inside the scratch directory.
  Fuzz::MakePathsAbsolute(*argc, *argv);
  Fuzz::EnterScratchDirectory();
  Fuzz::Prepare();
  return 0;
}
