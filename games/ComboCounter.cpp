/*
 * Counts landed hits in a row on one enemy and draws the count; Kill clears the chain, so the next
 * hit starts afresh.
 */
#include "games/ComboCounter.h"

#include <cstdio>

#include "render/BitmapControler.h"

CComboCounter::CComboCounter() { Kill(); }

void CComboCounter::Kill() {
  CObject::Kill();
  m_ArmorBroken = 0;
  m_ChainCount = 0;
  m_LastEnemyID = 0;
}

// Hits on enemies 5, 5, 7 give counts 1, 2, 1. After Kill both fields are 0, so a first hit on id
// 0 also gives 1.
void CComboCounter::CountHit(int32_t enemyID) {
  if (enemyID == m_LastEnemyID) {
    ++m_ChainCount;
  } else {
    m_ChainCount = 1;
    m_LastEnemyID = enemyID;
  }
}

void CComboCounter::Draw() {
  CBitmapControler* bc = g_pBitmapControler;
  if (!bc) return;
  const int32_t x = static_cast<int32_t>(m_Position.x), y = static_cast<int32_t>(m_Position.y);
  if (m_ChainCount >= 1) {
    char number[16];
    std::snprintf(number, sizeof number, "%d", m_ChainCount);
    const int32_t width = bc->DrawAsciiTextAt(x, y, number, 1.0f, 1.0f, 1.0f, 0.0f, 2);
    bc->DrawAsciiTextAt(x + width - 2, y + 14, m_ChainCount == 1 ? "Hit" : "Hits Chained", 1.0f, 1.0f, 1.0f, 1.0f,
                        0);
  }
  if (m_ArmorBroken) bc->DrawAsciiTextAt(x, y + 18, "Armor Broken", 1.0f, 1.0f, 1.0f, 1.0f, 0);
}
