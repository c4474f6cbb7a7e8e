// Materials: places a mesh in the world and on the screen, and hands the fragment program the
// surface frame (tangent, binormal, normal) in world space. Each matrix register holds one
// column, so a row vector times the matrix is one dp4 (or dp3) per register.
.constant g_transform_worldToView float4x4 c0
.constant g_transform_viewToScreen float4x4 c4
.constant g_transform_modelToWorld float4x4 c8
vs_3_0
dcl_position v0          // w is 1: the vertex layout gives x, y, z
dcl_texcoord v1
dcl_normal v2
dcl_tangent v3
dcl_binormal v4
dcl_position o0
dcl_texcoord o1.xy
dcl_texcoord1 o2.xyz     // normal
dcl_texcoord2 o3.xyz     // tangent
dcl_texcoord3 o4.xyz     // binormal
dp4 r0.x, v0, c8
dp4 r0.y, v0, c9
dp4 r0.z, v0, c10
dp4 r0.w, v0, c11
dp4 r1.x, r0, c0
dp4 r1.y, r0, c1
dp4 r1.z, r0, c2
dp4 r1.w, r0, c3
dp4 o0.x, r1, c4
dp4 o0.y, r1, c5
dp4 o0.z, r1, c6
dp4 o0.w, r1, c7
// Directions turn with the model but do not move with it.
dp3 o2.x, v2, c8
dp3 o2.y, v2, c9
dp3 o2.z, v2, c10
dp3 o3.x, v3, c8
dp3 o3.y, v3, c9
dp3 o3.z, v3, c10
dp3 o4.x, v4, c8
dp3 o4.y, v4, c9
dp3 o4.z, v4, c10
mov o1.xy, v1
