vs_1_1
; Toon outline: the back faces pushed out along the normal by c46.x and
; towards the camera by c46.z, drawn black.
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
def c90, 0, 0, 0, 1
mad r0.xyz, v1, c46.x, v0
mov r0.w, v0.w
m4x4 r1, r0, c0
mad r1.z, r1.w, c46.z, r1.z
mov oPos, r1
mov oD0.xyz, c90
mov oD0.w, c48.w
; fog factor from the view depth: (end - z) / (end - start)
dp4 r11.z, v0, c14
add r11.z, c33.y, -r11.z
mul oFog, r11.z, c33.x
