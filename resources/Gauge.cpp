#include "resources/Gauge.h"

#include <cmath>
#include <cstdint>

namespace {

// The value truncated toward zero, in the range of a 32-bit integer (a
// gauge value far below zero after many hits stays comparable).
int64_t Whole(float v) {
  if (std::isnan(v)) return 0;
  if (v >= 9.0e18f) return INT64_MAX;
  if (v <= -9.0e18f) return INT64_MIN;
  return static_cast<int64_t>(v);
}

float Consumed(float value, float max, int amount) {
  value -= static_cast<float>(amount);
  if (static_cast<float>(Whole(value)) > max) value = max;
  return value;
}

}  // namespace

void CGauge::Refill() { m_Value = static_cast<float>(Whole(m_Max)); }

void CGauge::Consume(int amount) { m_Value = Consumed(m_Value, m_Max, amount); }

bool CGauge::IsEmpty() const { return Whole(m_Value) <= 0; }

bool CGauge::WouldRunOut(int amount, int count) const {
  float v = m_Value;
  for (int i = 0; i < count; ++i) v = Consumed(v, m_Max, amount);
  return Whole(v) <= 0;
}

void CGauge::SetMax(int max) {
  m_Max = static_cast<float>(max);
  Refill();
}
