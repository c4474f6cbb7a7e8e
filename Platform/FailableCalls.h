// The calls the test seam can make fail: one row per call, its item and its function's
// name (buffer locks by kind), so that the layer asks the seam and tests choose a
// failure by the item, and a misspelt call does not build. Standard C++ only: the
// stand-in's Windows and Direct3D halves and D3DX (over the real API too, where
// nothing fails by the seam) share it.
#pragma once

#include <cstddef>

// X(item, name).
#define QUILLON_FAILABLE_CALLS(X)                             \
  /* Windows */                                               \
  X(CreateFileA, "CreateFileA")                               \
  X(GetFileSizeEx, "GetFileSizeEx")                           \
  X(ReadFile, "ReadFile")                                     \
  X(CloseHandle, "CloseHandle")                               \
  X(GetFileAttributesA, "GetFileAttributesA")                 \
  X(FormatMessageA, "FormatMessageA")                         \
  X(LocalFree, "LocalFree")                                   \
  X(RegisterClassExA, "RegisterClassExA")                     \
  X(UnregisterClassA, "UnregisterClassA")                     \
  X(CreateWindowExA, "CreateWindowExA")                       \
  X(GetWindowRect, "GetWindowRect")                           \
  X(GetClientRect, "GetClientRect")                           \
  X(MoveWindow, "MoveWindow")                                 \
  X(ShowWindow, "ShowWindow")                                 \
  X(DestroyWindow, "DestroyWindow")                           \
  X(PeekMessageA, "PeekMessageA")                             \
  X(TranslateMessage, "TranslateMessage")                     \
  X(DispatchMessageA, "DispatchMessageA")                     \
  X(GetAsyncKeyState, "GetAsyncKeyState")                     \
  X(MessageBoxA, "MessageBoxA")                               \
  X(LoadIconA, "LoadIconA")                                   \
  X(LoadCursorA, "LoadCursorA")                               \
  X(PlaySoundA, "PlaySoundA")                                 \
  X(QueryPerformanceFrequency, "QueryPerformanceFrequency")   \
  X(QueryPerformanceCounter, "QueryPerformanceCounter")       \
  /* Direct3D and D3DX */                                     \
  X(Direct3DCreate9, "Direct3DCreate9")                       \
  X(CreateDevice, "CreateDevice")                             \
  X(GetCreationParameters, "GetCreationParameters")           \
  X(CreateVertexDeclaration, "CreateVertexDeclaration")       \
  X(SetVertexDeclaration, "SetVertexDeclaration")             \
  X(CreateVertexBuffer, "CreateVertexBuffer")                 \
  X(CreateIndexBuffer, "CreateIndexBuffer")                   \
  X(VertexBufferLock, "VertexBuffer::Lock")                   \
  X(VertexBufferUnlock, "VertexBuffer::Unlock")               \
  X(IndexBufferLock, "IndexBuffer::Lock")                     \
  X(IndexBufferUnlock, "IndexBuffer::Unlock")                 \
  X(CreateVertexShader, "CreateVertexShader")                 \
  X(CreatePixelShader, "CreatePixelShader")                   \
  X(CreateTexture, "CreateTexture")                           \
  X(D3DXGetShaderConstantTable, "D3DXGetShaderConstantTable") \
  X(D3DXCreateTextureFromFileA, "D3DXCreateTextureFromFileA")

enum class FailableCall : unsigned char {
#define QUILLON_FAILABLE_ITEM(item, name) item,
  QUILLON_FAILABLE_CALLS(QUILLON_FAILABLE_ITEM)
#undef QUILLON_FAILABLE_ITEM
};

// The call's function name, as the call log writes it: for tests' messages.
constexpr const char* NameOf(FailableCall call) {
  constexpr const char* names[] = {
#define QUILLON_FAILABLE_NAME(item, name) name,
      QUILLON_FAILABLE_CALLS(QUILLON_FAILABLE_NAME)
#undef QUILLON_FAILABLE_NAME
  };
  return names[static_cast<size_t>(call)];
}
