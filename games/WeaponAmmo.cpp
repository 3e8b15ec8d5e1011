/*
 * Keeps a weapon's counters within their limits, with Tick run per frame and Spend per shot.
 */
#include "games/WeaponAmmo.h"

#include <algorithm>

namespace {

// A negative maximum counts as 0.
int32_t Clamp(int32_t value, int32_t maximum) { return std::clamp(value, 0, std::max(maximum, 0)); }

}  // namespace

void CWeaponAmmo::AddGauge(int32_t amount) { m_Gauge = Clamp(m_Gauge + amount, m_GaugeMax); }

void CWeaponAmmo::AddRounds(int32_t amount) { m_Rounds = Clamp(m_Rounds + amount, m_RoundsMax); }

void CWeaponAmmo::Tick() {
  if (m_FireCooldown > 0) --m_FireCooldown;
  if (m_RefillCountdown > 0 && --m_RefillCountdown == 0) {
    AddRounds(1);
    m_RefillCountdown = m_RefillInterval;
  }
  AddGauge(1);
}

void CWeaponAmmo::Spend() {
  m_FireCooldown = m_FireInterval;
  m_RefillCountdown = m_RefillInterval;
  AddRounds(-1);
  // With a refill interval of 30, going from 3 rounds to 2 sets the gauge to 60.
  m_Gauge = m_Rounds * m_RefillInterval;
}
