#pragma once
#include "core/Object.h"
#include "games/UnitRef.h"

// The green square that closes in on a unit when it is locked on: it
// shrinks from 1024 pixels to nothing while it ends and turns with the
// target's age. Dead until CPlayer::SetLockOn starts it.
class CLockonSquare : public CObject {
 public:
  CLockonSquare();
  ~CLockonSquare() override;

  void Draw2D() override;
  // The side in pixels for this frame: 1024 x (fade left / fade length)
  // while ending, 1024 otherwise.
  int32_t Size() const;

  CUnitRef m_Target;
};
