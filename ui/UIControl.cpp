/*
 * Turns a control's position into screen coordinates by adding its owner's origin, or 0 without an
 * owner.
 */
#include "ui/UIControl.h"

#include "ui/UIOwner.h"

CUIControl::CUIControl() = default;
CUIControl::~CUIControl() = default;

int32_t CUIControl::ScreenX() const {
  return (m_pOwner ? m_pOwner->m_Rect.m_X : 0) + static_cast<int32_t>(m_Position.x);
}

int32_t CUIControl::ScreenY() const {
  return (m_pOwner ? m_pOwner->m_Rect.m_Y : 0) + static_cast<int32_t>(m_Position.y);
}
