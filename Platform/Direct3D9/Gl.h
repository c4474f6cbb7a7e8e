// The one place that includes OpenGL ES for the Direct3D stand-in, plus the GL
// state cache that filters redundant calls and the debug-only error check.
#pragma once

#include <GLES3/gl3.h>

#include <array>
#include <cstdint>

namespace Direct3D9 {

// Debug builds check for GL errors after each device operation; release builds
// compile the check away.
#ifdef NDEBUG
inline void CheckGlErrors(const char*) {}
#else
void CheckGlErrors(const char* where);
#endif

constexpr int kMaxAttributes = 16;
constexpr int kTextureUnits = 16;

struct AttributePointer {
  GLuint buffer = 0;
  GLint size = 0;
  GLenum type = 0;
  GLboolean normalized = GL_FALSE;
  GLsizei stride = 0;
  uintptr_t offset = 0;
  bool operator==(const AttributePointer& o) const {
    return buffer == o.buffer && size == o.size && type == o.type && normalized == o.normalized &&
           stride == o.stride && offset == o.offset;
  }
};

// What the context is known to hold. Every setter sends GL only what differs
// from the cached value, unless filtering is switched off (to prove the cache
// right: a frame must look the same either way).
class GlStateCache {
 public:
  static void SetFilteringEnabled(bool enabled);
  static bool IsFilteringEnabled();

  void UseProgram(GLuint program);
  void BindArrayBuffer(GLuint buffer);
  void BindElementBuffer(GLuint buffer);
  void BindTexture(int unit, GLuint texture);
  void Enable(GLenum capability, bool on);  // GL_DEPTH_TEST, GL_BLEND, GL_CULL_FACE
  void DepthMask(bool on);
  void DepthFunc(GLenum function);
  void BlendFunc(GLenum source, GLenum destination);
  void CullFace(GLenum face);
  void EnableAttributes(uint32_t mask);
  void AttributePointerAt(int location, const AttributePointer& pointer);

  // After glDelete*: the name may come back for a new object.
  void ForgetBuffer(GLuint buffer);
  void ForgetTexture(GLuint texture);

 private:
  void ActiveTexture(int unit);

  GLuint program_ = 0;
  GLuint arrayBuffer_ = 0;
  GLuint elementBuffer_ = 0;
  int activeUnit_ = 0;
  std::array<GLuint, kTextureUnits> textures_{};
  bool depthTest_ = false, blend_ = false, cullFace_ = false;
  bool depthMask_ = true;
  GLenum depthFunc_ = GL_LESS;
  GLenum blendSource_ = GL_ONE, blendDestination_ = GL_ZERO;
  GLenum cullFaceMode_ = GL_BACK;
  uint32_t enabledAttributes_ = 0;
  std::array<AttributePointer, kMaxAttributes> pointers_{};
};

}  // namespace Direct3D9
