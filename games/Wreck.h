#pragma once
#include <cstdint>

#include "platform/d3dx/Math.h"

class CMesh;
class CObject;
class CPlayerParameterConst;

// A wreck or an after-image of a unit (a CPlayerCrushed set up with these
// values), for one of the game's lists to own.
CObject* MakeWreck(CMesh* mesh, const d3dx::Vector3& position, const d3dx::Vector3& facing,
                   const d3dx::Vector3& velocity, int32_t life, bool sink, bool bomb, bool fade,
                   CPlayerParameterConst* record, bool spin, bool randomLife);
