vs_1_1
; Beam glare: as "glarebuffer", also faded by c43.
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
m4x4 oPos, v0, c0
mul r0, v2, c40
mul oD0, r0, c43
mov oT0, v3
