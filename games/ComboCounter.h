#pragma once
#include <cstdint>

#include "core/Object.h"

// The hit chain of the arena shooter's overlay: how many landed hits in a
// row struck the same enemy, and whether one of them broke its armour. The
// game ends it over two seconds at every landed hit, so it shows while
// ending and dies (forgetting the chain) two seconds after the last one.
class CComboCounter : public CObject {
 public:
  CComboCounter();

  // Dead, with the flag, the count and the enemy cleared (also when the
  // ending time runs out).
  void Kill() override;
  // The count in yellow with "Hit" or "Hits Chained" after it, and
  // "Armor Broken" under it when the flag is set.
  void Draw() override;
  // A landed hit on the enemy of that id: the chain grows when it is the
  // last enemy again, else starts at 1 on it.
  void CountHit(int32_t enemyID);

  uint8_t m_ArmorBroken = 0;
  int32_t m_ChainCount = 0;
  int32_t m_LastEnemyID = 0;
};
