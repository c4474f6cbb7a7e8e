// The shader assembler's command: one assembly source in, one program file out.
//
//   shaderassembler <source.asm> <output.shd>
//
// A fault in the source is reported as "<source>:<line>: error: <message>" with a failing exit
// status, so the build stops on it and no program file is written.
#include "Assembler.h"
#include "ProductWriter.h"

#include <fstream>
#include <iostream>
#include <sstream>

int main(int argc, char** argv) {
  if (argc != 3) {
    std::cerr << "usage: shaderassembler <source.asm> <output.shd>\n";
    return 2;
  }
  const std::string sourcePath = argv[1], outputPath = argv[2];
  std::ifstream file(sourcePath, std::ios::binary);
  if (!file) {
    std::cerr << sourcePath << ":1: error: cannot read the source\n";
    return 1;
  }
  std::ostringstream source;
  source << file.rdbuf();
  try {
    std::string error;
    if (!Content::WriteFileBytes(outputPath, ShaderAssembler::Assemble(source.str()), error)) {
      std::cerr << outputPath << ": error: " << error << "\n";
      return 1;
    }
  } catch (const ShaderAssembler::SourceError& fault) {
    std::cerr << sourcePath << ":" << fault.line << ": error: " << fault.what() << "\n";
    return 1;
  }
  return 0;
}
