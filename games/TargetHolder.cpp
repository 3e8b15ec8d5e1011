/*
 * Slots are filled first-empty-first, so one whose unit was deleted is used again.
 */
#include "games/TargetHolder.h"

int32_t CTargetHolder::CountTarget(CPlayer* unit) const {
  // Empty slots read null and would otherwise match.
  if (!unit) return 0;
  int32_t count = 0;
  for (const CUnitRef& slot : m_Targets) count += slot.Get() == unit ? 1 : 0;
  return count;
}

bool CTargetHolder::AddTarget(CPlayer* unit) {
  for (CUnitRef& slot : m_Targets) {
    if (!slot.Get()) {
      slot = unit;
      return true;
    }
  }
  return false;
}

void CTargetHolder::ClearTargets() {
  for (CUnitRef& slot : m_Targets) slot.Clear();
}
