#pragma once
#include <cstdint>

#include "platform/d3dx/Math.h"
#include "render/VertexRecords.h"

namespace gfx {
class VertexShader;
class PixelShader;
}  // namespace gfx

// Glowing dots drawn as camera-facing squares of the common texture
// "flareadd", added onto the scene.

// The six corners (two triangles) of a square of half size `size` about
// `at`, facing `eye`, with `up` as the world's up.
void FlareQuadCorners(const d3dx::Vector3& eye, const d3dx::Vector3& up, const d3dx::Vector3& at, float size,
                      d3dx::Vector3 out[6]);
// Draws `quads` squares (six world-space vertices each) additively, without
// depth writes or culling, with these shaders (null: fixed function).
void DrawFlareQuads(const Vertex3D* vertices, uint32_t quads, gfx::VertexShader* vertexShader,
                    gfx::PixelShader* pixelShader);
