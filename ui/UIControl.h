#pragma once
#include <cstdint>

#include "core/Object.h"

class CUIOwner;

// The base of the controls a panel places inside itself. A control keeps
// its width and height in the x and y of its rotation and its top-left
// corner in its position, relative to the origin of its owner's rectangle.
class CUIControl : public CObject {
 public:
  CUIControl();
  ~CUIControl() override;

  // The top-left corner on the screen: the owner's origin plus the
  // truncated position.
  int32_t ScreenX() const;
  int32_t ScreenY() const;
  int32_t Width() const { return static_cast<int32_t>(m_Rotation.x); }
  int32_t Height() const { return static_cast<int32_t>(m_Rotation.y); }

  uint8_t m_Focused = 0;           // 1 while the control has the keyboard focus
  CUIOwner* m_pOwner = nullptr;    // not owned
};
