#version 300 es
// Debug lines: world-space segments seen through the camera, in their own colour.
uniform mat4 g_transform_worldToView;
uniform mat4 g_transform_viewToScreen;

in vec3 i_position : POSITION;
in vec4 i_color : COLOR;

out vec4 v_color;

void main() {
  gl_Position = g_transform_viewToScreen * (g_transform_worldToView * vec4(i_position, 1.0));
  v_color = i_color;
}
