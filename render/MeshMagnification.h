#pragma once
// How many texels a step of one pixel can cross where a mesh's triangles
// are seen: a bound worked out from the geometry, for telling that a
// texture is only ever magnified on the screen (its base level is all the
// sampler reads then, with the mip filter or without).
#include <cstdint>

#include "platform/d3dx/Math.h"
#include "platform/gfx/device.h"

namespace d3dx {
class Mesh;
}

// The most texels of a width x height texture that one pixel's step can
// cross anywhere in the view, for the faces of `subset` with their first
// texture coordinates, drawn with the positions through `worldView` (the
// eye at the origin) and the perspective `projection` onto `viewport`.
// Only the parts of the triangles inside the view volume count. Infinity
// where no bound is found: a projection that is not a plain perspective
// (w = view depth, no shear), a triangle whose plane passes through the
// eye or whose coordinates do not map its plane, a mesh without float
// positions or coordinates.
float MaxTexelsPerPixel(const d3dx::Mesh& mesh, uint32_t subset, const d3dx::Matrix& worldView,
                        const d3dx::Matrix& projection, const gfx::Viewport& viewport, uint32_t width,
                        uint32_t height);
