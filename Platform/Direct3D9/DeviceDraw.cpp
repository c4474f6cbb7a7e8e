// Drawing: the state the game set reaches GL here, through the state cache, and
// only the parts that changed since the last draw.
#include "Platform/Direct3D9/Device.h"
#include "Platform/Direct3D9/Log.h"

#include <algorithm>

namespace Direct3D9 {
namespace {

GLenum CompareFunction(DWORD function) {
  switch (function) {
    case D3DCMP_NEVER:
      return GL_NEVER;
    case D3DCMP_LESS:
      return GL_LESS;
    case D3DCMP_EQUAL:
      return GL_EQUAL;
    case D3DCMP_GREATER:
      return GL_GREATER;
    case D3DCMP_NOTEQUAL:
      return GL_NOTEQUAL;
    case D3DCMP_GREATEREQUAL:
      return GL_GEQUAL;
    case D3DCMP_ALWAYS:
      return GL_ALWAYS;
    default:
      return GL_LEQUAL;
  }
}

// A back buffer without alpha (X8R8G8B8) reads as alpha 1 where a factor takes the
// destination's alpha, as on the real API; GL's buffer holds whatever alpha was written.
GLenum BlendFactor(DWORD blend, bool destinationHasAlpha) {
  switch (blend) {
    case D3DBLEND_ZERO:
      return GL_ZERO;
    case D3DBLEND_SRCCOLOR:
      return GL_SRC_COLOR;
    case D3DBLEND_INVSRCCOLOR:
      return GL_ONE_MINUS_SRC_COLOR;
    case D3DBLEND_SRCALPHA:
      return GL_SRC_ALPHA;
    case D3DBLEND_INVSRCALPHA:
      return GL_ONE_MINUS_SRC_ALPHA;
    case D3DBLEND_DESTALPHA:
      return destinationHasAlpha ? GL_DST_ALPHA : GL_ONE;
    case D3DBLEND_INVDESTALPHA:
      return destinationHasAlpha ? GL_ONE_MINUS_DST_ALPHA : GL_ZERO;
    case D3DBLEND_DESTCOLOR:
      return GL_DST_COLOR;
    case D3DBLEND_INVDESTCOLOR:
      return GL_ONE_MINUS_DST_COLOR;
    case D3DBLEND_SRCALPHASAT:  // min(source alpha, 1 - destination alpha): 0 without alpha
      return destinationHasAlpha ? GL_SRC_ALPHA_SATURATE : GL_ZERO;
    case D3DBLEND_BLENDFACTOR:
      return GL_CONSTANT_COLOR;
    case D3DBLEND_INVBLENDFACTOR:
      return GL_ONE_MINUS_CONSTANT_COLOR;
    default:
      return GL_ONE;
  }
}

GLenum BlendOperation(DWORD operation) {
  switch (operation) {
    case D3DBLENDOP_SUBTRACT:
      return GL_FUNC_SUBTRACT;
    case D3DBLENDOP_REVSUBTRACT:
      return GL_FUNC_REVERSE_SUBTRACT;
    case D3DBLENDOP_MIN:
      return GL_MIN;
    case D3DBLENDOP_MAX:
      return GL_MAX;
    default:
      return GL_FUNC_ADD;
  }
}

std::array<GLfloat, 4> ColorOf(D3DCOLOR color) {
  return {float((color >> 16) & 0xFF) / 255.0f, float((color >> 8) & 0xFF) / 255.0f,
          float(color & 0xFF) / 255.0f, float(color >> 24) / 255.0f};
}

GLenum WrapMode(DWORD address) {
  switch (address) {
    case D3DTADDRESS_MIRROR:
      return GL_MIRRORED_REPEAT;
    case D3DTADDRESS_CLAMP:
      return GL_CLAMP_TO_EDGE;
    case D3DTADDRESS_BORDER:
      return kGlClampToBorder;
    case D3DTADDRESS_MIRRORONCE:
      return kGlMirrorClampToEdge;
    default:
      return GL_REPEAT;
  }
}

// Anisotropic filtering is linear filtering that takes more samples along a stretched footprint.
GLenum MinificationFilter(DWORD minFilter, DWORD mipFilter) {
  const bool linear = minFilter != D3DTEXF_POINT;
  switch (mipFilter) {
    case D3DTEXF_POINT:
      return linear ? GL_LINEAR_MIPMAP_NEAREST : GL_NEAREST_MIPMAP_NEAREST;
    case D3DTEXF_LINEAR:
      return linear ? GL_LINEAR_MIPMAP_LINEAR : GL_NEAREST_MIPMAP_LINEAR;
    default:
      return linear ? GL_LINEAR : GL_NEAREST;
  }
}

// Vertices drawn for a primitive count; 0 for an unknown primitive type.
UINT VertexCountOf(D3DPRIMITIVETYPE type, UINT primitives, GLenum& mode) {
  switch (type) {
    case D3DPT_POINTLIST:
      mode = GL_POINTS;
      return primitives;
    case D3DPT_LINELIST:
      mode = GL_LINES;
      return primitives * 2;
    case D3DPT_LINESTRIP:
      mode = GL_LINE_STRIP;
      return primitives + 1;
    case D3DPT_TRIANGLELIST:
      mode = GL_TRIANGLES;
      return primitives * 3;
    case D3DPT_TRIANGLESTRIP:
      mode = GL_TRIANGLE_STRIP;
      return primitives + 2;
    case D3DPT_TRIANGLEFAN:
      mode = GL_TRIANGLE_FAN;
      return primitives + 2;
  }
  return 0;
}

}  // namespace

// All of them at every draw: the state cache sends only what changed.
void Device::ApplyRenderStates() {
  gl_.Enable(GL_DEPTH_TEST, renderStates_[D3DRS_ZENABLE] != D3DZB_FALSE && depthBuffer_ != 0);
  gl_.DepthMask(renderStates_[D3DRS_ZWRITEENABLE] != FALSE);
  gl_.DepthFunc(CompareFunction(renderStates_[D3DRS_ZFUNC]));
  gl_.Enable(GL_BLEND, renderStates_[D3DRS_ALPHABLENDENABLE] != FALSE);
  gl_.Blend(BlendOf());
  // Direct3D's clockwise front faces are GL's (glFrontFace(GL_CCW) in the
  // upside-down picture): culling counter-clockwise triangles is culling GL's back faces.
  const DWORD cull = renderStates_[D3DRS_CULLMODE];
  gl_.Enable(GL_CULL_FACE, cull == D3DCULL_CW || cull == D3DCULL_CCW);
  gl_.CullFace(cull == D3DCULL_CW ? GL_FRONT : GL_BACK);
}

// Without separate alpha the alpha channel blends by the colour's factors and
// operation, as on the real API. The obsolete BOTHSRCALPHA and BOTHINVSRCALPHA
// set both factors from D3DRS_SRCBLEND.
BlendParameters Device::BlendOf() const {
  const bool destinationHasAlpha = presentation_.BackBufferFormat == D3DFMT_A8R8G8B8;
  DWORD source = renderStates_[D3DRS_SRCBLEND], destination = renderStates_[D3DRS_DESTBLEND];
  if (source == D3DBLEND_BOTHSRCALPHA || source == D3DBLEND_BOTHINVSRCALPHA) {
    const bool inverse = source == D3DBLEND_BOTHINVSRCALPHA;
    source = inverse ? D3DBLEND_INVSRCALPHA : D3DBLEND_SRCALPHA;
    destination = inverse ? D3DBLEND_SRCALPHA : D3DBLEND_INVSRCALPHA;
  }
  const bool separate = renderStates_[D3DRS_SEPARATEALPHABLENDENABLE] != FALSE;
  const DWORD operation = renderStates_[D3DRS_BLENDOP];
  BlendParameters blend;
  blend.source = BlendFactor(source, destinationHasAlpha);
  blend.destination = BlendFactor(destination, destinationHasAlpha);
  blend.sourceAlpha = separate
                          ? BlendFactor(renderStates_[D3DRS_SRCBLENDALPHA], destinationHasAlpha)
                          : blend.source;
  blend.destinationAlpha =
      separate ? BlendFactor(renderStates_[D3DRS_DESTBLENDALPHA], destinationHasAlpha)
               : blend.destination;
  blend.operation = BlendOperation(operation);
  blend.operationAlpha = BlendOperation(separate ? renderStates_[D3DRS_BLENDOPALPHA] : operation);
  blend.constant = ColorOf(renderStates_[D3DRS_BLENDFACTOR]);
  return blend;
}

// The real API samples anisotropically only with an ANISOTROPIC minification
// filter; the highest mip level it samples is D3DSAMP_MAXMIPLEVEL, or the last
// level past it.
void Device::ApplySamplers(uint32_t samplerMask) {
  // Uploads bind their texture to unit 0: all of them before any stage is bound.
  for (uint32_t mask = samplerMask; mask != 0; mask &= mask - 1)
    if (Texture* texture = textures_[__builtin_ctz(mask)]) texture->PrepareForDrawing();
  for (uint32_t mask = samplerMask; mask != 0; mask &= mask - 1) {
    const int stage = __builtin_ctz(mask);
    const auto& states = samplerStates_[stage];
    SamplerParameters parameters;
    parameters.minFilter = MinificationFilter(states[D3DSAMP_MINFILTER], states[D3DSAMP_MIPFILTER]);
    parameters.magFilter = states[D3DSAMP_MAGFILTER] == D3DTEXF_POINT ? GL_NEAREST : GL_LINEAR;
    parameters.wrapS = WrapMode(states[D3DSAMP_ADDRESSU]);
    parameters.wrapT = WrapMode(states[D3DSAMP_ADDRESSV]);
    parameters.maxAnisotropy =
        states[D3DSAMP_MINFILTER] == D3DTEXF_ANISOTROPIC ? GLint(states[D3DSAMP_MAXANISOTROPY]) : 1;
    parameters.borderColor = ColorOf(states[D3DSAMP_BORDERCOLOR]);
    gl_.SetSampler(stage, parameters);
    const Texture* texture = textures_[stage];
    gl_.BindTexture(stage, texture ? texture->Name() : 0);  // none: samples (0, 0, 0, 1)
    if (texture != nullptr) {
      const DWORD lastLevel = texture->LevelCount() - 1;
      gl_.TextureBaseLevel(stage, texture->Name(),
                           GLint(std::min(states[D3DSAMP_MAXMIPLEVEL], lastLevel)));
    }
  }
}

// ES 3.0 has no base-vertex draws: the base vertex moves the attribute pointers.
// Each input the vertex program declares reads the declaration's element of its usage
// and index, at the input register's location; an input the declaration lacks reads GL's
// (0, 0, 0, 1), and an element no input reads needs no buffer. Every element read is
// worked out at every draw; the state cache keeps a vertex array per distinct input.
// Nothing, or why it cannot draw.
std::optional<Refusal> Device::VertexInputOf(INT baseVertexIndex, VertexInput& input,
                                             uint32_t& colorInputs) const {
  for (const VertexInputRegister& reg : vertexShader_->inputs) {
    const VertexElement* element = declaration_->Find(reg.usage, reg.usageIndex);
    if (element == nullptr) continue;
    if (element->stream >= streams_.size()) return Refusal::ElementPastStream15;
    const StreamSource& stream = streams_[element->stream];
    if (stream.buffer == nullptr) return Refusal::StreamWithoutBuffer;
    const int64_t offset =
        int64_t(stream.offset) + element->offset + int64_t(baseVertexIndex) * stream.stride;
    if (offset < 0) return Refusal::ElementBeforeBuffer;
    input.pointers[reg.number] =
        AttributePointer{stream.buffer->storage.Name(), element->size,          element->type,
                         element->normalized,           GLsizei(stream.stride), uintptr_t(offset)};
    input.enabled |= 1u << reg.number;
    if (element->color) colorInputs |= 1u << reg.number;
  }
  return std::nullopt;
}

// Reading past the end of a vertex buffer would read someone else's memory. The
// elements read were checked by VertexInputOf, so each has its buffer here.
bool Device::VerticesFit(uint64_t firstVertex, UINT vertexCount) const {
  for (const VertexInputRegister& reg : vertexShader_->inputs) {
    const VertexElement* element = declaration_->Find(reg.usage, reg.usageIndex);
    if (element == nullptr) continue;
    const StreamSource& stream = streams_[element->stream];
    const uint64_t end = uint64_t(stream.offset) + element->offset + element->bytes +
                         (firstVertex + vertexCount - 1) * stream.stride;
    if (end > stream.buffer->storage.Length()) return false;
  }
  return true;
}

// Everything is checked before GL hears of the draw: a refused draw leaves GL's
// state as it was.
HRESULT Device::PrepareDraw(const char* call, const DrawnVertices& vertices) {
  if (!IsAlive()) return Refuse(call, Refusal::DeviceReleased);
  if (vertexShader_ == nullptr || pixelShader_ == nullptr) return Refuse(call, Refusal::NoShaders);
  if (declaration_ == nullptr) return Refuse(call, Refusal::NoDeclaration);
  VertexInput input;
  uint32_t colorInputs = 0;
  if (const auto reason = VertexInputOf(vertices.baseVertexIndex, input, colorInputs))
    return Refuse(call, *reason);
  if (!VerticesFit(vertices.first, vertices.count)) return Refuse(call, vertices.pastTheEnd);
  LinkedProgram* program =
      shaders_.Link(vertexShader_->compiled, colorInputs, pixelShader_->compiled, gl_,
                    presentation_.BackBufferWidth, presentation_.BackBufferHeight);
  if (program == nullptr) return Refuse(call, Refusal::NoLink);
  gl_.BindVertexInput(input);
  gl_.UseProgram(program->name);
  gl_.UploadRegisters(program->vertexRegisters, vertexRegisters_);
  gl_.UploadRegisters(program->pixelRegisters, pixelRegisters_);
  gl_.UploadFlowRegisters(program->vertexFlow, vertexFlow_);
  gl_.UploadFlowRegisters(program->pixelFlow, pixelFlow_);
  ApplyRenderStates();
  ApplySamplers(program->samplerMask);
  return D3D_OK;
}

HRESULT Device::DrawPrimitive(D3DPRIMITIVETYPE primitiveType, UINT startVertex,
                              UINT primitiveCount) {
  constexpr const char* call = "DrawPrimitive";
  Log(call, primitiveType, startVertex, primitiveCount);
  GLenum mode = GL_TRIANGLES;
  const UINT vertexCount = VertexCountOf(primitiveType, primitiveCount, mode);
  if (vertexCount == 0) return Refuse(call, Refusal::UnknownPrimitive);
  const HRESULT prepared =
      PrepareDraw(call, {0, startVertex, vertexCount, Refusal::VerticesPastEnd});
  if (FAILED(prepared)) return prepared;
  gl_.DrawArrays(mode, GLint(startVertex), GLsizei(vertexCount));
  CheckGlErrors(call);
  return D3D_OK;
}

// The vertices a draw may read are BaseVertexIndex + MinVertexIndex and the
// NumVertices after it: the indices must stay inside that range, as on Direct3D.
HRESULT Device::DrawIndexedPrimitive(D3DPRIMITIVETYPE primitiveType, INT baseVertexIndex,
                                     UINT minVertexIndex, UINT numVertices, UINT startIndex,
                                     UINT primitiveCount) {
  constexpr const char* call = "DrawIndexedPrimitive";
  Log(call, primitiveType, baseVertexIndex, minVertexIndex, numVertices, startIndex,
      primitiveCount);
  GLenum mode = GL_TRIANGLES;
  const UINT indexCount = VertexCountOf(primitiveType, primitiveCount, mode);
  if (indexCount == 0) return Refuse(call, Refusal::UnknownPrimitive);
  if (indices_ == nullptr) return Refuse(call, Refusal::NoIndexBuffer);
  // Reading past the index buffer would be reading someone else's memory.
  if (uint64_t(startIndex) + indexCount > indices_->storage.Length() / indices_->indexSize)
    return Refuse(call, Refusal::IndicesPastEnd);
  if (numVertices == 0) return Refuse(call, Refusal::NoVertices);
  const int64_t firstVertex = int64_t(baseVertexIndex) + minVertexIndex;
  if (firstVertex < 0) return Refuse(call, Refusal::NegativeFirstVertex);
  const HRESULT prepared = PrepareDraw(
      call, {baseVertexIndex, uint64_t(firstVertex), numVertices, Refusal::IndexedVerticesPastEnd});
  if (FAILED(prepared)) return prepared;
  gl_.BindElementBuffer(indices_->storage.Name());
  gl_.DrawElements(mode, GLsizei(indexCount), indices_->indexType,
                   uintptr_t(startIndex) * indices_->indexSize);
  CheckGlErrors(call);
  return D3D_OK;
}

}  // namespace Direct3D9
