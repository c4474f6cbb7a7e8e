#include "Platform/Direct3D9/Gl.h"

#include <cstdio>

namespace Direct3D9 {
namespace {
bool filtering = true;
}

#ifndef NDEBUG
void CheckGlErrors(const char* where) {
  for (GLenum error = glGetError(); error != GL_NO_ERROR; error = glGetError())
    std::fprintf(stderr, "GL error 0x%04x after %s\n", error, where);
}
#endif

void GlStateCache::SetFilteringEnabled(bool enabled) { filtering = enabled; }
bool GlStateCache::IsFilteringEnabled() { return filtering; }

void GlStateCache::UseProgram(GLuint program) {
  if (filtering && program_ == program) return;
  program_ = program;
  glUseProgram(program);
}

void GlStateCache::BindArrayBuffer(GLuint buffer) {
  if (filtering && arrayBuffer_ == buffer) return;
  arrayBuffer_ = buffer;
  glBindBuffer(GL_ARRAY_BUFFER, buffer);
}

void GlStateCache::BindElementBuffer(GLuint buffer) {
  if (filtering && elementBuffer_ == buffer) return;
  elementBuffer_ = buffer;
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, buffer);
}

void GlStateCache::ActiveTexture(int unit) {
  if (filtering && activeUnit_ == unit) return;
  activeUnit_ = unit;
  glActiveTexture(GL_TEXTURE0 + GLenum(unit));
}

void GlStateCache::BindTexture(int unit, GLuint texture) {
  if (filtering && textures_[unit] == texture) return;
  textures_[unit] = texture;
  ActiveTexture(unit);
  glBindTexture(GL_TEXTURE_2D, texture);
}

void GlStateCache::Enable(GLenum capability, bool on) {
  bool* cached = capability == GL_DEPTH_TEST ? &depthTest_
                 : capability == GL_BLEND    ? &blend_
                                             : &cullFace_;
  if (filtering && *cached == on) return;
  *cached = on;
  if (on)
    glEnable(capability);
  else
    glDisable(capability);
}

void GlStateCache::DepthMask(bool on) {
  if (filtering && depthMask_ == on) return;
  depthMask_ = on;
  glDepthMask(on ? GL_TRUE : GL_FALSE);
}

void GlStateCache::DepthFunc(GLenum function) {
  if (filtering && depthFunc_ == function) return;
  depthFunc_ = function;
  glDepthFunc(function);
}

void GlStateCache::BlendFunc(GLenum source, GLenum destination) {
  if (filtering && blendSource_ == source && blendDestination_ == destination) return;
  blendSource_ = source;
  blendDestination_ = destination;
  glBlendFunc(source, destination);
}

void GlStateCache::CullFace(GLenum face) {
  if (filtering && cullFaceMode_ == face) return;
  cullFaceMode_ = face;
  glCullFace(face);
}

void GlStateCache::EnableAttributes(uint32_t mask) {
  const uint32_t changed = filtering ? enabledAttributes_ ^ mask : 0xFFFFu;
  for (int location = 0; location < kMaxAttributes; ++location) {
    if (!(changed & (1u << location))) continue;
    if (mask & (1u << location))
      glEnableVertexAttribArray(GLuint(location));
    else
      glDisableVertexAttribArray(GLuint(location));
  }
  enabledAttributes_ = mask;
}

void GlStateCache::AttributePointerAt(int location, const AttributePointer& pointer) {
  if (filtering && pointers_[location] == pointer) return;
  pointers_[location] = pointer;
  BindArrayBuffer(pointer.buffer);
  glVertexAttribPointer(GLuint(location), pointer.size, pointer.type, pointer.normalized,
                        pointer.stride, reinterpret_cast<const void*>(pointer.offset));
}

void GlStateCache::ForgetBuffer(GLuint buffer) {
  // GL unbinds a deleted buffer everywhere in this context.
  if (arrayBuffer_ == buffer) arrayBuffer_ = 0;
  if (elementBuffer_ == buffer) elementBuffer_ = 0;
  for (AttributePointer& pointer : pointers_)
    if (pointer.buffer == buffer) pointer = AttributePointer{};
}

void GlStateCache::ForgetTexture(GLuint texture) {
  for (GLuint& bound : textures_)
    if (bound == texture) bound = 0;
}

}  // namespace Direct3D9
