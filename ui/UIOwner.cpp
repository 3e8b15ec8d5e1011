#include "ui/UIOwner.h"

void (*g_CreateWindowLiveEffect)(const d3dx::Vector3& position, float width, float height) = nullptr;

CUIOwner::CUIOwner() = default;
CUIOwner::~CUIOwner() = default;

void CUIOwner::Open() {
  m_LifeCount = 0;
  m_LifeLength = 0;
  m_State = OBJECT_ALIVE;
  if (g_CreateWindowLiveEffect) g_CreateWindowLiveEffect(*GetWorldPosition(), Width(), Height());
}
