// Writes the game's textures into the folder given on the command line.

#include "Textures.h"

int main(int argc, char** argv) {
  return Content::RunBuilder(argc, argv, Content::TextureProducts());
}
