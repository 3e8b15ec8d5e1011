#pragma once
// The subsets of a mesh drawn nearest-kept-first: the last subset first
// with the depth test as it is ("less or equal"), then the others from the
// last but one to the first with "less", so that what later subsets cover
// fails the depth test before it is shaded. The picture is the one of the
// subsets in their own order as long as CanDrawSubsetsLastFirst holds.
#include <cstdint>

namespace d3dx {
class Mesh;
}
namespace gfx {
class Device;
}

// Whether subsets 0 to count - 1 of the mesh, drawn with the device's
// states and vertex constants c0-c3 as the position's transform, give the
// same colours and depths drawn last first. Drawn in order with "less or
// equal", a pixel ends with the last fragment of the nearest depth; drawn
// last first, the later subsets' fragments win ties as before as long as
// every subset drawn with "less" gives a pixel at most one fragment and
// none of its fragments meets the depth held before the draw. So: depth
// test "less or equal" with writes, no blend, no stencil, no depth bias,
// solid fill; the depth surface holds one cleared depth over the viewport;
// each subset but the last is one flat convex quad of two triangles
// (which share their diagonal and so never cover a pixel twice), and its
// vertices in front of the camera lie before the far plane and nearer than
// the held depth by a margin. The pixel shaders must not write depth (the
// caller checks them).
bool CanDrawSubsetsLastFirst(gfx::Device& device, const d3dx::Mesh& mesh, uint32_t count);
