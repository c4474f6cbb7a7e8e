// The level's scene grown to any number of actors, built and drawn through the
// game's own libraries as the level is: the player first, then tiles in rows of
// three along +z, each actor loading its own material and mesh from its file,
// the logo sprite on top; the frames run the world update and the renderer.
//
//   quillon_scaling ACTORS FRAMES [--unfiltered]
//
// Run in the game's folder (data/ and settings.ini). The tile under the player
// comes last, so that the world update's scan for touched tiles walks the whole
// list each frame: the update's cost at its most. One line on standard output:
//   actors: N, load_s: S, update_us: U, frame_ms: F, update_ns_per_actor: A,
//   frame_us_per_actor: B, gl_calls: C, gl_state_changes: D, peak_rss_mib: M
// with medians over the frames after the first tenth (at least 1 frame), and
// the GL calls of the last frame (--unfiltered: with the layer's state cache off).
#include "Engine/Scene.h"
#include "Engine/World.h"
#include "Game/Application.h"
#include "Game/MainWindow.h"
#include "Game/SceneObjects.h"
#include "Graphics/Device.h"
#include "Graphics/Render.h"
#include "Graphics/RenderList.h"
#include "Graphics/Sprite.h"
#include "Platform/GlStateFilter.h"
#include "Platform/WindowsStandIn/Input.h"

#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

double SecondsSince(Clock::time_point start) {
  return std::chrono::duration<double>(Clock::now() - start).count();
}

double Median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values[(values.size() - 1) / 2];
}

struct TileKind {
  const char* tag;
  const char* material;
};

const TileKind tileKinds[] = {{"slow", "data/redBrick.material"},
                              {"normal", "data/greyBrick.material"},
                              {"fast", "data/greenBrick.material"}};

void AddActor(const char* tag, D3DXVECTOR3 position, float angle, const char* material,
              const char* mesh, float speed, Engine::ActorController* controller) {
  SharedPointer<Engine::Actor> actor(
      new Engine::Actor(tag, position, D3DXVECTOR3(0, 1, 0), angle, material, mesh, speed));
  actor->controller = controller;
  actor->light = sceneLight;
  actor->camera = sceneCamera;
  actorList.push_back(actor);
  Graphics::AddToRenderList(actor);
}

// Slot s of the floor lies at x = 5 (s % 3 - 1), z = 5 (s / 3); slot 1 is the
// origin, under the player.
void AddTile(int slot) {
  const TileKind& kind = tileKinds[slot % 3];
  const D3DXVECTOR3 position(5.0f * (slot % 3 - 1), 0.0f, 5.0f * (slot / 3));
  AddActor(kind.tag, position, 0.0f, kind.material, "data/plane.mesh.bin", 1.0f,
           staticObjectController);
}

// The level's camera, light and logo, and `actors` actors.
void BuildScene(int actors) {
  sceneCamera->position = D3DXVECTOR3(0.0f, 0.0f, -10.0f);
  sceneCamera->nearPlane = 0.1f;
  sceneCamera->farPlane = 100.0f;
  sceneCamera->fieldOfView = 1.0471976f;
  sceneLight->direction = D3DXVECTOR3(0.0f, -1.0f, 0.0f);
  sceneLight->color = D3DXVECTOR3(1.0f, 1.0f, 1.0f);
  sceneLight->controller = myLightController;
  sceneCamera->controller = myCameraController;
  Graphics::SetDebugLines(gameDebugLines);

  AddActor("player", D3DXVECTOR3(0, 0, 0), 180.0f, "data/character.material",
           "data/character.mesh.bin", 2.5f, playerController);
  for (int slot = 0, tiles = 0; tiles < actors - 2; ++slot) {
    if (slot == 1) continue;
    AddTile(slot);
    ++tiles;
  }
  if (actors > 1) AddTile(1);
  SharedPointer<Graphics::Sprite> logo(
      new Graphics::Sprite({-1.0f, -0.6f, 1.0f, 0.6f}, {0.0f, 1.0f, 0.0f, 1.0f}));
  Graphics::spriteList.push_back(logo);
}

int Usage() {
  std::fprintf(stderr, "usage: quillon_scaling ACTORS FRAMES [--unfiltered]\n");
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3 || argc > 4 || (argc == 4 && std::strcmp(argv[3], "--unfiltered") != 0))
    return Usage();
  const int actors = std::atoi(argv[1]), frames = std::atoi(argv[2]);
  if (actors < 1 || frames < 1) return Usage();
  if (argc == 4) Platform::SetGlStateFilteringForNewDevices(false);
  if (!Platform::ChooseInput()) return 2;

  static char moduleIdentity;
  HINSTANCE instance = reinterpret_cast<HINSTANCE>(&moduleIdentity);
  const Clock::time_point start = Clock::now();
  if (!RegisterMainWindowClass(instance)) return 1;
  mainWindow = CreateMainWindow(instance, SW_SHOWDEFAULT);
  if (!mainWindow || !Graphics::Initialize(mainWindow)) return 1;
  BuildScene(actors);
  Graphics::LoadAssets();
  const double loadSeconds = SecondsSince(start);

  std::vector<double> updateSeconds, frameSeconds;
  bool levelEnded = false;
  MSG message = {};
  for (int frame = 0; frame < frames && message.message != WM_QUIT; ++frame) {
    const Clock::time_point frameStart = Clock::now();
    UpdateWorld(levelEnded);
    updateSeconds.push_back(SecondsSince(frameStart));
    Graphics::Render();
    if (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE) == 1) {
      TranslateMessage(&message);
      DispatchMessageA(&message);
    }
    frameSeconds.push_back(SecondsSince(frameStart));
  }
  const Platform::GlCounts counts = Platform::LastFrameGlCounts(Graphics::device);

  // The first frames draw with programs the driver is still compiling.
  const size_t warmUp = std::max<size_t>(1, updateSeconds.size() / 10);
  if (updateSeconds.size() <= warmUp) return Usage();
  updateSeconds.erase(updateSeconds.begin(), updateSeconds.begin() + warmUp);
  frameSeconds.erase(frameSeconds.begin(), frameSeconds.begin() + warmUp);
  const double update = Median(updateSeconds), frame = Median(frameSeconds);
  rusage usage = {};
  getrusage(RUSAGE_SELF, &usage);
  std::printf(
      "actors: %d, load_s: %.3f, update_us: %.1f, frame_ms: %.3f, update_ns_per_actor: %.1f, "
      "frame_us_per_actor: %.2f, gl_calls: %u, gl_state_changes: %u, peak_rss_mib: %.1f\n",
      actors, loadSeconds, update * 1e6, frame * 1e3, update * 1e9 / actors, frame * 1e6 / actors,
      counts.calls, counts.stateChanges, usage.ru_maxrss / 1024.0);
  return ShutDownApplication(instance);
}
