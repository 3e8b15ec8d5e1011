#pragma once
// A mesh's materials drawn as the toon modes drew them before any read was
// spared: after the mode's states, the ramp read with the linear mip filter
// and every material by "colour x texture 0 x texture 1", the white texture
// standing in for a material without a texture of its own. Pictures drawn
// the spared ways are compared with this one.
#include <cstdint>

class CMesh;

namespace kelvo_test {

class GlRenderer;

void DrawMaterialsWithWhiteStage(GlRenderer& gl, CMesh& mesh, int32_t mode);

}  // namespace kelvo_test
