// The reference program: the game's frame drawn with direct OpenGL ES 3 calls
// (ReferenceScene.h), in a window of the game's size, with the game's back
// buffer (an offscreen RGBA8 framebuffer with 16-bit depth) and the game's wait
// at present (glFinish when headless, else a copy to the window and a swap).
//
//   quillon_reference [--hand-written | --clear-only | --gl-info]
//
// Run in the game's folder: it reads data/ and settings.ini (width, height) from
// the working directory, and the automation variables the game reads:
// QUILLON_MAX_FRAMES, QUILLON_CAPTURE, QUILLON_STATS, and QUILLON_SCRIPT with its
// mouse and close steps (a held left button switches the tiles, as in the game;
// steps that move the player or the light depend on the frame timer and are
// refused). --hand-written draws with the hand-written GLSL of the game's programs
// (HandWrittenPrograms.h) in place of their translated bytecode; --clear-only
// draws frames that only clear and present; --gl-info prints the GL renderer and
// version and ends.
#include "bench/reference/ReferenceScene.h"

#include "Platform/Harness/Automation.h"
#include "Platform/Harness/AutomationImage.h"
#include "Platform/Harness/FrameStatistics.h"

#include <SDL.h>
#include <lua.hpp>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>

namespace {

struct Options {
  bool handWritten = false;
  bool clearOnly = false;
  bool glInfo = false;
  int width = 640, height = 480;
  std::vector<Automation::ScriptEvent> script;
  std::vector<Automation::Capture> captures;
  int maxFrames = 0;
  int statisticsWarmUp = 0;  // 0: no statistics
};

int Refuse(const char* what, const std::string& why) {
  std::fprintf(stderr, "reference: %s: %s\n", what, why.c_str());
  return 2;
}

// settings.ini as the game reads it: a Lua chunk setting width and height (0
// means 1920 or 1080); without the file, 640 x 480.
void ReadSettings(Options& options) {
  lua_State* lua = luaL_newstate();
  if (luaL_dofile(lua, "settings.ini") == LUA_OK) {
    lua_getglobal(lua, "width");
    if (lua_isnumber(lua, -1))
      options.width = lua_tointeger(lua, -1) ? int(lua_tointeger(lua, -1)) : 1920;
    lua_getglobal(lua, "height");
    if (lua_isnumber(lua, -1))
      options.height = lua_tointeger(lua, -1) ? int(lua_tointeger(lua, -1)) : 1080;
  }
  lua_close(lua);
}

const char* Variable(const char* name) {
  const char* value = std::getenv(name);
  return value && *value ? value : nullptr;
}

int ReadOptions(int argc, char** argv, Options& options) {
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--hand-written") == 0)
      options.handWritten = true;
    else if (std::strcmp(argv[i], "--clear-only") == 0)
      options.clearOnly = true;
    else if (std::strcmp(argv[i], "--gl-info") == 0)
      options.glInfo = true;
    else
      return Refuse(argv[i], "unknown option (--hand-written, --clear-only, --gl-info)");
  }
  ReadSettings(options);
  std::string error;
  if (const char* text = Variable("QUILLON_SCRIPT")) {
    if (!Automation::ParseScript(text, options.script, error))
      return Refuse("QUILLON_SCRIPT", error);
    for (const Automation::ScriptEvent& event : options.script)
      if (event.action != Automation::Action::MouseDown &&
          event.action != Automation::Action::MouseUp && event.action != Automation::Action::Close)
        return Refuse("QUILLON_SCRIPT", "only mouse and close steps can be replayed here");
  }
  if (const char* text = Variable("QUILLON_CAPTURE"))
    if (!Automation::ParseCaptures(text, options.captures, error))
      return Refuse("QUILLON_CAPTURE", error);
  if (const char* text = Variable("QUILLON_MAX_FRAMES"))
    if (!Automation::ParseFrameCount(text, options.maxFrames, error))
      return Refuse("QUILLON_MAX_FRAMES", error);
  if (const char* text = Variable("QUILLON_STATS"))
    if (!Automation::ParseFrameCount(text, options.statisticsWarmUp, error))
      return Refuse("QUILLON_STATS", error);
  return 0;
}

// The window, its GL context and the back buffer drawn into.
class Window {
 public:
  bool Open(int width, int height) {
    const bool hasDisplay = Variable("DISPLAY") || Variable("WAYLAND_DISPLAY");
    if (!Variable("SDL_VIDEODRIVER") && !hasDisplay) SDL_SetHint(SDL_HINT_VIDEODRIVER, "offscreen");
    if (SDL_Init(SDL_INIT_VIDEO) != 0) return Fail("no video driver works");
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    window_ = SDL_CreateWindow("reference", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width,
                               height, SDL_WINDOW_OPENGL);
    if (window_ == nullptr) return Fail("no window");
    context_ = SDL_GL_CreateContext(window_);
    if (context_ == nullptr) return Fail("no OpenGL ES 3 context");
    headless_ = std::strcmp(SDL_GetCurrentVideoDriver(), "offscreen") == 0;
    SDL_GL_SetSwapInterval(1);  // the game presents with the default interval
    width_ = width;
    height_ = height;
    return CreateBackBuffer();
  }

  ~Window() {
    if (context_) {
      glDeleteFramebuffers(1, &framebuffer_);
      glDeleteRenderbuffers(2, renderbuffers_);
      SDL_GL_DeleteContext(context_);
    }
    if (window_) SDL_DestroyWindow(window_);
    SDL_Quit();
  }

  // Without a display nothing can see the window: wait for the frame instead,
  // or llvmpipe queues frames without bound.
  void Present() {
    if (headless_) {
      glFinish();
      return;
    }
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
    // The picture lies upside down in the back buffer, as the layer's does.
    glBlitFramebuffer(0, 0, width_, height_, 0, height_, width_, 0, GL_COLOR_BUFFER_BIT,
                      GL_NEAREST);
    SDL_GL_SwapWindow(window_);
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer_);
  }

  // The back buffer, rows top first, opaque (X8R8G8B8).
  Automation::Image Read() const {
    Automation::Image image{width_, height_, std::vector<uint8_t>(size_t(width_) * height_ * 4)};
    glPixelStorei(GL_PACK_ALIGNMENT, 1);  // GL's first row is the picture's top one
    glReadPixels(0, 0, width_, height_, GL_RGBA, GL_UNSIGNED_BYTE, image.rgba.data());
    for (size_t i = 3; i < image.rgba.size(); i += 4) image.rgba[i] = 0xFF;
    return image;
  }

 private:
  bool Fail(const char* what) {
    std::fprintf(stderr, "reference: %s: %s\n", what, SDL_GetError());
    return false;
  }

  bool CreateBackBuffer() {
    glGenFramebuffers(1, &framebuffer_);
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer_);
    glGenRenderbuffers(2, renderbuffers_);
    glBindRenderbuffer(GL_RENDERBUFFER, renderbuffers_[0]);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, width_, height_);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER,
                              renderbuffers_[0]);
    glBindRenderbuffer(GL_RENDERBUFFER, renderbuffers_[1]);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT16, width_, height_);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER,
                              renderbuffers_[1]);
    glViewport(0, 0, width_, height_);
    if (glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE) return true;
    std::fprintf(stderr, "reference: the back buffer is incomplete\n");
    return false;
  }

  SDL_Window* window_ = nullptr;
  SDL_GLContext context_ = nullptr;
  bool headless_ = false;
  int width_ = 0, height_ = 0;
  GLuint framebuffer_ = 0, renderbuffers_[2] = {0, 0};
};

// The frame loop, with the automation's steps of frame N applied before frame
// N is drawn, and its captures taken after it is presented.
class Run {
 public:
  Run(const Options& options, Window& window, Reference::Scene* scene)
      : options_(options), window_(window), scene_(scene) {
    if (options.statisticsWarmUp > 0)
      statistics_ = std::make_unique<Automation::FrameStatistics>(options.statisticsWarmUp);
  }

  void Frames() {
    ApplyStepsThrough(1);
    for (int frame = 1; !closed_; ++frame) {
      ReadWindowEvents();
      if (mouseHeld_ && scene_) scene_->SwitchTiles();
      if (scene_)
        scene_->Draw();
      else
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
      window_.Present();
      if (statistics_) statistics_->OnFramePresented();
      SaveCaptures(frame);
      if (options_.maxFrames > 0 && frame >= options_.maxFrames) break;
      ApplyStepsThrough(frame + 1);
    }
    if (statistics_) std::fprintf(stderr, "%s\n", statistics_->Summary().c_str());
  }

 private:
  void ApplyStepsThrough(int frame) {
    for (; nextStep_ < options_.script.size() && options_.script[nextStep_].frame <= frame;
         ++nextStep_) {
      const Automation::Action action = options_.script[nextStep_].action;
      if (action == Automation::Action::Close) closed_ = true;
      mouseHeld_ = action == Automation::Action::MouseDown ||
                   (mouseHeld_ && action != Automation::Action::MouseUp);
    }
  }

  void ReadWindowEvents() {
    SDL_Event event;
    while (SDL_PollEvent(&event))
      if (event.type == SDL_QUIT) closed_ = true;
  }

  void SaveCaptures(int frame) const {
    for (const Automation::Capture& capture : options_.captures)
      if (capture.frame == frame && !Automation::SavePng(window_.Read(), capture.path.c_str()))
        std::fprintf(stderr, "reference: could not write %s\n", capture.path.c_str());
  }

  const Options& options_;
  Window& window_;
  Reference::Scene* scene_;
  std::unique_ptr<Automation::FrameStatistics> statistics_;
  size_t nextStep_ = 0;
  bool mouseHeld_ = false;
  bool closed_ = false;
};

}  // namespace

int main(int argc, char** argv) {
  Options options;
  if (const int refused = ReadOptions(argc, argv, options)) return refused;
  Window window;
  if (!window.Open(options.width, options.height)) return 1;
  if (options.glInfo) {
    std::printf("%s, %s\n", glGetString(GL_RENDERER), glGetString(GL_VERSION));
    return 0;
  }
  Reference::Scene scene;
  if (!options.clearOnly && !scene.Load(options.width, options.height, options.handWritten))
    return 1;
  Run(options, window, options.clearOnly ? nullptr : &scene).Frames();
  return 0;
}
