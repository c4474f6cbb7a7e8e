#include "Platform/Direct3D9/Gl.h"
#include "Platform/TestSeam.h"
#include "Platform/Windows/Core.h"

#include <cstdio>
#include <set>
#include <string>
#include <utility>

namespace Direct3D9 {
namespace {
bool filtering = true;
}

void ReportGlErrors(const char* where) {
  static std::set<std::pair<std::string, GLenum>> printed;
  for (GLenum error = glGetError(); error != GL_NO_ERROR; error = glGetError()) {
    char line[128];
    std::snprintf(line, sizeof line, "GL error 0x%04x after %s", error, where);
    TestSeam::RecordGlError(line);
    if (printed.emplace(where, error).second) Platform::WriteLineToStandardError(line);
  }
}

bool TakeGlErrors() {
  bool any = false;
  while (glGetError() != GL_NO_ERROR) any = true;
  return any;
}

void GlStateCache::SetFilteringEnabled(bool enabled) { filtering = enabled; }
bool GlStateCache::IsFilteringEnabled() { return filtering; }

Platform::GlCounts GlStateCache::TakeCounts() {
  const Platform::GlCounts taken = counts_;
  counts_ = Platform::GlCounts{};
  return taken;
}

void GlStateCache::UseProgram(GLuint program) {
  if (filtering && program_ == program) return;
  program_ = program;
  glUseProgram(program);
  CountStateChanges(1);
}

void GlStateCache::BindArrayBuffer(GLuint buffer) {
  if (filtering && arrayBuffer_ == buffer) return;
  arrayBuffer_ = buffer;
  glBindBuffer(GL_ARRAY_BUFFER, buffer);
  CountStateChanges(1);
}

void GlStateCache::BindElementBuffer(GLuint buffer) {
  if (filtering && elementBuffer_ == buffer) return;
  elementBuffer_ = buffer;
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, buffer);
  CountStateChanges(1);
}

void GlStateCache::ActiveTexture(int unit) {
  if (filtering && activeUnit_ == unit) return;
  activeUnit_ = unit;
  glActiveTexture(GL_TEXTURE0 + GLenum(unit));
  CountStateChanges(1);
}

void GlStateCache::BindTexture(int unit, GLuint texture) {
  if (filtering && textures_[unit] == texture) return;
  textures_[unit] = texture;
  ActiveTexture(unit);
  glBindTexture(GL_TEXTURE_2D, texture);
  CountStateChanges(1);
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
  CountStateChanges(1);
}

void GlStateCache::DepthMask(bool on) {
  if (filtering && depthMask_ == on) return;
  depthMask_ = on;
  glDepthMask(on ? GL_TRUE : GL_FALSE);
  CountStateChanges(1);
}

void GlStateCache::DepthFunc(GLenum function) {
  if (filtering && depthFunc_ == function) return;
  depthFunc_ = function;
  glDepthFunc(function);
  CountStateChanges(1);
}

void GlStateCache::BlendFunc(GLenum source, GLenum destination) {
  if (filtering && blendSource_ == source && blendDestination_ == destination) return;
  blendSource_ = source;
  blendDestination_ = destination;
  glBlendFunc(source, destination);
  CountStateChanges(1);
}

void GlStateCache::CullFace(GLenum face) {
  if (filtering && cullFaceMode_ == face) return;
  cullFaceMode_ = face;
  glCullFace(face);
  CountStateChanges(1);
}

void GlStateCache::EnableAttributes(uint32_t mask) {
  const uint32_t changed = filtering ? enabledAttributes_ ^ mask : 0xFFFFu;
  for (int location = 0; location < kMaxAttributes; ++location) {
    if (!(changed & (1u << location))) continue;
    if (mask & (1u << location))
      glEnableVertexAttribArray(GLuint(location));
    else
      glDisableVertexAttribArray(GLuint(location));
    CountStateChanges(1);
  }
  enabledAttributes_ = mask;
}

void GlStateCache::AttributePointerAt(int location, const AttributePointer& pointer) {
  if (filtering && pointers_[location] == pointer) return;
  pointers_[location] = pointer;
  BindArrayBuffer(pointer.buffer);
  glVertexAttribPointer(GLuint(location), pointer.size, pointer.type, pointer.normalized,
                        pointer.stride, reinterpret_cast<const void*>(pointer.offset));
  CountStateChanges(1);
}

void GlStateCache::ClearColor(const std::array<GLfloat, 4>& color) {
  if (filtering && clearColor_ == color) return;
  clearColor_ = color;
  glClearColor(color[0], color[1], color[2], color[3]);
  CountStateChanges(1);
}

void GlStateCache::ClearDepth(GLfloat depth) {
  if (filtering && clearDepth_ == depth) return;
  clearDepth_ = depth;
  glClearDepthf(depth);
  CountStateChanges(1);
}

void GlStateCache::BindFramebuffer(GLenum target, GLuint framebuffer) {
  const bool read = target != GL_DRAW_FRAMEBUFFER, draw = target != GL_READ_FRAMEBUFFER;
  if (filtering && (!read || readFramebuffer_ == framebuffer) &&
      (!draw || drawFramebuffer_ == framebuffer))
    return;
  if (read) readFramebuffer_ = framebuffer;
  if (draw) drawFramebuffer_ = framebuffer;
  glBindFramebuffer(target, framebuffer);
  CountStateChanges(1);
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
