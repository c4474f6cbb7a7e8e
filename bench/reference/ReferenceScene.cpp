#include "bench/reference/ReferenceScene.h"

#include "bench/reference/HandWrittenPrograms.h"

#include "Platform/D3DX/ConstantTableReader.h"
#include "Platform/Direct3D9/BytecodeToGlsl.h"

#include <lua.hpp>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>

namespace Reference {
namespace {

// The level as the game builds it: material, mesh, position and angle of each
// actor, in the order they are loaded and drawn; the player comes first.
struct LevelRow {
  const char* material;
  const char* mesh;
  float x, z, angleDegrees;
};

const char* const kPlane = "data/plane.mesh.bin";
const char* const kRed = "data/redBrick.material";
const char* const kGreen = "data/greenBrick.material";
const char* const kGrey = "data/greyBrick.material";

const LevelRow kLevel[] = {
    {"data/character.material", "data/character.mesh.bin", 0, 0, 180},
    {kRed, kPlane, -5, 0, 0},
    {kGreen, kPlane, 0, 5, 0},
    {kGrey, kPlane, 0, 0, 0},
    {kRed, kPlane, -5, 5, 0},
    {kGreen, kPlane, 0, 10, 0},
    {kGreen, kPlane, 5, 10, 0},
    {kRed, kPlane, 5, 5, 0},
    {kGrey, kPlane, 5, 0, 0},
    {kGreen, kPlane, -5, 10, 0},
    {kRed, kPlane, -5, 15, 0},
    {kRed, kPlane, 0, 15, 0},
    {kGreen, kPlane, 5, 15, 0},
    {kGreen, kPlane, -5, 20, 0},
    {kGreen, kPlane, 0, 20, 0},
    {kGreen, kPlane, 5, 20, 0},
    {kRed, kPlane, -5, 25, 0},
    {kGreen, kPlane, 0, 25, 0},
    {kRed, kPlane, 5, 25, 0},
    {kRed, kPlane, -5, 30, 0},
    {kGrey, kPlane, 0, 30, 0},
    {kRed, kPlane, 5, 30, 0},
};

// The camera follows the player (at the origin) from this offset; the light
// shines straight down, white, over a grey ambient light.
const float kCameraPosition[3] = {0, 2.5f, -10};
const float kFieldOfView = 1.0471976f, kNearPlane = 0.1f, kFarPlane = 100;
const float kLightDirection[3] = {0, -1, 0};
const float kLightColor[3] = {1, 1, 1};
const float kAmbientLight[3] = {0.2f, 0.2f, 0.2f};
const float kRadiansPerDegree = 0.017453292f;

// The logo in the top-left corner: its left and top edges, its texture.
const char* const kLogoPath = "data/logo.dds";
const float kLogoLeft = -1, kLogoTop = 1;

const int kMeshHeaderSize = 8, kMeshVertexSize = 60;

bool Fail(const std::string& what) {
  std::fprintf(stderr, "reference: %s\n", what.c_str());
  return false;
}

bool ReadFile(const std::string& path, std::vector<uint8_t>& bytes) {
  std::ifstream file(path, std::ios::binary);
  if (!file) return Fail("cannot read " + path);
  bytes.assign(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
  return true;
}

uint32_t Read32(const uint8_t* bytes) {
  uint32_t value;
  std::memcpy(&value, bytes, 4);
  return value;
}

// tan, sin and cos run in the C library, as they do for the game: for constant
// arguments the compiler would fold them with another rounding, one unit off in
// the last place, and that moves a few pixels.
float AtRunTime(float value) {
  volatile float kept = value;
  return kept;
}

Matrix Translation(const float position[3]) {
  return {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, position[0], position[1], position[2], 1};
}

// The same arithmetic as D3DX's left-handed perspective, so that the two
// programs put every vertex on the same pixel.
Matrix Perspective(float fieldOfView, float aspect, float zNear, float zFar) {
  const float yScale = 1.0f / std::tan(AtRunTime(fieldOfView) / 2.0f);
  const float xScale = yScale / aspect;
  const float depth = zFar / (zFar - zNear);
  return {xScale, 0, 0, 0, 0, yScale, 0, 0, 0, 0, depth, 1, 0, 0, -zNear * depth, 0};
}

// A turn about the vertical axis, then the move to `position`.
Matrix ModelToWorld(float angleDegrees, const float position[3]) {
  const float half = AtRunTime(angleDegrees) * kRadiansPerDegree / 2.0f;
  const float y = std::sin(half), w = std::cos(half);
  const float yy = y * y, wy = w * y;
  return {1 - 2 * yy, 0, -2 * wy,    0, 0,           1,           0,           0,
          2 * wy,     0, 1 - 2 * yy, 0, position[0], position[1], position[2], 1};
}

GLuint CompileStage(GLenum stage, const char* body, const std::string& path) {
  const GLuint shader = glCreateShader(stage);
  glShaderSource(shader, 1, &body, nullptr);
  glCompileShader(shader);
  GLint compiled = GL_FALSE;
  glGetShaderiv(shader, GL_COMPILE_STATUS, &compiled);
  if (compiled) return shader;
  char log[1024] = "";
  glGetShaderInfoLog(shader, sizeof log, nullptr, log);
  Fail(path + ": " + log);
  glDeleteShader(shader);
  return 0;
}

const D3DX::ConstantDescription* FindConstant(const D3DX::ConstantTableContents& table,
                                              const char* name) {
  for (const D3DX::ConstantDescription& constant : table.constants)
    if (constant.name == name) return &constant;
  return nullptr;
}

// The uniform that holds a constant (its first register, in a translated
// program); -1 when the program has none.
GLint ConstantLocation(const Program& program, const D3DX::ConstantTableContents& table,
                       const char* name) {
  const D3DX::ConstantDescription* constant = FindConstant(table, name);
  if (constant == nullptr) return -1;
  if (program.handWritten) return glGetUniformLocation(program.name, name);
  const char* file =
      table.isPixelProgram ? Direct3D9::kPixelRegisters : Direct3D9::kVertexRegisters;
  const std::string element =
      std::string(file) + "[" + std::to_string(constant->registerIndex) + "]";
  return glGetUniformLocation(program.name, element.c_str());
}

// Samplers read the texture unit of their stage.
GLuint BindSampler(const Program& program, const D3DX::ConstantTableContents& table,
                   const char* name) {
  const D3DX::ConstantDescription* constant = FindConstant(table, name);
  if (constant == nullptr) return 0;
  const std::string uniform = program.handWritten
                                  ? std::string(name)
                                  : "shd_sampler" + std::to_string(constant->registerIndex);
  glUniform1i(glGetUniformLocation(program.name, uniform.c_str()), GLint(constant->registerIndex));
  return constant->registerIndex;
}

// A program file: its constant table, and its bytecode translated as the layer
// translates it or the hand-written GLSL of the same program.
struct ProgramFile {
  D3DX::ConstantTableContents table;
  GLuint shader = 0;

  bool Load(const std::string& path, bool isPixel, bool handWritten) {
    std::vector<uint8_t> bytes;
    if (!ReadFile(path, bytes)) return false;
    Direct3D9::GlslProgram glsl;
    if (!Direct3D9::TranslateBytecode(bytes.data(), bytes.size(), glsl).empty() ||
        glsl.isPixel != isPixel ||
        D3DX::ReadConstantTable(bytes.data(), bytes.size(), table) != nullptr)
      return Fail(path + ": not a program of that kind");
    const char* text = handWritten ? HandWrittenGlsl(path) : glsl.text.c_str();
    if (text == nullptr) return Fail(path + ": no hand-written GLSL for it");
    shader = CompileStage(isPixel ? GL_FRAGMENT_SHADER : GL_VERTEX_SHADER, text, path);
    return shader != 0;
  }
};

// A translated program's constants are whole registers; hand-written ones are vec3s.
void SetVector(const Program& program, GLint location, const float value[3]) {
  if (location < 0) return;
  if (program.handWritten)
    glUniform3fv(location, 1, value);
  else
    glUniform4f(location, value[0], value[1], value[2], 0);
}

// The programs pack matrices by columns: a register, or a mat4's column, holds a
// column of the matrix.
void SetMatrix(const Program& program, GLint location, const Matrix& matrix) {
  Matrix columns;
  for (size_t row = 0; row < 4; ++row)
    for (size_t column = 0; column < 4; ++column)
      columns[column * 4 + row] = matrix[row * 4 + column];
  if (program.handWritten)
    glUniformMatrix4fv(location, 1, GL_FALSE, columns.data());
  else
    glUniform4fv(location, 4, columns.data());
}

// Sends a matrix only when it differs from what the uniform holds.
void SetMatrixIfChanged(const Program& program, GLint location, const Matrix& matrix,
                        Matrix& sent) {
  if (location < 0 || matrix == sent) return;
  SetMatrix(program, location, matrix);
  sent = matrix;
}

// Pops and returns the string at `key` of the table on top ("" when absent).
std::string TextField(lua_State* lua, const char* key) {
  lua_getfield(lua, -1, key);
  std::string text = lua_isstring(lua, -1) ? lua_tostring(lua, -1) : "";
  lua_pop(lua, 1);
  return text;
}

std::string TextEntry(lua_State* lua, int index) {
  lua_rawgeti(lua, -1, index);
  std::string text = lua_isstring(lua, -1) ? lua_tostring(lua, -1) : "";
  lua_pop(lua, 1);
  return text;
}

}  // namespace

bool Scene::Load(int width, int height, bool handWritten) {
  handWritten_ = handWritten;
  // The states of the game's frame that never change: clockwise front faces (GL's
  // counter-clockwise ones in the upside-down picture the translated programs draw),
  // back faces culled, depth test less-or-equal, sprites blended by alpha.
  glFrontFace(GL_CCW);
  glEnable(GL_CULL_FACE);
  glCullFace(GL_BACK);
  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LEQUAL);
  glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  glClearColor(0, 0, 0, 1);
  glClearDepthf(1);
  width_ = width;
  height_ = height;
  viewToScreen_ = Perspective(kFieldOfView, float(width) / float(height), kNearPlane, kFarPlane);
  const float eye[3] = {-kCameraPosition[0], -kCameraPosition[1], -kCameraPosition[2]};
  worldToView_ = Translation(eye);
  std::memcpy(lightDirection_.data(), kLightDirection, sizeof kLightDirection);

  std::map<std::string, Material> materials;
  for (const LevelRow& row : kLevel) {
    auto found = materials.find(row.material);
    if (found == materials.end()) {
      found = materials.emplace(row.material, Material{}).first;
      if (!LoadMaterial(row.material, found->second)) return false;
    }
    const bool isTile = &row != &kLevel[0];  // everyone but the player
    Actor actor{found->second, LoadMesh(row.mesh), {row.x, 0, row.z}, row.angleDegrees, isTile};
    if (actor.mesh == nullptr) return false;
    actors_.push_back(actor);
  }
  // The constants are shared by every actor: the colour modifier of the last
  // material loaded is the one drawn with (the game's registers are device state).
  for (auto& entry : programs_) {
    Program& program = entry.second;
    glUseProgram(program.name);
    SetVector(program, program.colorModifier, actors_.back().material.colorModifier.data());
    SetVector(program, program.ambient, kAmbientLight);
    SetVector(program, program.lightColor, kLightColor);
  }
  return LoadSprite(width, height);
}

Scene::~Scene() {
  for (auto& entry : programs_) glDeleteProgram(entry.second.name);
  for (auto& entry : textures_) glDeleteTextures(1, &entry.second.name);
  for (auto& entry : meshes_) {
    glDeleteVertexArrays(1, &entry.second.vertexArray);
    glDeleteBuffers(1, &entry.second.vertexBuffer);
    glDeleteBuffers(1, &entry.second.indexBuffer);
  }
  glDeleteVertexArrays(1, &spriteVertexArray_);
  glDeleteBuffers(1, &spriteBuffer_);
}

bool Scene::LoadMaterial(const char* path, Material& material) {
  lua_State* lua = luaL_newstate();
  if (luaL_dofile(lua, path) != LUA_OK || !lua_istable(lua, -1)) {
    lua_close(lua);
    return Fail(std::string(path) + ": not a material file");
  }
  lua_getfield(lua, -1, "texture");
  const std::string color = TextEntry(lua, 1), second = TextEntry(lua, 2);
  lua_pop(lua, 1);
  lua_getfield(lua, -1, "normal");
  const std::string normal = TextEntry(lua, 1);
  lua_pop(lua, 1);
  lua_getfield(lua, -1, "shaders");
  const std::string vertex = TextField(lua, "vertexShader"),
                    fragment = TextField(lua, "fragmentShader");
  lua_pop(lua, 1);
  lua_getfield(lua, -1, "constants");
  lua_getfield(lua, -1, "g_colorModifier");
  for (int i = 0; i < 3; ++i) {
    lua_rawgeti(lua, -1, i + 1);
    material.colorModifier[size_t(i)] = float(lua_tonumber(lua, -1));
    lua_pop(lua, 1);
  }
  lua_close(lua);
  material.textures[0] = LoadTexture(color);
  material.textures[1] = second.empty() ? material.textures[0] : LoadTexture(second);
  material.normalTexture = LoadTexture(normal);
  material.program = LoadProgram(vertex, fragment);
  return material.textures[0] && material.textures[1] && material.normalTexture && material.program;
}

Program* Scene::LoadProgram(const std::string& vertexPath, const std::string& fragmentPath) {
  const std::string key = vertexPath + "|" + fragmentPath;
  auto found = programs_.find(key);
  if (found != programs_.end()) return &found->second;
  ProgramFile vertex, fragment;
  if (!vertex.Load(vertexPath, false, handWritten_) ||
      !fragment.Load(fragmentPath, true, handWritten_))
    return nullptr;
  Program program;
  program.handWritten = handWritten_;
  program.name = glCreateProgram();
  glAttachShader(program.name, vertex.shader);
  glAttachShader(program.name, fragment.shader);
  glLinkProgram(program.name);
  glDeleteShader(vertex.shader);
  glDeleteShader(fragment.shader);
  GLint linked = GL_FALSE;
  glGetProgramiv(program.name, GL_LINK_STATUS, &linked);
  if (!linked) {
    glDeleteProgram(program.name);
    Fail(key + ": the pair does not link");
    return nullptr;
  }
  glUseProgram(program.name);
  // Direct3D's pixel centres, as the layer places them (Platform/Direct3D9/README.md).
  const GLint offset = glGetUniformLocation(
      program.name, handWritten_ ? kHandWrittenPixelCentreOffset : Direct3D9::kPixelCentreOffset);
  if (offset >= 0) glUniform2f(offset, 1.0f / float(width_), 1.0f / float(height_));
  program.worldToView = ConstantLocation(program, vertex.table, "g_transform_worldToView");
  program.viewToScreen = ConstantLocation(program, vertex.table, "g_transform_viewToScreen");
  program.modelToWorld = ConstantLocation(program, vertex.table, "g_transform_modelToWorld");
  program.colorModifier = ConstantLocation(program, fragment.table, "g_colorModifier");
  program.lightDirection =
      ConstantLocation(program, fragment.table, "g_light_directional_direction");
  program.ambient = ConstantLocation(program, fragment.table, "g_light_ambient");
  program.lightColor = ConstantLocation(program, fragment.table, "g_light_directional_color");
  program.colorUnit = BindSampler(program, fragment.table, "g_color_sampler");
  program.normalUnit = BindSampler(program, fragment.table, "g_normal_sampler");
  // Never a value a frame sends, so that the first frame sends every one.
  program.sentWorldToView.fill(NAN);
  program.sentViewToScreen.fill(NAN);
  program.sentLightDirection.fill(NAN);
  return &programs_.emplace(key, program).first->second;
}

// The builder's DDS files: DXT1 or DXT5 blocks with their mip chain. Uploaded
// as they are, as the game's device uploads them where GL samples S3TC (the
// same GL formats, so the same decoding), sampled trilinear and repeating, as
// the game's sampler states ask.
GLuint Scene::LoadTexture(const std::string& path, GLsizei* width, GLsizei* height) {
  auto found = textures_.find(path);
  if (found == textures_.end()) found = textures_.emplace(path, UploadTexture(path)).first;
  if (width) *width = found->second.width;
  if (height) *height = found->second.height;
  return found->second.name;
}

Scene::Texture Scene::UploadTexture(const std::string& path) {
  std::vector<uint8_t> bytes;
  if (!ReadFile(path, bytes)) return Texture{0, 0, 0};
  const size_t kHeaderEnd = 128;
  const bool isDds = bytes.size() >= kHeaderEnd && std::memcmp(bytes.data(), "DDS ", 4) == 0;
  const bool isDxt1 = isDds && std::memcmp(&bytes[84], "DXT1", 4) == 0;
  const bool isDxt5 = isDds && std::memcmp(&bytes[84], "DXT5", 4) == 0;
  if (!isDxt1 && !isDxt5) {
    Fail(path + ": not a DXT1 or DXT5 DDS file");
    return Texture{0, 0, 0};
  }
  const GLenum kCompressedRgbaDxt1 = 0x83F1, kCompressedRgbaDxt5 = 0x83F3;
  const GLenum format = isDxt1 ? kCompressedRgbaDxt1 : kCompressedRgbaDxt5;
  const size_t blockBytes = isDxt1 ? 8 : 16;
  const uint32_t height = Read32(&bytes[12]), width = Read32(&bytes[16]);
  const uint32_t levels = Read32(&bytes[28]) ? Read32(&bytes[28]) : 1;
  GLuint texture = 0;
  glGenTextures(1, &texture);
  glBindTexture(GL_TEXTURE_2D, texture);
  size_t offset = kHeaderEnd;
  for (uint32_t level = 0; level < levels; ++level) {
    const uint32_t w = std::max(width >> level, 1u), h = std::max(height >> level, 1u);
    const size_t size = size_t((w + 3) / 4) * ((h + 3) / 4) * blockBytes;
    if (offset + size > bytes.size()) {
      glDeleteTextures(1, &texture);
      Fail(path + ": shorter than its mip levels");
      return Texture{0, 0, 0};
    }
    glCompressedTexImage2D(GL_TEXTURE_2D, GLint(level), format, GLsizei(w), GLsizei(h), 0,
                           GLsizei(size), &bytes[offset]);
    offset += size;
  }
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, GLint(levels - 1));
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  return Texture{texture, GLsizei(width), GLsizei(height)};
}

// A mesh file: vertex count, index count, 60-byte vertices, 32-bit indices.
const Mesh* Scene::LoadMesh(const std::string& path) {
  auto found = meshes_.find(path);
  if (found != meshes_.end()) return &found->second;
  std::vector<uint8_t> bytes;
  if (!ReadFile(path, bytes)) return nullptr;
  const uint64_t vertices = bytes.size() >= 8 ? Read32(&bytes[0]) : 0;
  const uint64_t indices = bytes.size() >= 8 ? Read32(&bytes[4]) : 0;
  const uint64_t vertexBytes = vertices * kMeshVertexSize;
  if (indices == 0 || bytes.size() < kMeshHeaderSize + vertexBytes + indices * 4) {
    Fail(path + ": not a mesh file");
    return nullptr;
  }
  Mesh mesh;
  mesh.indexCount = GLsizei(indices);
  glGenVertexArrays(1, &mesh.vertexArray);
  glBindVertexArray(mesh.vertexArray);
  glGenBuffers(1, &mesh.vertexBuffer);
  glBindBuffer(GL_ARRAY_BUFFER, mesh.vertexBuffer);
  glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(vertexBytes), &bytes[kMeshHeaderSize], GL_STATIC_DRAW);
  glGenBuffers(1, &mesh.indexBuffer);
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, mesh.indexBuffer);
  glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(indices * 4),
               &bytes[kMeshHeaderSize + vertexBytes], GL_STATIC_DRAW);
  // Position, texture coordinates, normal, tangent and binormal, at the input registers
  // vertexShader.asm declares them in (v0..v4: input register n is location n); the
  // colour (bytes blue, green, red, alpha, at 12) is read by no program.
  struct Attribute {
    GLuint location;
    GLint size;
    GLenum type;
    GLboolean normalized;
    uintptr_t offset;
  };
  const Attribute attributes[] = {{0, 3, GL_FLOAT, GL_FALSE, 0},
                                  {1, 2, GL_FLOAT, GL_FALSE, 16},
                                  {2, 3, GL_FLOAT, GL_FALSE, 24},
                                  {3, 3, GL_FLOAT, GL_FALSE, 36},
                                  {4, 3, GL_FLOAT, GL_FALSE, 48}};
  for (const Attribute& a : attributes) {
    glEnableVertexAttribArray(a.location);
    glVertexAttribPointer(a.location, a.size, a.type, a.normalized, kMeshVertexSize,
                          reinterpret_cast<const void*>(a.offset));
  }
  glBindVertexArray(0);
  return &meshes_.emplace(path, mesh).first->second;
}

// The logo keeps its left and top edges; its right and bottom edges follow the
// texture's size in pixels of the window, as the game's sprite fits itself.
bool Scene::LoadSprite(int width, int height) {
  GLsizei textureWidth = 0, textureHeight = 0;
  spriteTexture_ = LoadTexture(kLogoPath, &textureWidth, &textureHeight);
  spriteProgram_ = LoadProgram("data/vertexShaderSprite.shd", "data/fragmentShaderSprite.shd");
  // The level draws no debug lines, but the game loads their programs: linked
  // here too, so that every program of either kind is known to build.
  const Program* debugLines =
      LoadProgram("data/vertexShaderDebugLines.shd", "data/fragmentShaderDebugLines.shd");
  if (spriteTexture_ == 0 || spriteProgram_ == nullptr || debugLines == nullptr) return false;
  const float windowWidth = float(width), windowHeight = float(height);
  const float aspect = windowHeight / windowWidth;
  const float right = ((1.0f * float(textureWidth)) / windowHeight + kLogoLeft / aspect) * aspect;
  const float bottom = kLogoTop - float(textureHeight) / windowHeight;
  // A strip whose two triangles both run clockwise on screen: x, y, u, v.
  const float corners[16] = {kLogoLeft, bottom, 0, 1, kLogoLeft, kLogoTop, 0, 0,
                             right,     bottom, 1, 1, right,     kLogoTop, 1, 0};
  glGenVertexArrays(1, &spriteVertexArray_);
  glBindVertexArray(spriteVertexArray_);
  glGenBuffers(1, &spriteBuffer_);
  glBindBuffer(GL_ARRAY_BUFFER, spriteBuffer_);
  glBufferData(GL_ARRAY_BUFFER, sizeof corners, corners, GL_STATIC_DRAW);
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 16, nullptr);
  glEnableVertexAttribArray(1);  // vertexShaderSprite.asm's v1
  glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, 16, reinterpret_cast<const void*>(8));
  glBindVertexArray(0);
  return true;
}

void Scene::SwitchTiles() {
  for (Actor& actor : actors_)
    if (actor.isTile) actor.showsSecondTexture = !actor.showsSecondTexture;
}

void Scene::SetFrameUniforms(Program& program) {
  SetMatrixIfChanged(program, program.worldToView, worldToView_, program.sentWorldToView);
  SetMatrixIfChanged(program, program.viewToScreen, viewToScreen_, program.sentViewToScreen);
  if (program.lightDirection >= 0 && program.sentLightDirection != lightDirection_) {
    SetVector(program, program.lightDirection, lightDirection_.data());
    program.sentLightDirection = lightDirection_;
  }
}

void Scene::BindTexture(GLuint unit, GLuint texture) {
  if (boundTextures_[unit] == texture) return;
  if (activeUnit_ != unit) glActiveTexture(GL_TEXTURE0 + unit);
  activeUnit_ = unit;
  glBindTexture(GL_TEXTURE_2D, texture);
  boundTextures_[unit] = texture;
}

void Scene::UseProgram(Program& program) {
  if (boundProgram_ != &program) glUseProgram(program.name);
  boundProgram_ = &program;
}

void Scene::BindVertexArray(GLuint vertexArray) {
  if (boundVertexArray_ != vertexArray) glBindVertexArray(vertexArray);
  boundVertexArray_ = vertexArray;
}

// The game's frame: clear, the actors in level order with depth test and
// writes, the sprite blended over them without depth, the states restored.
void Scene::Draw() {
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  for (const Actor& actor : actors_) {
    Program& program = *actor.material.program;
    UseProgram(program);
    SetFrameUniforms(program);
    BindTexture(program.colorUnit, actor.material.textures[actor.showsSecondTexture ? 1 : 0]);
    BindTexture(program.normalUnit, actor.material.normalTexture);
    const Matrix model = ModelToWorld(actor.angleDegrees, actor.position);
    SetMatrix(program, program.modelToWorld, model);
    BindVertexArray(actor.mesh->vertexArray);
    glDrawElements(GL_TRIANGLES, actor.mesh->indexCount, GL_UNSIGNED_INT, nullptr);
  }
  glEnable(GL_BLEND);
  glDepthMask(GL_FALSE);
  glDisable(GL_DEPTH_TEST);
  UseProgram(*spriteProgram_);
  BindTexture(spriteProgram_->colorUnit, spriteTexture_);
  BindVertexArray(spriteVertexArray_);
  glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
  glDisable(GL_BLEND);
  glDepthMask(GL_TRUE);
  glEnable(GL_DEPTH_TEST);
}

}  // namespace Reference
