#version 300 es
// Sprites: the texture as it is, alpha included, for blending over the scene.
uniform sampler2D g_color_sampler;

in vec2 v_texcoord;

out vec4 o_color;

void main() {
  o_color = texture(g_color_sampler, v_texcoord);
}
