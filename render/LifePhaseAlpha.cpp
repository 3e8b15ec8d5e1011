/*
 * Derives an opacity from an object's state and counters without changing the object.
 */
#include "render/LifePhaseAlpha.h"

#include "core/ObjectBase.h"

float LifePhaseAlpha(const CObjectBase& o) {
  switch (o.m_State) {
    case OBJECT_DELAYED:
      // With length 20 and 5 frames of delay left this gives 0.75; the same numbers in the fade
      // below give 0.25.
      return o.m_DelayLength != 0 ? 1.0f - static_cast<float>(o.m_DelayCount) / static_cast<float>(o.m_DelayLength)
                                  : 0.0f;
    case OBJECT_ALIVE:
      return 1.0f;
    case OBJECT_ENDING:
      return o.m_FadeLength != 0 ? static_cast<float>(o.m_FadeCount) / static_cast<float>(o.m_FadeLength) : 1.0f;
    default:
      return 0.0f;
  }
}
