#pragma once

// A unit's gauge (HP, FP, End): a value and its maximum, both 0 when made.
// The value is a float; its comparisons truncate it to a whole number.
class CGauge {
 public:
  CGauge() { Clear(); }

  void Clear() { m_Value = m_Max = 0.0f; }
  // Value = the maximum, truncated to a whole number.
  void Refill();
  // Value - amount, held at the maximum: a negative amount heals up to it.
  void Consume(int amount);
  bool IsEmpty() const;
  // Whether `count` consumptions of `amount` would leave the gauge empty;
  // with count <= 0, whether it is empty now. The gauge is not changed.
  bool WouldRunOut(int amount, int count) const;
  // Maximum = the whole number, and the value refilled to it.
  void SetMax(int max);

  float m_Value;
  float m_Max;
};
