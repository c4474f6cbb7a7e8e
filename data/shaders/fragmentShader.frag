#version 300 es
// Materials: the colour texture lit by the directional light and the ambient
// light, with the normal map's bumps, tinted by the colour modifier.
uniform vec3 g_colorModifier = vec3(1.0, 1.0, 1.0);
// The direction the light travels: (0, -1, 0) shines straight down.
uniform vec3 g_light_directional_direction;
uniform vec3 g_light_ambient;
uniform vec3 g_light_directional_color;
uniform sampler2D g_color_sampler;
uniform sampler2D g_normal_sampler;

in vec2 v_texcoord;
in vec3 v_normal;
in vec3 v_tangent;
in vec3 v_binormal;

out vec4 o_color;

// The normal map's texel (rgb * 2 - 1) in the surface frame: x along increasing u
// (tangent), y along increasing v (binormal), z along the normal.
vec3 SurfaceNormal() {
  vec3 texel = texture(g_normal_sampler, v_texcoord).rgb;
  // An absent normal map samples black, which is no direction: keep the mesh normal.
  vec3 t = dot(texel, texel) > 0.0 ? texel * 2.0 - 1.0 : vec3(0.0, 0.0, 1.0);
  return normalize(t.x * normalize(v_tangent) + t.y * normalize(v_binormal) +
                   t.z * normalize(v_normal));
}

// How far the light wraps round a surface that turns away from it, so that the
// sides of a figure lit from above still show their shape instead of going flat.
const float lightWrap = 0.35;

void main() {
  vec3 toLight = -normalize(g_light_directional_direction);
  float diffuse = max((dot(SurfaceNormal(), toLight) + lightWrap) / (1.0 + lightWrap), 0.0);
  vec3 light = g_light_ambient + g_light_directional_color * diffuse;
  vec4 albedo = texture(g_color_sampler, v_texcoord);
  o_color = vec4(albedo.rgb * light * g_colorModifier, albedo.a);
}
