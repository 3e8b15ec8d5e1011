/*
 * Counts the start delay down before the count: delay 2 and count 3 reset the value on the fifth
 * update.
 */
#include "render/Fader.h"

CFader* g_pFader = nullptr;

CFader::CFader() = default;
CFader::~CFader() = default;

int32_t CFader::Update() {
  if (m_DelayCounter > 0) {
    --m_DelayCounter;
  } else if (m_Counter > 0) {
    if (--m_Counter == 0) m_Value = -1.0f;
  }
  return m_State;
}
