#pragma once
// What the effect objects share: their textures and meshes found by name
// (level resources first, then the start-up ones; null when missing, and a
// missing one simply draws nothing) and the fade fraction of a life.
#include "core/ObjectBase.h"

class CMesh;
class CTexture;

CTexture* FindEffectTexture(const char* name);
CMesh* FindEffectMesh(const char* name);

// Vertex shader register 47 := (1, 1, 1, 1): the "noop" vertex shader scales
// positions by it, and a register keeps whatever the last draw left there.
void SetUnitVertexScale();

// No vertex or pixel shader: the world quads of the effects are drawn by
// the fixed-function stages, whatever the last draw left bound.
void UseFixedFunction();
