// Writes the game's two meshes into the folder given on the command line.

#include "Mesh.h"
#include "ProductWriter.h"

int main(int argc, char** argv) {
  using namespace Content;
  return RunBuilder(argc, argv,
                    {{"plane.mesh.bin", [] { return SerializeMesh(BuildPlaneMesh()); }},
                     {"character.mesh.bin", [] { return SerializeMesh(BuildCharacterMesh()); }}});
}
