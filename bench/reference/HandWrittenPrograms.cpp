#include "bench/reference/HandWrittenPrograms.h"

namespace Reference {
namespace {

// Each matrix constant holds one column per register: a row vector times the
// matrix is GLSL's `v * m` (one dot product per column), as the bytecode's dp4s.
// The position's y is negated, its depth moved to GL's -w..w and its centre by
// half a pixel, as every program the device translates does; each input's location
// is its input register's number, as the device binds them.
const char* const kMaterialVertex = R"(#version 300 es
precision highp float;
uniform mat4 g_transform_worldToView, g_transform_viewToScreen, g_transform_modelToWorld;
uniform vec2 g_pixelCentreOffset;
layout(location = 0) in vec3 position;
layout(location = 1) in vec2 texcoord;
layout(location = 2) in vec3 normal;
layout(location = 3) in vec3 tangent;
layout(location = 4) in vec3 binormal;
out vec2 surfaceTexcoord;
out vec3 worldNormal, worldTangent, worldBinormal;
void main() {
  vec4 world = vec4(position, 1.0) * g_transform_modelToWorld;
  vec4 screen = world * g_transform_worldToView * g_transform_viewToScreen;
  mat3 turn = mat3(g_transform_modelToWorld);
  worldNormal = normal * turn;
  worldTangent = tangent * turn;
  worldBinormal = binormal * turn;
  surfaceTexcoord = texcoord;
  gl_Position = vec4(vec2(screen.x, -screen.y) + g_pixelCentreOffset * screen.w,
                     2.0 * screen.z - screen.w, screen.w);
}
)";

// The light wraps 0.35 round a surface turned away from it; a black normal map
// texel (no normal map) keeps the mesh normal. Samplers are highp, as the
// translator declares them: a fragment program's default, lowp, moves a few
// thousand of the level's pixels by one step. The bump's height is rcp(rsq(|h|)) as
// the bytecode's: the same result for every h, -0 included (without the abs, about 30,000
// fewer instructions a frame, but a height of -0 for -0; sqrt costs more still).
const char* const kMaterialFragment = R"(#version 300 es
precision highp float;
precision highp sampler2D;
uniform vec3 g_colorModifier, g_light_directional_direction, g_light_ambient,
    g_light_directional_color;
uniform sampler2D g_color_sampler, g_normal_sampler;
in vec2 surfaceTexcoord;
in vec3 worldNormal, worldTangent, worldBinormal;
layout(location = 0) out vec4 color;
void main() {
  vec4 normalTexel = texture(g_normal_sampler, surfaceTexcoord);
  vec2 across = normalTexel.wy * 2.0 - 1.0;
  float up = 1.0 / inversesqrt(abs(max(1.0 - dot(across, across), 0.0)));
  bool isMap = dot(normalTexel.xyz, normalTexel.xyz) > 0.0;
  vec3 bump = isMap ? vec3(across, up) : vec3(0.0, 0.0, 1.0);
  vec3 surfaceNormal = bump.x * normalize(worldTangent);
  surfaceNormal = bump.y * normalize(worldBinormal) + surfaceNormal;
  surfaceNormal = normalize(bump.z * normalize(worldNormal) + surfaceNormal);
  float towardsLight = dot(surfaceNormal, -normalize(g_light_directional_direction));
  float diffuse = max((towardsLight + 0.35) * 0.740740741, 0.0);
  vec4 texel = texture(g_color_sampler, surfaceTexcoord);
  vec3 lit = g_light_directional_color * diffuse + g_light_ambient;
  color = vec4(lit * texel.rgb * g_colorModifier, texel.a);
}
)";

// The corners come in normalised device coordinates; the bytecode's `mov o0.zw,
// c0.xy` puts 1 in both z and w (the swizzle's last letter repeats).
const char* const kSpriteVertex = R"(#version 300 es
precision highp float;
uniform vec2 g_pixelCentreOffset;
layout(location = 0) in vec2 position;
layout(location = 1) in vec2 texcoord;
out vec2 spriteTexcoord;
void main() {
  spriteTexcoord = texcoord;
  gl_Position = vec4(vec2(position.x, -position.y) + g_pixelCentreOffset, 1.0, 1.0);
}
)";

const char* const kSpriteFragment = R"(#version 300 es
precision highp float;
precision highp sampler2D;
uniform sampler2D g_color_sampler;
in vec2 spriteTexcoord;
layout(location = 0) out vec4 color;
void main() { color = texture(g_color_sampler, spriteTexcoord); }
)";

// A D3DCOLOR's bytes lie blue, green, red, alpha.
const char* const kDebugLinesVertex = R"(#version 300 es
precision highp float;
uniform mat4 g_transform_worldToView, g_transform_viewToScreen;
uniform vec2 g_pixelCentreOffset;
layout(location = 0) in vec3 position;
layout(location = 1) in vec4 vertexColor;
out vec4 lineColor;
void main() {
  vec4 screen = vec4(position, 1.0) * g_transform_worldToView * g_transform_viewToScreen;
  lineColor = vertexColor.bgra;
  gl_Position = vec4(vec2(screen.x, -screen.y) + g_pixelCentreOffset * screen.w,
                     2.0 * screen.z - screen.w, screen.w);
}
)";

const char* const kDebugLinesFragment = R"(#version 300 es
precision highp float;
in vec4 lineColor;
layout(location = 0) out vec4 color;
void main() { color = lineColor; }
)";

struct ProgramRow {
  const char* path;
  const char* glsl;
};

const ProgramRow kPrograms[] = {
    {"data/vertexShader.shd", kMaterialVertex},
    {"data/fragmentShader.shd", kMaterialFragment},
    {"data/vertexShaderSprite.shd", kSpriteVertex},
    {"data/fragmentShaderSprite.shd", kSpriteFragment},
    {"data/vertexShaderDebugLines.shd", kDebugLinesVertex},
    {"data/fragmentShaderDebugLines.shd", kDebugLinesFragment},
};

}  // namespace

const char* HandWrittenGlsl(const std::string& programPath) {
  for (const ProgramRow& row : kPrograms)
    if (programPath == row.path) return row.glsl;
  return nullptr;
}

}  // namespace Reference
