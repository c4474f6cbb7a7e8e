// Materials: the colour texture lit by the directional light and the ambient light, with the
// normal map's bumps, tinted by the colour modifier.
.constant g_colorModifier float3 c0
.default g_colorModifier 1 1 1
.constant g_light_directional_direction float3 c1   // the way the light travels
.constant g_light_ambient float3 c2
.constant g_light_directional_color float3 c3
.sampler g_color_sampler s0
.sampler g_normal_sampler s1
ps_3_0
dcl_texcoord v0.xy
dcl_texcoord1 v1.xyz     // normal
dcl_texcoord2 v2.xyz     // tangent
dcl_texcoord3 v3.xyz     // binormal
// The light wraps 0.35 round a surface that turns away from it, so that the sides of a figure
// lit from above still show their shape: diffuse = max((N.L + 0.35) / 1.35, 0).
def c4, 2, -1, 0.35, 0.740740741
def c5, 0, 0, 1, 0
dcl_2d s0
dcl_2d s1
// The normal map's direction in the surface frame: x along the tangent (alpha * 2 - 1), y along
// the binormal (green * 2 - 1), z along the normal, made from them since the direction is unit
// length and leans out of the surface. An absent normal map samples black, which is no
// direction: then the mesh normal (0, 0, 1) is kept.
texld r0, v0, s1
dp3 r1.x, r0, r0
mad r0.xy, r0.wy, c4.x, c4.y
dp2add r0.z, r0, -r0, c5.z   // 1 - x * x - y * y
max r0.z, r0.z, c5.x
rsq r0.z, r0.z
rcp r0.z, r0.z
cmp r0.xyz, -r1.x, c5, r0
nrm r2.xyz, v2
mul r1.xyz, r0.x, r2
nrm r2.xyz, v3
mad r1.xyz, r0.y, r2, r1
nrm r2.xyz, v1
mad r1.xyz, r0.z, r2, r1
nrm r2.xyz, r1
nrm r3.xyz, c1
dp3 r0.x, r2, -r3        // towards the light
add r0.x, r0.x, c4.z
mul r0.x, r0.x, c4.w
max r0.x, r0.x, c5.x
mad r1.xyz, c3, r0.x, c2
texld r2, v0, s0
mul r1.xyz, r1, r2
mul r1.xyz, r1, c0
mov r1.w, r2.w
mov oC0, r1              // the colour output is written whole, once
