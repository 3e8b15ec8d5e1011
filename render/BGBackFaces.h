#pragma once
#include <cstdint>

#include "platform/d3dx/Math.h"

namespace d3dx {
class Mesh;
}  // namespace d3dx

// The materials of a mesh whose every face turns its back to an eye: drawn
// with the counter-clockwise cull of the cells, the rasteriser drops each
// of those faces whole, so such a material's draw gives no pixel and can be
// left out. A face counts only where the eye lies behind its plane by more
// than a hundredth of its distance to the face, well clear of the faces
// seen edge on, whose turn the rasteriser's rounding decides; a face
// without area never counts. The eye is in the mesh's own space.
//
// Bit m of the result stands for material m (0 .. 31); a material without
// faces is not in it. The faces of a material are those its subset draws:
// the attribute table's ranges, or without a table the faces of that
// attribute.
uint32_t BackFacingMaterials(const d3dx::Mesh& mesh, int32_t materials, const d3dx::Vector3& eye);

// Whether the device's view and projection put a face turned towards the eye
// (its corners clockwise seen from it, the left-handed way) clockwise on the
// screen: a view without a mirror (its turn's determinant positive) and a
// left-handed perspective projection that keeps x and y as they are.
bool ViewKeepsFaceTurn(const d3dx::Matrix& view, const d3dx::Matrix& projection);
