// Shader program files through shader creation and the constant table: the
// input is a material's vertex program in one actor and its fragment program in
// another (the device refuses the wrong kind), each drawn as the game draws it.
#include "fuzz/FuzzSupport.h"

#include <string>

namespace {

void WriteText(const char* path, const std::string& text) {
  Fuzz::WriteInput(path, reinterpret_cast<const uint8_t*>(text.data()), text.size());
}

// A brick material whose program of one kind is the input.
void WriteMaterials() {
  const std::string textures =
      "texture = { 'data/greyBrick.dds', 'data/greyBrickActive.dds' },"
      "normal = { 'data/brickNormal.dds' },"
      "constants = { g_colorModifier = { 1.0, 0.5, 0.5 } },";
  WriteText("inputAsVertex.material", "return {" + textures +
                                          "shaders = { vertexShader = 'input.shd', "
                                          "fragmentShader = 'data/fragmentShader.shd' } }");
  WriteText("inputAsFragment.material", "return {" + textures +
                                            "shaders = { vertexShader = 'data/vertexShader.shd', "
                                            "fragmentShader = 'input.shd' } }");
}

}  // namespace

void Fuzz::Prepare() {
  StartGraphics();
  WriteMaterials();
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  Fuzz::WriteInput("input.shd", data, size);
  Fuzz::LoadAndDrawScene("inputAsVertex.material", "data/plane.mesh.bin");
  Fuzz::LoadAndDrawScene("inputAsFragment.material", "data/plane.mesh.bin");
  Fuzz::ForgetMessageBoxes();
  return 0;
}
