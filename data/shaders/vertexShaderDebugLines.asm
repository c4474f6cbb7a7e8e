// Debug lines: world-space segments seen through the camera, in their own colour.
.constant g_transform_worldToView float4x4 c0
.constant g_transform_viewToScreen float4x4 c4
vs_3_0
dcl_position v0
dcl_color v1
dcl_position o0
dcl_color o1
dp4 r0.x, v0, c0
dp4 r0.y, v0, c1
dp4 r0.z, v0, c2
dp4 r0.w, v0, c3
dp4 o0.x, r0, c4
dp4 o0.y, r0, c5
dp4 o0.z, r0, c6
dp4 o0.w, r0, c7
mov o1, v1
