#version 300 es
// Materials: places a mesh in the world and on the screen, and hands the fragment
// program the surface frame (tangent, binormal, normal) in world space.
uniform mat4 g_transform_worldToView;
uniform mat4 g_transform_viewToScreen;
uniform mat4 g_transform_modelToWorld;

in vec3 i_position : POSITION;
in vec4 i_color : COLOR;
in vec2 i_texcoord : TEXCOORD;
in vec3 i_normal : NORMAL;
in vec3 i_tangent : TANGENT;
in vec3 i_binormal : BINORMAL;

out vec2 v_texcoord;
out vec3 v_normal;
out vec3 v_tangent;
out vec3 v_binormal;

void main() {
  vec4 world = g_transform_modelToWorld * vec4(i_position, 1.0);
  gl_Position = g_transform_viewToScreen * (g_transform_worldToView * world);
  // Directions turn with the model but do not move with it.
  mat3 modelToWorld = mat3(g_transform_modelToWorld);
  v_normal = modelToWorld * i_normal;
  v_tangent = modelToWorld * i_tangent;
  v_binormal = modelToWorld * i_binormal;
  v_texcoord = i_texcoord;
}
