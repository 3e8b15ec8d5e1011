/*
 * Draws a green outline at the screen position of the unit in m_Target, with its side taken from
 * the object's own ending share.
 */
#include "games/LockonSquare.h"

#include "games/Player.h"
#include "render/BitmapControler.h"
#include "render/RenderContext.h"

CLockonSquare::CLockonSquare() { Kill(); }

CLockonSquare::~CLockonSquare() = default;

int32_t CLockonSquare::Size() const {
  // An ending share of 0.25 gives a side of 256 pixels.
  return static_cast<int32_t>(EndingShare() * 1024.0f);
}

void CLockonSquare::Draw2D() {
  CPlayer* target = m_Target.Get();
  if (IsDead() || !target || !g_pBitmapControler || !g_pRenderContext) return;
  const d3dx::Vector2 screen = target->ScreenPosition();
  const int32_t size = Size();
  // The turn follows the target's age: age 100 gives 5.0.
  g_pBitmapControler->DrawRectangleOutline2D(static_cast<int32_t>(screen.x), static_cast<int32_t>(screen.y), size,
                                             size, static_cast<float>(target->m_Age) * 0.05f, 1.0f, 0.0f, 1.0f, 0.0f,
                                             1);
}
