vs_1_1
; Depth-edge buffer: the view depth, scaled to 0..1 over 100 units, in the
; colour's alpha (the pixel shader "noop_copyv0a" spreads it).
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
def c90, 0.01, 0, 0, 1
m4x4 oPos, v0, c0
dp4 r0.x, v0, c14
mul r0, r0.x, c90.x
mov oD0, r0
