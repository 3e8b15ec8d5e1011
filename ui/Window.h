#pragma once
#include <cstdint>

#include "core/Object.h"
#include "core/Position.h"

// The base of the small in-game windows that the window controller keeps,
// drawn from skin textures. A window is inactive after construction; while
// active it draws its skins after its main draw.
class CWindow : public CObject {
 public:
  CWindow();
  ~CWindow() override;

  // The guarded main draw, then the skins while active.
  void Render() override;
  // Kind 1 moves the window by (a, b); kind 0 is a click at window-local
  // (a, b), which inside the close box makes the window inactive.
  virtual void OnMouse(int32_t kind, int32_t a, int32_t b);
  // Active, and brought to the front of the window controller.
  virtual void Activate();

  void SetRect(int32_t left, int32_t top, int32_t right, int32_t bottom);
  bool IsActive() const { return m_Active != 0; }
  void Toggle();
  // Whether the screen point lies on the window: its position plus its
  // rectangle, the right and bottom edges outside.
  bool Contains(int32_t x, int32_t y) const;

  uint8_t m_Active = 0;
  uint8_t m_Reserved = 0;
  CPosition2D m_WindowPosition;  // top-left corner, virtual screen pixels
  int32_t m_Left = 0, m_Top = 0, m_Right = 0, m_Bottom = 0;
  int32_t m_Width = 0, m_Height = 0;

 protected:
  virtual void DrawSkins() {}
};
