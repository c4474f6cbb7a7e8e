// What the fuzzers share. Every loader of the game reads its input from a file
// named by a path relative to the working directory, so each fuzzer works in a
// scratch directory of its own and writes every input there as a file.
#pragma once

#include "Platform/Windows.h"

#include <cstddef>
#include <cstdint>

namespace Fuzz {

// Before the first input (libFuzzer's initialisation hook, defined here for
// every fuzzer): the paths among the arguments are made absolute, and a fresh
// scratch directory becomes the working directory, removed again at exit. Its
// "data" holds links to the game's built data, except that each texture is the
// small copy from the texture seeds, so that a material or a mesh costs little
// more than its own file.

// Defined by each fuzzer: what it needs once, made before the first input so
// that libFuzzer's time limit for an input does not count it.
void Prepare();

// Writes the input bytes as the file `path` of the scratch directory.
void WriteInput(const char* path, const uint8_t* data, size_t size);

// Once per process: the graphics module started on a hidden 64 x 64 window
// with SDL's offscreen driver and a headless EGL context, in the scratch
// directory. Message boxes are recorded by the test seam, never shown.
HWND StartGraphics();

// Loads one actor with this material and mesh (none for a null material), one
// logo sprite showing the texture `spriteTexture`, draws a frame with them
// through the game's own renderer and releases them again.
void LoadAndDrawScene(const char* materialPath, const char* meshPath,
                      const char* spriteTexture = "data/logo.dds");

// Forgets the message boxes the input caused; they would pile up otherwise.
void ForgetMessageBoxes();

}  // namespace Fuzz
