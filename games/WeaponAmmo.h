#pragma once
#include <cstdint>

// A weapon's counters: the rounds and their refill, the gauge that shows
// them, and the cooldown between two shots. Counts are frames.
class CWeaponAmmo {
 public:
  CWeaponAmmo() = default;

  // Value + amount, held within 0..maximum.
  void AddGauge(int32_t amount);
  void AddRounds(int32_t amount);
  // One frame: the cooldown runs out; the refill countdown, when running,
  // brings one round back each time it reaches 0 and starts again; the
  // gauge grows by one.
  void Tick();
  // After a shot (or a dry pull): the cooldown and refill start again, one
  // round less, and the gauge shows the rounds left.
  void Spend();

  int32_t m_RefillCountdown = 0;
  int32_t m_RefillInterval = 0;
  int32_t m_Gauge = 0;
  int32_t m_GaugeMax = 0;
  int32_t m_Rounds = 0;
  int32_t m_RoundsMax = 0;
  int32_t m_FireCooldown = 0;
  int32_t m_FireInterval = 6;  // a tenth of a second
};
