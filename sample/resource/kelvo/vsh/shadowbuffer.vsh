vs_1_1
; Shadow map: the mesh in the light's clip space (c16-c19); the pixel
; shader stores z / w from the texture coordinate.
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
m4x4 r0, v0, c16
mov oPos, r0
mov r1, c90
mov r1.xy, r0.zw
mov oT0, r1
