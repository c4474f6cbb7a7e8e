/*
 * Stands between the device's drawing code and OpenGL ES: a state setter compares the wanted value
 * with the remembered one and, where they differ, stores it, calls GL and counts the call. Setters
 * go on storing while filtering is off, so it can be switched back on between draws. The memory is
 * right only while this state is changed through the cache. CreateObjects has to run first,
 * because vertex inputs and element buffers are remembered per vertex array in a list it starts.
 * Draws, clears and copies are passed on unfiltered. Deleting a buffer or texture must be followed
 * by its Forget method, or a reused name would pass for the old object.
 */
#include "Platform/Direct3D9/Gl.h"
#include "Platform/Harness/TestSeamHooks.h"
#include "Platform/WindowsStandIn/Core.h"

#include <cstdio>
#include <set>
#include <string>
#include <type_traits>
#include <utility>

namespace Direct3D9 {
void ReportGlErrors(const char* where) {
  static std::set<std::pair<std::string, GLenum>> printed;
  // GL can hold several error flags and glGetError clears one per call, hence the loop until none
  // is left.
  for (GLenum error = glGetError(); error != GL_NO_ERROR; error = glGetError()) {
    // A long place name is cut at 127 characters here, but the set keeps the whole name, so two
    // such places still print separately.
    char line[128];
    std::snprintf(line, sizeof line, "GL error 0x%04x after %s", error, where);
    TestSeam::RecordGlError(line);
    if (printed.emplace(where, error).second) Platform::WriteLineToStandardError(line);
  }
}

bool TakeGlErrors() {
  // Errors left by earlier calls count as well, so the flags have to be drained before the work
  // that is to be judged.
  bool any = false;
  while (glGetError() != GL_NO_ERROR) any = true;
  return any;
}

Platform::GlCounts GlStateCache::TakeCounts() {
  const Platform::GlCounts taken = counts_;
  counts_ = Platform::GlCounts{};
  return taken;
}

void GlStateCache::UseProgram(GLuint program) {
  if (filtering_ && program_ == program) return;
  program_ = program;
  glUseProgram(program);
  CountStateChange();
}

// WriteVertexInput binds through here too, so BindVertexInput may leave another buffer bound than
// the one a later BufferSubData expects.
void GlStateCache::BindArrayBuffer(GLuint buffer) {
  if (filtering_ && arrayBuffer_ == buffer) return;
  arrayBuffer_ = buffer;
  glBindBuffer(GL_ARRAY_BUFFER, buffer);
  CountStateChange();
}

// The element buffer binding belongs to the bound vertex array.
void GlStateCache::BindElementBuffer(GLuint buffer) {
  // Switching arrays switches this binding, so BindVertexInput has to come first; the other way
  // round, the buffer would go to the array just left.
  GLuint& bound = vertexArrays_[currentArray_].elementBuffer;
  if (filtering_ && bound == buffer) return;
  bound = buffer;
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, buffer);
  CountStateChange();
}

void GlStateCache::ActiveTexture(int unit) {
  if (filtering_ && activeUnit_ == unit) return;
  activeUnit_ = unit;
  glActiveTexture(GL_TEXTURE0 + GLenum(unit));
  CountStateChange();
}

void GlStateCache::BindTexture(int unit, GLuint texture) {
  if (filtering_ && textures_[unit] == texture) return;
  textures_[unit] = texture;
  // glBindTexture acts on the active unit, so the unit is switched first. A filtered-out binding
  // leaves the active unit where it was.
  ActiveTexture(unit);
  glBindTexture(GL_TEXTURE_2D, texture);
  CountStateChange();
}

void GlStateCache::Enable(GLenum capability, bool on) {
  // GL_CULL_FACE is the fall-through case: a fifth capability needs a field and a case of its own,
  // or it would be filtered by the culling switch's value.
  bool* cached = capability == GL_DEPTH_TEST     ? &depthTest_
                 : capability == GL_BLEND        ? &blend_
                 : capability == GL_SCISSOR_TEST ? &scissorTest_
                                                 : &cullFace_;
  if (filtering_ && *cached == on) return;
  *cached = on;
  if (on)
    glEnable(capability);
  else
    glDisable(capability);
  CountStateChange();
}

void GlStateCache::DepthMask(bool on) {
  if (filtering_ && depthMask_ == on) return;
  depthMask_ = on;
  glDepthMask(on ? GL_TRUE : GL_FALSE);
  CountStateChange();
}

void GlStateCache::DepthFunc(GLenum function) {
  if (filtering_ && depthFunc_ == function) return;
  depthFunc_ = function;
  glDepthFunc(function);
  CountStateChange();
}

void GlStateCache::Blend(const BlendParameters& parameters) {
  BlendParameters& cached = blendParameters_;
  // Factors, operations and constant colour are compared as three groups, one per GL call:
  // changing only `source` from GL_ONE to GL_SRC_ALPHA sends one call instead of three.
  if (!filtering_ || parameters.source != cached.source ||
      parameters.destination != cached.destination ||
      parameters.sourceAlpha != cached.sourceAlpha ||
      parameters.destinationAlpha != cached.destinationAlpha) {
    glBlendFuncSeparate(parameters.source, parameters.destination, parameters.sourceAlpha,
                        parameters.destinationAlpha);
    CountStateChange();
  }
  if (!filtering_ || parameters.operation != cached.operation ||
      parameters.operationAlpha != cached.operationAlpha) {
    glBlendEquationSeparate(parameters.operation, parameters.operationAlpha);
    CountStateChange();
  }
  if (!filtering_ || parameters.constant != cached.constant) {
    const std::array<GLfloat, 4>& c = parameters.constant;
    glBlendColor(c[0], c[1], c[2], c[3]);
    CountStateChange();
  }
  cached = parameters;
}

void GlStateCache::CullFace(GLenum face) {
  if (filtering_ && cullFaceMode_ == face) return;
  cullFaceMode_ = face;
  glCullFace(face);
  CountStateChange();
}

void GlStateCache::Scissor(GLint x, GLint y, GLsizei width, GLsizei height) {
  const std::array<GLint, 4> box{x, y, width, height};
  // Without scissorKnown_, a first box of (0, 0, 0, 0) would equal the zeroed cache and never
  // reach GL, whose own box is different.
  if (filtering_ && scissorKnown_ && scissor_ == box) return;
  scissor_ = box;
  scissorKnown_ = true;
  glScissor(x, y, width, height);
  CountStateChange();
}

void GlStateCache::PixelStore(GLenum parameter, GLint value) {
  GLint& cached = parameter == GL_PACK_ALIGNMENT ? packAlignment_ : unpackAlignment_;
  if (filtering_ && cached == value) return;
  cached = value;
  glPixelStorei(parameter, value);
  CountStateChange();
}

// `cached` must be the field that belongs to `parameter`. The value's type picks the GL call: the
// border colour goes as four floats, enums and integers as one GLint.
template <class Value>
void GlStateCache::SamplerParameter(GLuint sampler, GLenum parameter, Value value, Value& cached) {
  if (filtering_ && cached == value) return;
  cached = value;
  if constexpr (std::is_same_v<Value, std::array<GLfloat, 4>>)
    glSamplerParameterfv(sampler, parameter, value.data());
  else
    glSamplerParameteri(sampler, parameter, GLint(value));
  CountStateChange();
}

void GlStateCache::SetSampler(int unit, const SamplerParameters& parameters) {
  SamplerParameters& cached = samplerParameters_[unit];
  const GLuint sampler = samplers_[unit];
  SamplerParameter(sampler, GL_TEXTURE_MIN_FILTER, parameters.minFilter, cached.minFilter);
  SamplerParameter(sampler, GL_TEXTURE_MAG_FILTER, parameters.magFilter, cached.magFilter);
  SamplerParameter(sampler, GL_TEXTURE_WRAP_S, parameters.wrapS, cached.wrapS);
  SamplerParameter(sampler, GL_TEXTURE_WRAP_T, parameters.wrapT, cached.wrapT);
  // GL rejects these parameter names where the extension is absent, so there they are neither sent
  // nor cached.
  if (samplerSupport_.maxAnisotropy > 1)
    SamplerParameter(sampler, kGlTextureMaxAnisotropy, parameters.maxAnisotropy,
                     cached.maxAnisotropy);
  if (samplerSupport_.borderClamp)
    SamplerParameter(sampler, kGlTextureBorderColor, parameters.borderColor, cached.borderColor);
}

void GlStateCache::TextureBaseLevel(int unit, GLuint texture, GLint level) {
  // An absent texture counts as level 0: asking for 0 first sends nothing, asking for 2 sends and
  // stores it, and a later 0 is sent again. The level goes to whatever is bound at `unit`, so
  // `texture` must be bound there already.
  const auto known = baseLevels_.find(texture);
  if (filtering_ && (known == baseLevels_.end() ? 0 : known->second) == level) return;
  baseLevels_[texture] = level;
  ActiveTexture(unit);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_BASE_LEVEL, level);
  CountStateChange();
}

// Unit u reads through sampler u for the context's life.
void GlStateCache::CreateObjects(const SamplerSupport& support) {
  // Only the arrays and samplers are set up here; the other cached values rely on a new context
  // starting with GL's initial state, which the members' initial values mirror.
  samplerSupport_ = support;
  vertexArrays_.assign(1, VertexArray{});
  glGenVertexArrays(1, &vertexArrays_[0].name);
  glBindVertexArray(vertexArrays_[0].name);
  currentArray_ = 0;
  glGenSamplers(kTextureUnits, samplers_.data());
  for (int unit = 0; unit < kTextureUnits; ++unit) glBindSampler(GLuint(unit), samplers_[unit]);
  samplerParameters_.fill(SamplerParameters{});
}

// Leaves the list empty, so BindVertexInput and BindElementBuffer, which index it, must wait for
// the next CreateObjects. ForgetBuffer may still be called: its loop then visits nothing.
void GlStateCache::DeleteObjects() {
  for (VertexArray& array : vertexArrays_) glDeleteVertexArrays(1, &array.name);
  vertexArrays_.clear();
  currentArray_ = 0;
  glDeleteSamplers(kTextureUnits, samplers_.data());
  samplers_.fill(0);
}

void GlStateCache::BindVertexInput(const VertexInput& input) {
  if (!filtering_) {
    SwitchVertexArray(0);
    WriteVertexInput(vertexArrays_[0], input);
    return;
  }
  // The same mesh drawn again ends here without a search. The search starts at 1 because array 0
  // is the one rewritten while filtering is off.
  if (vertexArrays_[currentArray_].input == input) return;
  for (size_t i = 1; i < vertexArrays_.size(); ++i) {
    if (!(vertexArrays_[i].input == input)) continue;
    SwitchVertexArray(i);
    return;
  }
  const size_t made = MakeVertexArray();
  SwitchVertexArray(made);
  WriteVertexInput(vertexArrays_[made], input);
}

void GlStateCache::SwitchVertexArray(size_t index) {
  if (filtering_ && currentArray_ == index) return;
  currentArray_ = index;
  glBindVertexArray(vertexArrays_[index].name);
  CountStateChange();
}

// Into the bound array, `array`: only what differs from what it holds.
void GlStateCache::WriteVertexInput(VertexArray& array, const VertexInput& input) {
  // A set bit is a location to switch on or off: holding 0b0011 and wanting 0b0110 gives 0b0101,
  // so location 0 is disabled, 2 enabled, and 1 only has its pointer compared.
  const uint32_t changed = filtering_ ? array.input.enabled ^ input.enabled : 0xFFFFu;
  for (int location = 0; location < kMaxAttributes; ++location) {
    const uint32_t bit = 1u << location;
    if (changed & bit) {
      if (input.enabled & bit)
        glEnableVertexAttribArray(GLuint(location));
      else
        glDisableVertexAttribArray(GLuint(location));
      CountStateChange();
    }
    if (!(input.enabled & bit)) continue;
    const AttributePointer& pointer = input.pointers[location];
    // A location just enabled is sent without comparing, since the pointer remembered for it may
    // never have been set.
    if (filtering_ && !(changed & bit) && array.input.pointers[location] == pointer) continue;
    // glVertexAttribPointer records the buffer bound to GL_ARRAY_BUFFER at that moment, so this
    // binding has to precede it.
    BindArrayBuffer(pointer.buffer);
    glVertexAttribPointer(GLuint(location), pointer.size, pointer.type, pointer.normalized,
                          pointer.stride, reinterpret_cast<const void*>(pointer.offset));
    CountStateChange();
  }
  array.input = input;
}

// A new array; past the limit, the oldest one not bound goes first.
size_t GlStateCache::MakeVertexArray() {
  // Array 0 is not counted in the limit: at 65 entries one is dropped before the new one is added.
  // New arrays go at the end, so 1 is the oldest, and taking 2 when 1 is bound saves a switch.
  if (vertexArrays_.size() > kMaxVertexArrays) DropVertexArray(currentArray_ == 1 ? 2 : 1);
  VertexArray array;
  glGenVertexArrays(1, &array.name);
  vertexArrays_.push_back(array);
  return vertexArrays_.size() - 1;
}

void GlStateCache::DropVertexArray(size_t index) {
  // GL would fall back to its default vertex array if the bound one were deleted, and the list
  // does not hold that one, so array 0 is bound first. For that reason `index` must not be 0.
  if (currentArray_ == index) SwitchVertexArray(0);
  glDeleteVertexArrays(1, &vertexArrays_[index].name);
  vertexArrays_.erase(vertexArrays_.begin() + std::ptrdiff_t(index));
  // Erasing moves the later arrays down by one: with array 5 bound and array 2 dropped, the bound
  // one is now at 4.
  if (currentArray_ > index) --currentArray_;
}

void GlStateCache::ClearColor(const std::array<GLfloat, 4>& color) {
  if (filtering_ && clearColor_ == color) return;
  clearColor_ = color;
  glClearColor(color[0], color[1], color[2], color[3]);
  CountStateChange();
}

void GlStateCache::ClearDepth(GLfloat depth) {
  if (filtering_ && clearDepth_ == depth) return;
  clearDepth_ = depth;
  glClearDepthf(depth);
  CountStateChange();
}

void GlStateCache::BindFramebuffer(GLenum target, GLuint framebuffer) {
  // GL_FRAMEBUFFER makes both true, and the call is then skipped only if both bindings already
  // match: with 5 bound for reading and 0 for drawing, asking for 5 is still sent.
  const bool read = target != GL_DRAW_FRAMEBUFFER, draw = target != GL_READ_FRAMEBUFFER;
  if (filtering_ && (!read || readFramebuffer_ == framebuffer) &&
      (!draw || drawFramebuffer_ == framebuffer))
    return;
  if (read) readFramebuffer_ = framebuffer;
  if (draw) drawFramebuffer_ = framebuffer;
  glBindFramebuffer(target, framebuffer);
  CountStateChange();
}

void GlStateCache::UploadRegisters(ProgramRegisters& program, const ConstantRegisters& registers) {
  // glUniform4fv writes to the program in use, so UseProgram must have selected this one;
  // otherwise its registers would be marked as received without having arrived.
  const RegisterSpan span = registers.TakeChanges(program, !filtering_);
  if (span.count == 0) return;
  glUniform4fv(program.locations[span.first], GLsizei(span.count), registers.At(span.first));
  CountCall();
}

void GlStateCache::UploadFlowRegisters(ProgramFlowRegisters& program,
                                       const FlowRegisters& registers) {
  // A negative location means the program has no such array; with neither, there is nothing to
  // keep up to date.
  if (program.integers < 0 && program.booleans < 0) return;
  if (filtering_ && program.received == registers.Version()) return;
  program.received = registers.Version();
  if (program.integers >= 0) {
    glUniform4iv(program.integers, GLsizei(kFlowRegisterCount), registers.Integers());
    CountCall();
  }
  if (program.booleans >= 0) {
    glUniform1iv(program.booleans, GLsizei(kFlowRegisterCount), registers.Booleans());
    CountCall();
  }
}

// GL applies the scissor box and the depth mask to clears too: with DepthMask(false) in force, the
// depth buffer keeps its contents.
void GlStateCache::Clear(GLbitfield mask) {
  glClear(mask);
  CountCall();
}

void GlStateCache::DrawArrays(GLenum mode, GLint first, GLsizei count) {
  glDrawArrays(mode, first, count);
  CountCall();
}

// `offset` counts bytes, not indices, into the element buffer of the current vertex array:
// starting at index 6 of 16-bit indices means 12.
void GlStateCache::DrawElements(GLenum mode, GLsizei count, GLenum type, uintptr_t offset) {
  glDrawElements(mode, count, type, reinterpret_cast<const void*>(offset));
  CountCall();
}

// The buffer must already have storage for at least `size` bytes, as glBufferSubData never
// enlarges it.
void GlStateCache::BufferSubData(GLenum target, GLsizeiptr size, const void* data) {
  glBufferSubData(target, 0, size, data);
  CountCall();
}

void GlStateCache::Finish() {
  glFinish();
  CountCall();
}

void GlStateCache::BlitFramebuffer(GLint sourceWidth, GLint sourceHeight, GLint width, GLint height,
                                   GLenum filter) {
  // The back buffer holds the picture upside down; the window's first row is its bottom.
  glBlitFramebuffer(0, 0, sourceWidth, sourceHeight, 0, height, width, 0, GL_COLOR_BUFFER_BIT,
                    filter);
  CountCall();
}

// `pixels` must have room for width * height * 4 bytes: 640 x 480 takes 1,228,800.
void GlStateCache::ReadPixels(GLsizei width, GLsizei height, void* pixels) {
  PixelStore(GL_PACK_ALIGNMENT, 1);
  glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, pixels);
  CountCall();
}

// GL unbinds a deleted buffer from the context and the bound vertex array; the
// other arrays keep the deleted buffer, which a new buffer of the same name is
// not: arrays whose input reads it go, the first one forgets it.
void GlStateCache::ForgetBuffer(GLuint buffer) {
  if (arrayBuffer_ == buffer) arrayBuffer_ = 0;
  // Backwards, because DropVertexArray erases entries: the indices still to be visited stay valid.
  for (size_t i = vertexArrays_.size(); i-- > 0;) {
    VertexArray& array = vertexArrays_[i];
    if (array.elementBuffer == buffer) array.elementBuffer = 0;
    bool reads = false;
    for (uint32_t mask = array.input.enabled; mask != 0; mask &= mask - 1) {
      AttributePointer& pointer = array.input.pointers[__builtin_ctz(mask)];
      if (pointer.buffer != buffer) continue;
      reads = true;
      // This matters for array 0, which stays: with its buffer now 0, an input that reads a new
      // buffer of the old name does not match it.
      pointer = AttributePointer{};
    }
    if (reads && i > 0) DropVertexArray(i);
  }
}

void GlStateCache::ForgetTexture(GLuint texture) {
  // A new texture of this name starts at base level 0, which is what an absent entry stands for.
  baseLevels_.erase(texture);
  for (GLuint& bound : textures_)
    if (bound == texture) bound = 0;
}

}  // namespace Direct3D9
