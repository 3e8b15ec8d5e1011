#pragma once
#include <cstdint>

#include "core/Object.h"
#include "games/UnitRef.h"

// A unit's blocking stance: while it is not dead and its mode is 1, attacks
// on the unit are blocked and reflected. Its life is the object's ending
// countdown, so it switches itself off when that runs out.
class CStance : public CObject {
 public:
  CStance();
  ~CStance() override;

  // Mode, both values and the owner 0, off at once; the object's own reset
  // does not run.
  void Reset() override;
  // Stores the mode and values, stays on for `frames` (0: off at once),
  // then stores the owner and the reflect flag.
  void Set(int32_t mode, int32_t value1, float value2, int32_t frames, CPlayer* owner, uint8_t reflect);
  // Alive (or ending) with mode 1.
  bool IsBlocking() const { return !IsDead() && m_Mode == 1; }

  uint8_t m_ReflectFlag = 0;  // a block resets the owner's recharge countdown
  CUnitRef m_Owner;           // the unit whose skill made the stance
  int32_t m_Mode = 0;         // 1 blocking; other values no effect
  int32_t m_Value1 = 0;
  float m_Value2 = 0.0f;
};
