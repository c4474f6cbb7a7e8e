// The game's level drawn with direct OpenGL ES 3 calls, as a careful engineer
// would draw it: each built file read once, each program pair linked once,
// buffers and textures uploaded once, uniforms sent only when they change, and
// no allocation in a frame. It reads the same built content as the game (the
// .shd program bodies, the mesh files, the DDS textures and the material files)
// and draws the same states in the same order into the same kind of back buffer,
// so that its frames and the game's can be compared pixel for pixel.
#pragma once

#include <GLES3/gl3.h>

#include <array>
#include <map>
#include <string>
#include <vector>

namespace Reference {

using Matrix = std::array<float, 16>;  // rows of a row-vector (p' = p x M) matrix

// A linked program pair and where its constants live.
struct Program {
  GLuint name = 0;
  bool handWritten = false;  // HandWrittenPrograms.h, else translated as the game's device does
  GLint worldToView = -1, viewToScreen = -1, modelToWorld = -1;  // vertex registers
  GLint colorModifier = -1, lightDirection = -1, ambient = -1, lightColor = -1;
  GLuint colorUnit = 0, normalUnit = 1;  // texture units: the samplers' stages
  // What each per-frame uniform last received, so that it is sent only on a change.
  Matrix sentWorldToView{}, sentViewToScreen{};
  std::array<float, 3> sentLightDirection{};
};

struct Mesh {
  GLuint vertexArray = 0, vertexBuffer = 0, indexBuffer = 0;
  GLsizei indexCount = 0;
};

struct Material {
  Program* program = nullptr;
  GLuint textures[2] = {0, 0};  // the second one shows while a tile's effect is on
  GLuint normalTexture = 0;
  std::array<float, 3> colorModifier{};
};

struct Actor {
  Material material;
  const Mesh* mesh = nullptr;
  float position[3];
  float angleDegrees;
  bool isTile;
  bool showsSecondTexture = false;
};

class Scene {
 public:
  // Loads the level from data/ in the working directory, its programs translated
  // from their bytecode or hand-written; false with the reason on standard error
  // when a file is missing or malformed.
  bool Load(int width, int height, bool handWritten);
  ~Scene();

  // One mouse-held frame: every tile switches its texture, as the game's tiles do.
  void SwitchTiles();
  void Draw();

 private:
  struct Texture {
    GLuint name;
    GLsizei width, height;
  };

  Program* LoadProgram(const std::string& vertexPath, const std::string& fragmentPath);
  bool LoadMaterial(const char* path, Material& material);
  // Also gives the size of the top level, for the sprite that fits itself to it.
  GLuint LoadTexture(const std::string& path, GLsizei* width = nullptr, GLsizei* height = nullptr);
  Texture UploadTexture(const std::string& path);
  const Mesh* LoadMesh(const std::string& path);
  bool LoadSprite(int width, int height);
  void SetFrameUniforms(Program& program);
  // Binding, remembered so that nothing already bound is bound again.
  void UseProgram(Program& program);
  void BindTexture(GLuint unit, GLuint texture);
  void BindVertexArray(GLuint vertexArray);

  int width_ = 0, height_ = 0;
  bool handWritten_ = false;
  Matrix worldToView_{}, viewToScreen_{};
  std::array<float, 3> lightDirection_{};
  std::map<std::string, Program> programs_;  // by "vertex|fragment" path
  std::map<std::string, Texture> textures_;  // by file
  std::map<std::string, Mesh> meshes_;       // by file
  std::vector<Actor> actors_;
  Program* spriteProgram_ = nullptr;
  GLuint spriteTexture_ = 0, spriteVertexArray_ = 0, spriteBuffer_ = 0;
  const Program* boundProgram_ = nullptr;
  GLuint boundVertexArray_ = 0, activeUnit_ = 0;
  std::array<GLuint, 16> boundTextures_{};
};

}  // namespace Reference
