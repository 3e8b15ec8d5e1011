#pragma once
#include "core/Object.h"
#include "core/Position.h"

// The base of the modal panels (menu panels, the system dialog, the login
// panel). A panel keeps its width and height in the x and y of its rotation
// and its top-left corner, in virtual screen pixels, in its position; the x
// and y of its rectangle are the origin its controls are placed from.
// Opening a panel is its revive; closing it its kill.
class CUIOwner : public CObject {
 public:
  CUIOwner();
  ~CUIOwner() override;

  // The panel's revive: the life countdowns cleared, alive, and the
  // window-appear effect. Panels that open with more call it first.
  void Revive() override { Open(); }
  virtual void Open();
  void Draw2D() override {}

  // Width and height as kept in the rotation.
  float Width() const { return m_Rotation.x; }
  float Height() const { return m_Rotation.y; }

  CPosition2D m_Rect;
};
