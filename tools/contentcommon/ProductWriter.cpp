/*
 * RunBuilder checks the arguments and the folder, then builds and writes the products one at a
 * time in list order. It stops at the first failure, and files finished before that stay in the
 * folder.
 */
#include "ProductWriter.h"

#include <sys/stat.h>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <iostream>

namespace Content {

bool WriteFileBytes(const std::string& path, const Bytes& bytes, std::string& error) {
  std::FILE* file = std::fopen(path.c_str(), "wb");
  if (!file) {
    error = "cannot open " + path + " for writing: " + std::strerror(errno);
    return false;
  }
  const bool written = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
  // Buffered bytes may reach the disk only on closing, so a full disk can show up here. The file
  // is closed even after a short write, before it is removed.
  const bool closed = std::fclose(file) == 0;
  if (written && closed) return true;
  error = "cannot write " + path + ": " + std::strerror(errno);
  std::remove(path.c_str());
  return false;
}

static bool IsDirectory(const std::string& path) {
  struct stat status {};
  return stat(path.c_str(), &status) == 0 && S_ISDIR(status.st_mode);
}

int RunBuilder(int argc, char** argv, const std::vector<Product>& products) {
  const char* tool = argc > 0 ? argv[0] : "builder";
  if (argc != 2) {
    std::cerr << "usage: " << tool << " <output folder>\n";
    return 1;
  }
  const std::string folder = argv[1];
  if (!IsDirectory(folder)) {
    std::cerr << tool << ": the output folder " << folder << " does not exist\n";
    return 1;
  }
  for (const Product& product : products) {
    std::string error;
    if (!WriteFileBytes(folder + "/" + product.fileName, product.build(), error)) {
      std::cerr << tool << ": " << error << "\n";
      return 1;
    }
  }
  return 0;
}

}  // namespace Content
