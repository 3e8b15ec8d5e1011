vs_1_1
; Transform only, every colour and texture coordinate zero: the mesh draws
; black (glare and edge occluders).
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
def c90, 0, 0, 0, 0
m4x4 oPos, v0, c0
mov oD0, c90
mov oD1, c90
mov oT0, c90
