#include "render/Transition.h"

float CTransition::Opacity() const {
  switch (m_State) {
    case OBJECT_DELAYED:
      return m_DelayLength != 0 ? 1.0f - static_cast<float>(m_DelayCount) / static_cast<float>(m_DelayLength)
                                : 0.0f;
    case OBJECT_ALIVE:
      return 1.0f;
    case OBJECT_ENDING:
      return m_FadeLength != 0 ? static_cast<float>(m_FadeCount) / static_cast<float>(m_FadeLength) : 1.0f;
    default:
      return 0.0f;
  }
}
