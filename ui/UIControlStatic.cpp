/*
 * Draws a label at its control's screen position, handing the renderer the texts of both languages
 * as one pair.
 */
#include "ui/UIControlStatic.h"

#include "render/BitmapControler.h"
#include "render/SpriteRequest.h"

CUIControlStatic::CUIControlStatic() = default;
CUIControlStatic::~CUIControlStatic() = default;

void CUIControlStatic::SetText(int32_t language, const std::string& text) {
  // The pair keeps the Japanese text first, so language 0 goes to the second.
  if (language == 0) m_Text.second = text;
  else if (language == 1) m_Text.first = text;
}

void CUIControlStatic::Draw2D() {
  CBitmapControler* renderer = g_pBitmapControler;
  if (!renderer) return;
  TextRequest request;
  request.x = ScreenX();
  request.y = ScreenY();
  request.pair = &m_Text;
  renderer->DrawAsciiText(&request);
}
