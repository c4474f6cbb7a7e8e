// Programs handed to the device as the game hands them over: written to a file and read back
// with ReadFile into a block of their own (the stand-in bounds a program by the bytes ReadFile
// put there). For the programs built twice, against the stand-in and against the real API.
#pragma once

#include "Platform/Windows.h"
#include "tests/support/ShaderTokens.h"

#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <vector>

namespace ProgramFile {

inline void SaveFile(const char* path, const std::vector<uint8_t>& bytes) {
  std::ofstream(path, std::ios::binary)
      .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

// The bytes in a malloc'ed block, as ReadFile put them there; the caller frees it.
inline DWORD* Read(const std::vector<uint8_t>& bytes) {
  const char* const path = "program.shd";
  SaveFile(path, bytes);
  HANDLE file = CreateFileA(path, FILE_GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                            FILE_ATTRIBUTE_NORMAL, nullptr);
  void* block = std::malloc(bytes.size());
  DWORD read = 0;
  if (file != INVALID_HANDLE_VALUE) {
    ReadFile(file, block, DWORD(bytes.size()), &read, nullptr);
    CloseHandle(file);
  }
  return static_cast<DWORD*>(block);
}

inline DWORD* Read(const ShaderTokens::Code& code) { return Read(code.Bytes()); }

}  // namespace ProgramFile
