/*
 * Brings a panel to life and, if there is an effector, starts the appear effect from the position
 * and size held at that moment.
 */
#include "ui/UIOwner.h"

#include "render/Effector.h"

CUIOwner::CUIOwner() = default;
CUIOwner::~CUIOwner() = default;

void CUIOwner::Open() {
  m_LifeCount = 0;
  m_LifeLength = 0;
  m_State = OBJECT_ALIVE;
  // The panel appears with the window-appear effect.
  if (g_pEffector) {
    const d3dx::Vector3& at = *GetWorldPosition();
    g_pEffector->CreateWindowLiveEffect(at.x, at.y, Width(), Height());
  }
}
