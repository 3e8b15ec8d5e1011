vs_1_1
; Toon mesh by the material alone: the toon ramp (stage 0) from the light
; direction c41 and the world normal, the diffuse texture (stage 1).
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
def c90, 0.5, 0.5, 0, 1
m4x4 oPos, v0, c0
; the world normal, normalised
m3x3 r1.xyz, v1, c4
dp3 r1.w, r1, r1
rsq r1.w, r1.w
mul r1.xyz, r1, r1.w
dp3 r2.x, r1, -c41
mad r2.x, r2.x, c90.x, c90.y
mov r2.yzw, c90.yzw
mov oT0, r2
mul oD0.xyz, c32, c44
mov oD0.w, c48.w
mov oT1, v3
; fog factor from the view depth: (end - z) / (end - start)
dp4 r11.z, v0, c14
add r11.z, c33.y, -r11.z
mul oFog, r11.z, c33.x
