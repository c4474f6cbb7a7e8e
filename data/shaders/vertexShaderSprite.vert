#version 300 es
// Sprites: corners given in normalised device coordinates, no transform.
in vec2 i_position : POSITION;
in vec2 i_texcoord : TEXCOORD;

out vec2 v_texcoord;

void main() {
  gl_Position = vec4(i_position, 0.0, 1.0);
  v_texcoord = i_texcoord;
}
