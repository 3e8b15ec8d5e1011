#pragma once
#include <cstdint>

#include "core/Object.h"
#include "games/UnitRef.h"

// Eight target slots of a unit. A unit may hold several slots, one for
// each hit it is to take. Slots are weak: a unit that has been deleted
// reads as an empty slot.
class CTargetHolder : public CObject {
 public:
  static constexpr int kSlots = 8;

  // The slots that hold exactly this unit (0..8).
  int32_t CountTarget(CPlayer* unit) const;
  // Into the first empty slot; false, nothing stored, when all are taken.
  bool AddTarget(CPlayer* unit);
  void ClearTargets();

  CUnitRef m_Targets[kSlots];
};
