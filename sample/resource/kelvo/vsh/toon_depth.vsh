vs_1_1
; Toon mesh: the light direction c41 against the world normal picks the
; place on the toon ramp (stage 0); the diffuse texture (stage 1), the
; shadow-map coordinates (stage 2) and the reflection of the eye ray from
; the camera position c45 for the environment cube (stage 3). c44 tints the
; material colour.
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
; half-lambert ramp coordinate: 0.5 N.L + 0.5, towards the light
dp3 r2.x, r1, -c41
mad r2.x, r2.x, c90.x, c90.y
mov r2.yzw, c90.yzw
mov oT0, r2
mul oD0.xyz, c32, c44
mov oD0.w, c48.w
mov oT1, v3
; shadow-map coordinates for texldp: the light's clip space (c16-c19) to
; texture space with c40 = (0.5, -0.5, 1, depth bias)
m4x4 r9, v0, c16
mul r10.xy, r9, c40
mad r10.xy, r9.w, c40.x, r10
mad r10.z, r9.w, c40.w, r9.z
mov r10.w, r9.w
mov oT2, r10
; eye ray from the camera to the world position, reflected
m4x4 r3, v0, c4
add r3.xyz, r3, -c45
dp3 r3.w, r3, r3
rsq r3.w, r3.w
mul r3.xyz, r3, r3.w
dp3 r5.x, r3, r1
add r5.x, r5.x, r5.x
mad r6.xyz, -r1, r5.x, r3
mov r6.w, c90.w
mov oT3, r6
; fog factor from the view depth: (end - z) / (end - start)
dp4 r11.z, v0, c14
add r11.z, c33.y, -r11.z
mul oFog, r11.z, c33.x
