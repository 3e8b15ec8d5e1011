vs_1_1
; Lit mesh in object space: c41 is the light direction in object space,
; c42 = (light colour, ambient share). The diffuse texture on stage 0 is
; modulated by the fixed-function stages.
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
def c90, 0, 1, 0, 1
m4x4 oPos, v0, c0
dp3 r1.w, v1, v1
rsq r1.w, r1.w
mul r1.xyz, v1, r1.w
dp3 r2.x, r1, -c41
max r2.x, r2.x, c90.x
; ambient + (1 - ambient) x lambert
add r2.y, c90.y, -c42.w
mad r2.x, r2.x, r2.y, c42.w
mul r3.xyz, c32, c42
mul oD0.xyz, r3, r2.x
mov oD0.w, c48.w
mov oT0, v3
; fog factor from the view depth: (end - z) / (end - start)
dp4 r11.z, v0, c14
add r11.z, c33.y, -r11.z
mul oFog, r11.z, c33.x
