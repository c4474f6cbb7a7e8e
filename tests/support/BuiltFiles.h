#pragma once
// Reading what the build wrote into the game's data folder.

#include "ByteWriter.h"

#include <fstream>
#include <iterator>
#include <string>

inline Content::Bytes ReadBuiltFile(const std::string& name) {
  std::ifstream file(std::string(GAME_DIR) + "/data/" + name, std::ios::binary);
  return Content::Bytes(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}
