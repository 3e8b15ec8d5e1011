vs_1_1
; Stealth: the last frame (stage 0) seen through the mesh, at the screen
; position moved along the view-space normal. c40 = (0.5, -0.5, 1, offset),
; c41 = (u scale, v scale).
; Vertex constants the renderer keeps:
;   c0-c3 world x view x projection (transposed)   c4-c7 world (transposed)
;   c8-c11 inverse world   c12-c15 world x view (transposed)
;   c16-c19 world x light x projection (transposed)   c32 material diffuse
;   c33 fog (1 / (end - start), end)   c35 light colour   c36 light direction
;   c37 light position   c40-c46 per draw mode   c47 scale   c48 alpha
dcl_position v0
dcl_normal v1
dcl_color v2
dcl_texcoord v3
def c90, 1, 1, 1, 1
m4x4 r0, v0, c0
mov oPos, r0
rcp r1.w, r0.w
mul r1.xy, r0, r1.w
mad r1.xy, r1, c40, c40.x
m3x3 r2.xyz, v1, c12
mad r1.xy, r2, c40.w, r1
mul r1.xy, r1, c41
mov r1.zw, c90.zw
mov oT0, r1
mov oD0, c90
; fog factor from the view depth: (end - z) / (end - start)
dp4 r11.z, v0, c14
add r11.z, c33.y, -r11.z
mul oFog, r11.z, c33.x
