/*
 * Keeps a blocking stance's values and times it with the object's ending countdown, so Set starts
 * or replaces a stance and Reset ends it.
 */
#include "games/Stance.h"

CStance::CStance() { CStance::Reset(); }

CStance::~CStance() = default;

void CStance::Reset() {
  m_Mode = 0;
  m_Value1 = 0;
  m_Value2 = 0.0f;
  End(0, 0);
  m_Owner.Clear();
  m_ReflectFlag = 0;
}

void CStance::Set(int32_t mode, int32_t value1, float value2, int32_t frames, CPlayer* owner, uint8_t reflect) {
  m_Mode = mode;
  m_Value1 = value1;
  m_Value2 = value2;
  End(frames, 0);
  m_Owner = owner;
  m_ReflectFlag = reflect;
}
