#pragma once
// The common main of every content builder: build each named product and write it into the
// output folder given on the command line.

#include "ByteWriter.h"

#include <functional>
#include <string>
#include <vector>

namespace Content {

struct Product {
  std::string fileName;  // e.g. "plane.mesh.bin", written into the output folder
  std::function<Bytes()> build;
};

// Writes the whole file or reports why not; a half-written file is removed so that the build
// never takes it for a finished product.
bool WriteFileBytes(const std::string& path, const Bytes& bytes, std::string& error);

// Usage: <tool> <output folder>. Returns the process exit code: 0 when every product was
// written, 1 (with a message on standard error) otherwise.
int RunBuilder(int argc, char** argv, const std::vector<Product>& products);

}  // namespace Content
