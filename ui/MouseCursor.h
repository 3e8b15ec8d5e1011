#pragma once
#include <cstdint>

#include "core/Object.h"
#include "core/Position.h"

// The software mouse pointer: a fixed input listener, so it follows the
// mouse in every frame, even while a panel holds the input and while it is
// hidden. Updated and drawn in 2D at the end of every frame; hidden (dead)
// until shown by Revive. The picture is the common texture "mousecursor",
// drawn at its own size with its top-left corner at the position.
//
// While shown, a push of the mouse's left button is a click at the pointer
// for the in-game windows; a click that a window takes goes no further.
class CMouseCursor : public CObject {
 public:
  CMouseCursor();
  ~CMouseCursor() override;

  // The movable rectangle becomes the whole window; the object's own
  // update does not run.
  void OnUpdate() override;
  void Draw2D() override;
  // Moves by the mouse of player slot 0 and keeps the position inside the
  // movable rectangle (edges included; the left and top edges win).
  void OnInput(CInputController* input) override;

  void SetMovableRect(int32_t left, int32_t top, int32_t right, int32_t bottom);
  // Where the pointer stands once this frame's motion is applied.
  CPosition2D PositionAfter(int32_t dx, int32_t dy) const;

  // An input filter, run before any listener: a push of the mouse's own
  // left button over an active in-game window is that window's click,
  // and the button then counts as up for everything else until released.
  // Keys bound to button 0 click nothing.
  static void TakeWindowClick(CInputController& input);

  CPosition2D m_Position;  // in virtual screen pixels
  int32_t m_Left = 0;
  int32_t m_Top = 0;
  int32_t m_Right = 0;
  int32_t m_Bottom = 0;
  int32_t m_Further[2] = {0, 0};  // cleared with the rectangle
  uint8_t m_Unscaled = 0;         // drawn in render pixels, not mapped
};

// The one instance, created and deleted by the engine object.
extern CMouseCursor* g_pMouseCursor;
