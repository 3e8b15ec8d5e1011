#pragma once
#include <cstdint>

#include "core/ObjectBase.h"

// The renderer's raster effect: a timed distortion that shears the final
// picture (the top edge one way, the bottom edge the other). It lives while
// it is ending, for the frames given to Start; kind 0 draws nothing.
class CRasterEffectParameter : public CObjectBase {
 public:
  enum Kind : int32_t { KIND_NONE = 0, KIND_DISTORTION = 1 };

  // Reset: inactive.
  CRasterEffectParameter();
  ~CRasterEffectParameter() = default;

  // Dead, kind 0.
  void Kill() override;
  // The life step, then (distortion only) the direction countdown and the
  // amount: -1.0 for direction 1, -0.25 for direction -1.
  void OnUpdate() override;
  // Kind 0, amount and second parameter 0, direction 1, countdown 0, dead.
  void Reset() override;
  // Stores the kind and the four values and ends over the frames (0 kills
  // at once); then direction 1 and countdown 1.
  using CObjectBase::Start;
  void Start(int32_t kind, int32_t frames, float amount, float second, int32_t direction, int32_t countdown);

  bool IsActive() const { return m_State != OBJECT_DEAD && m_Kind == KIND_DISTORTION; }

  float m_Amount = 0.0f;
  float m_Second = 0.0f;
  int32_t m_Direction = 1;
  int32_t m_Countdown = 0;
  int32_t m_Kind = KIND_NONE;
};
