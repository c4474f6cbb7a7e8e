// Sprites: corners given in normalised device coordinates, no transform.
vs_3_0
dcl_position v0
dcl_texcoord v1
dcl_position o0
dcl_texcoord o1.xy
def c0, 0, 1, 0, 0
mov o0.xy, v0
mov o0.zw, c0.xy
mov o1.xy, v1
