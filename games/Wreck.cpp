#include "games/Wreck.h"

#if __has_include("games/PlayerCrushed.h")
#include "games/PlayerCrushed.h"
#define KELVO_HAS_WRECK 1
#endif
#include "core/Object.h"

CObject* MakeWreck(CMesh* mesh, const d3dx::Vector3& position, const d3dx::Vector3& facing,
                   const d3dx::Vector3& velocity, int32_t life, bool sink, bool bomb, bool fade,
                   CPlayerParameterConst* record, bool spin, bool randomLife) {
#ifdef KELVO_HAS_WRECK
  auto* wreck = new CPlayerCrushed();
  wreck->Setup(mesh, position, facing, velocity, life, sink, bomb, fade, record, spin, randomLife);
  return wreck;
#else
  (void)mesh, (void)position, (void)facing, (void)velocity, (void)life, (void)sink, (void)bomb, (void)fade;
  (void)record, (void)spin, (void)randomLife;
  auto* wreck = new CObject();
  wreck->Kill();
  return wreck;
#endif
}
