/*
 * Allocates and sets up a wreck, returned as a plain CObject so that callers need not know its
 * class; the caller takes ownership.
 */
#include "games/Wreck.h"

#include "games/PlayerCrushed.h"

CObject* MakeWreck(CMesh* mesh, const d3dx::Vector3& position, const d3dx::Vector3& facing,
                   const d3dx::Vector3& velocity, int32_t life, bool sink, bool bomb, bool fade,
                   CPlayerParameterConst* record, bool spin, bool randomLife) {
  auto* wreck = new CPlayerCrushed();
  wreck->Setup(mesh, position, facing, velocity, life, sink, bomb, fade, record, spin, randomLife);
  return wreck;
}
