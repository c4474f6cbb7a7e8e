// The loaders' failure box: an error icon and an OK button, owned by the
// window the asset was loaded for; its answer is not used.
#pragma once

#include "Platform/Windows.h"

#include <string>

namespace Graphics {

inline void ShowErrorBox(HWND window, const std::string& text, const char* caption) {
  MessageBoxA(window, text.c_str(), caption, MB_OK | MB_ICONERROR);
}

}  // namespace Graphics
