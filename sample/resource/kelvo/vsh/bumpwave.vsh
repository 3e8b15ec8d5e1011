vs_1_1
; The water: the grid's position to the screen, the bump map's coordinates
; on stage 0, and on stage 1 the projective screen coordinates of the point
; (the reflection target holds the scene as this camera sees it mirrored):
; (x / 2 + w / 2, -y / 2 + w / 2, z, w), divided by w per pixel.
;   c0-c3 world x view x projection (transposed)
;   c56 (0.5, -0.5, 1, 0)
dcl_position v0
dcl_normal v1
dcl_color v2
dcl_texcoord v3
m4x4 r0, v0, c0
mov oPos, r0
mov oT0, v3
mul r1.xy, r0.xy, c56.xy
mad r1.xy, r0.ww, c56.xx, r1.xy
mov r1.zw, r0.zw
mov oT1, r1
mov oD0, c56.zzzz
