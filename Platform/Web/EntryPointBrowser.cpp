// The process entry in a web page: the page's query becomes the automation's
// environment and lines of settings.ini, the game's icon becomes the page's
// icon, then main() hands over to the game's WinMain as on the desktop.
// Linked into the browser build's executable only.
#include "Platform/Web/PageQuery.h"
#include "Platform/WindowsStandIn/Core.h"
#include "Platform/WindowsStandIn/Icons.h"
#include "Platform/WindowsStandIn/Input.h"

#include <emscripten.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

// As natively: SDL goes away after every static destructor of the game.
__attribute__((constructor(101))) void ShutDownSdlLast() {
  std::atexit([] { Platform::ShutDownSdl(); });
}

char moduleIdentity;

constexpr int kBadStartValue = 2;       // the exit code of a bad automation value
constexpr int kGameIconResource = 107;  // the main window's class icon

// clang-format off
EM_JS(char*, PageQueryText, (), {
  const text = typeof location === "object" ? location.search : "";
  const size = lengthBytesUTF8(text) + 1;
  const copy = _malloc(size);
  stringToUTF8(text, copy, size);
  return copy;
});

// The picture becomes a PNG data URL on the page's <link rel="icon">.
EM_JS(void, ShowPageIcon, (const unsigned char* rgba, int width, int height), {
  if (typeof document !== "object") return;
  const canvas = document.createElement("canvas");
  canvas.width = width;
  canvas.height = height;
  const context = canvas.getContext("2d");
  const pixels = context.createImageData(width, height);
  pixels.data.set(HEAPU8.subarray(rgba, rgba + width * height * 4));
  context.putImageData(pixels, 0, 0);
  let link = document.querySelector("link[rel~='icon']");
  if (!link) {
    link = document.createElement("link");
    link.rel = "icon";
    document.head.appendChild(link);
  }
  link.href = canvas.toDataURL("image/png");
});
// How the frame loop ended, for the page's words: on a quit message (its exit
// code tells the player's quitting, 1, from the window's closing, 0) or on the
// level's end. A run that never gets here ended in start-up, through exit().
EM_JS(void, ReportLoopEnd, (int onQuitMessage), {
  Module.quillonLoopEnd = onQuitMessage ? "quit message" : "level ended";
});
// clang-format on

std::string ReadPageQuery() {
  char* text = PageQueryText();
  std::string query = text ? text : "";
  std::free(text);
  return query;
}

bool AppendToSettings(const std::string& lines) {
  if (lines.empty()) return true;
  std::FILE* file = std::fopen("settings.ini", "a");
  if (file == nullptr) return false;
  const bool written = std::fputs("\n-- from the page's address\n", file) >= 0 &&
                       std::fputs(lines.c_str(), file) >= 0;
  return std::fclose(file) == 0 && written;
}

// False after writing the reason to standard error (the browser's console).
bool ApplyPageQuery() {
  const PageQuery::Parameters parameters = PageQuery::Parse(ReadPageQuery());
  for (const auto& [name, value] : PageQuery::AutomationVariables(parameters))
    setenv(name.c_str(), value.c_str(), 1);
  std::string lines, error;
  if (!PageQuery::SettingsLines(parameters, lines, error)) {
    std::fprintf(stderr, "settings: %s\n", error.c_str());
    return false;
  }
  if (!AppendToSettings(lines)) {
    std::fprintf(stderr, "settings: could not write settings.ini\n");
    return false;
  }
  return true;
}

void ShowGameIconOnPage(HINSTANCE instance) {
  const Platform::IconImage* image =
      Platform::LargestImageOf(LoadIconA(instance, MAKEINTRESOURCEA(kGameIconResource)));
  if (image == nullptr) return;
  const std::vector<uint8_t> rgba = Platform::IconImageRgba(*image);
  ShowPageIcon(rgba.data(), image->width, image->height);
}

}  // namespace

// The frame loop yields to the browser at every Present, so main's own return
// value would be lost: the code leaves through exit(), which hands it to the
// page (Module.onExit), after the word of how the loop ended.
int main() {
  setenv("SDL_VIDEODRIVER", "emscripten", 0);
  // The swap waits for the page's animation frame itself (FrameSwapBrowser.cpp).
  setenv("SDL_EMSCRIPTEN_ASYNCIFY", "0", 1);
  if (!ApplyPageQuery() || !Platform::ChooseInput()) std::exit(kBadStartValue);
  HINSTANCE instance = reinterpret_cast<HINSTANCE>(&moduleIdentity);
  ShowGameIconOnPage(instance);
  char commandLine[] = "";
  const int exitCode = WinMain(instance, nullptr, commandLine, SW_SHOWDEFAULT);
  ReportLoopEnd(Platform::QuitMessageWasTaken());
  std::exit(exitCode);
}
