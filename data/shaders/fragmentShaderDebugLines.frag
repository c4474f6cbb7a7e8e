#version 300 es
// Debug lines: the vertex colour.
in vec4 v_color;

out vec4 o_color;

void main() {
  o_color = v_color;
}
