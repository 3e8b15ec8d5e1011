/*
 * Draws the text through the shared bitmap controller, and draws nothing while there is none.
 */
#include "games/Indicator.h"

#include "render/BitmapControler.h"

void CIndicator::Draw2D() {
  if (!g_pBitmapControler) return;
  g_pBitmapControler->DrawAsciiTextAt(static_cast<int32_t>(m_Position.x), static_cast<int32_t>(m_Position.y) + 18,
                                      m_Text.c_str(), 1.0f, 1.0f, 1.0f, 1.0f, 0);
}
