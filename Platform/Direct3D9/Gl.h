// The one place that includes OpenGL ES for the Direct3D stand-in, plus the GL
// state cache that filters redundant calls and counts what reaches GL, and the
// error check of the QUILLON_GL_CHECKS build option.
#pragma once

#include "Platform/Direct3D9/ConstantRegisters.h"
#include "Platform/GlStateFilter.h"

#include <GLES3/gl3.h>

#include <array>
#include <cstdint>
#include <unordered_map>
#include <vector>

namespace Direct3D9 {

#ifdef QUILLON_GL_CHECKS
constexpr bool kGlChecks = true;
#else
constexpr bool kGlChecks = false;
#endif

// Takes every error GL holds and reports each (standard error, once per place and
// error; the test seam's record). Built in with QUILLON_GL_CHECKS only.
void ReportGlErrors(const char* where);
inline void CheckGlErrors(const char* where) {
  if (kGlChecks) ReportGlErrors(where);
}

// Empties GL's error flags without a report; true when any was set. How a call
// that must know whether its own GL work failed judges it (after CheckGlErrors).
bool TakeGlErrors();

// The values of what a sampler may do beyond OpenGL ES 3.0's core, which its headers
// leave out: GL_EXT_texture_border_clamp (GL_OES_texture_border_clamp uses the same
// values), GL_EXT_texture_mirror_clamp_to_edge and GL_EXT_texture_filter_anisotropic.
constexpr GLenum kGlClampToBorder = 0x812D;
constexpr GLenum kGlMirrorClampToEdge = 0x8743;
constexpr GLenum kGlTextureBorderColor = 0x1004;
constexpr GLenum kGlTextureMaxAnisotropy = 0x84FE;
constexpr GLenum kGlMaxTextureMaxAnisotropy = 0x84FF;

// What the context's samplers offer beyond OpenGL ES 3.0.
struct SamplerSupport {
  bool borderClamp = false;
  bool mirrorOnce = false;
  GLint maxAnisotropy = 1;  // 1 without the extension
};

constexpr int kMaxAttributes = 16;
constexpr int kTextureUnits = 16;

// Plain, so that a vertex input leaves the pointers of its disabled locations unset.
struct AttributePointer {
  GLuint buffer;
  GLint size;
  GLenum type;
  GLboolean normalized;
  GLsizei stride;
  uintptr_t offset;
  bool operator==(const AttributePointer& o) const {
    return buffer == o.buffer && size == o.size && type == o.type && normalized == o.normalized &&
           stride == o.stride && offset == o.offset;
  }
};

// The vertex input of a draw: which locations are enabled, and their pointers.
// Only the enabled locations' pointers are set, and only they are compared: a
// draw builds one of these, and it is compared with the bound one.
struct VertexInput {
  uint32_t enabled = 0;
  std::array<AttributePointer, kMaxAttributes> pointers;
  bool operator==(const VertexInput& o) const {
    if (enabled != o.enabled) return false;
    for (uint32_t mask = enabled; mask != 0; mask &= mask - 1) {
      const int location = __builtin_ctz(mask);
      if (!(pointers[location] == o.pointers[location])) return false;
    }
    return true;
  }
};

// How a texture stage samples: the parameters of its GL sampler object.
struct SamplerParameters {
  GLenum minFilter = GL_NEAREST_MIPMAP_LINEAR;  // GL's initial values
  GLenum magFilter = GL_LINEAR;
  GLenum wrapS = GL_REPEAT;
  GLenum wrapT = GL_REPEAT;
  GLint maxAnisotropy = 1;
  std::array<GLfloat, 4> borderColor{};
};

// How a draw's colours meet the back buffer's: glBlendFuncSeparate's factors and
// glBlendEquationSeparate's operations, colour then alpha, and the constant colour.
struct BlendParameters {
  GLenum source = GL_ONE, destination = GL_ZERO;  // GL's initial values
  GLenum sourceAlpha = GL_ONE, destinationAlpha = GL_ZERO;
  GLenum operation = GL_FUNC_ADD, operationAlpha = GL_FUNC_ADD;
  std::array<GLfloat, 4> constant{};
};

// What the context is known to hold, and the one way the device reaches GL
// while it draws frames. Every setter sends GL only what differs from the cached
// value, unless filtering is switched off (to prove the cache right: a frame
// must look the same either way). It counts what it sends: every state change,
// and the work of a frame (clears, draws, uploads, presenting, reading back).
class GlStateCache {
 public:
  // This cache's own switch (Platform::SetGlStateFilteringEnabled); on at first.
  void SetFilteringEnabled(bool enabled) { filtering_ = enabled; }

  // Since the last TakeCounts; plain integers, cheap enough to keep always.
  Platform::GlCounts TakeCounts();

  // With the context: the vertex arrays and the samplers, one per texture unit;
  // deleted before the context goes. The samplers' parameters beyond the core
  // are sent only where `support` offers them.
  void CreateObjects(const SamplerSupport& support);
  void DeleteObjects();

  // ---- State ----

  void UseProgram(GLuint program);
  void BindArrayBuffer(GLuint buffer);
  void BindElementBuffer(GLuint buffer);
  void BindTexture(int unit, GLuint texture);
  // GL_DEPTH_TEST, GL_BLEND, GL_CULL_FACE, GL_SCISSOR_TEST
  void Enable(GLenum capability, bool on);
  void DepthMask(bool on);
  void DepthFunc(GLenum function);
  void Blend(const BlendParameters& parameters);
  void CullFace(GLenum face);
  void Scissor(GLint x, GLint y, GLsizei width, GLsizei height);
  void PixelStore(GLenum parameter, GLint value);  // GL_PACK_ALIGNMENT, GL_UNPACK_ALIGNMENT
  // The sampler object of texture unit `unit`, each parameter sent when it differs.
  void SetSampler(int unit, const SamplerParameters& parameters);
  // The highest mip level that `texture`, bound at `unit`, is sampled from (a
  // texture parameter: every unit that samples it shares it).
  void TextureBaseLevel(int unit, GLuint texture, GLint level);
  // Binds a vertex array that holds `input`, made the first time that input is
  // drawn: switching between meshes then costs one call, as in a program that
  // keeps a vertex array per mesh. With the filtering off, the first array is
  // rewritten in full at every draw instead.
  void BindVertexInput(const VertexInput& input);
  void ClearColor(const std::array<GLfloat, 4>& color);
  void ClearDepth(GLfloat depth);
  // GL_FRAMEBUFFER binds both the read and the draw framebuffer.
  void BindFramebuffer(GLenum target, GLuint framebuffer);
  // The bound program's uniform array: what changed since it last received
  // them, in one call (all of its registers with the filtering off).
  void UploadRegisters(ProgramRegisters& program, const ConstantRegisters& registers);
  // The bound program's integer and boolean arrays, whole, when the registers changed since
  // it last received them (always with the filtering off).
  void UploadFlowRegisters(ProgramFlowRegisters& program, const FlowRegisters& registers);

  // ---- Work, sent as asked and counted ----
  void Clear(GLbitfield mask);
  void DrawArrays(GLenum mode, GLint first, GLsizei count);
  void DrawElements(GLenum mode, GLsizei count, GLenum type, uintptr_t offset);
  // Into the bound buffer of `target`, from its start.
  void BufferSubData(GLenum target, GLsizeiptr size, const void* data);
  void Finish();
  // The read framebuffer's (0, 0, sourceWidth, sourceHeight) onto the draw one's, turned
  // the right way up.
  void BlitFramebuffer(GLint sourceWidth, GLint sourceHeight, GLint width, GLint height,
                       GLenum filter);
  // RGBA8 rows of the read framebuffer, bottom first, tightly packed.
  void ReadPixels(GLsizei width, GLsizei height, void* pixels);

  // After glDelete*: the name may come back for a new object.
  void ForgetBuffer(GLuint buffer);
  void ForgetTexture(GLuint texture);

 private:
  void CountCall() { ++counts_.calls; }
  void CountStateChange() {
    ++counts_.calls;
    ++counts_.stateChanges;
  }
  template <class Value>
  void SamplerParameter(GLuint sampler, GLenum parameter, Value value, Value& cached);

  // A vertex array object with the input and element buffer it holds.
  struct VertexArray {
    GLuint name = 0;
    VertexInput input;
    GLuint elementBuffer = 0;
  };
  static constexpr size_t kMaxVertexArrays = 64;

  void ActiveTexture(int unit);
  void SwitchVertexArray(size_t index);
  void WriteVertexInput(VertexArray& array, const VertexInput& input);
  size_t MakeVertexArray();
  void DropVertexArray(size_t index);

  GLuint program_ = 0;
  GLuint arrayBuffer_ = 0;
  int activeUnit_ = 0;
  std::array<GLuint, kTextureUnits> textures_{};
  bool depthTest_ = false, blend_ = false, cullFace_ = false, scissorTest_ = false;
  bool depthMask_ = true;
  GLenum depthFunc_ = GL_LESS;
  BlendParameters blendParameters_;
  GLenum cullFaceMode_ = GL_BACK;
  std::array<GLint, 4> scissor_{};  // x, y, width, height; GL's initial box is the window's
  bool scissorKnown_ = false;
  GLint packAlignment_ = 4, unpackAlignment_ = 4;
  std::array<GLuint, kTextureUnits> samplers_{};
  std::array<SamplerParameters, kTextureUnits> samplerParameters_{};
  SamplerSupport samplerSupport_;
  std::unordered_map<GLuint, GLint> baseLevels_;  // by texture; 0, GL's initial value, when absent
  std::vector<VertexArray> vertexArrays_;         // [0] is rewritten; the others keep their input
  size_t currentArray_ = 0;
  std::array<GLfloat, 4> clearColor_{};
  GLfloat clearDepth_ = 1.0f;
  GLuint readFramebuffer_ = 0, drawFramebuffer_ = 0;
  bool filtering_ = true;  // false: every setter sends GL its value
  Platform::GlCounts counts_;
};

}  // namespace Direct3D9
