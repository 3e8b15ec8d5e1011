vs_1_1
; Pre-transformed quad of the depth-of-field blur: passed on as it is.
dcl_positiont v0
dcl_color v1
dcl_texcoord0 v2
dcl_texcoord1 v3
dcl_texcoord2 v4
dcl_texcoord3 v5
mov oPos, v0
mov oD0, v1
mov oT0, v2
mov oT1, v3
mov oT2, v4
mov oT3, v5
