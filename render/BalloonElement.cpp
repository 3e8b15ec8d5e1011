#include "render/BalloonElement.h"

#include "core/Engine.h"
#include "core/ScreenScaler.h"
#include "render/Balloon.h"
#include "render/BitmapControler.h"
#include "resources/Texture.h"

namespace {

// The scaler the 2D drawers map through, while it scales; else null.
const ScreenScaler* ActiveScaler() {
  const CBitmapControler* bc = g_pBitmapControler;
  const ScreenScaler* s = bc && bc->m_pScaler ? bc->m_pScaler : (g_pEngine ? g_pEngine->m_pScreenScaler : nullptr);
  return s && s->m_Scaling && s->m_XScale > 0.0f ? s : nullptr;
}

}  // namespace

CBalloonElement::CBalloonElement() = default;
CBalloonElement::~CBalloonElement() = default;

void CBalloonElement::SetText(const char* text) {
  // An empty text leaves the reader without one: nothing to type.
  m_HasText = m_Text.SetText(text) == 0;
  m_Done = !m_HasText;
}

bool CBalloonElement::IsTextDone() const { return m_Done; }

void CBalloonElement::Reset() {
  SetTextCursor(0.0f, 0.0f);
  m_OriginX = m_pStyle ? static_cast<float>(m_pStyle->left) : 0.0f;
  m_OriginY = m_pStyle ? static_cast<float>(m_pStyle->top) : 0.0f;
  m_CharIndex = 0;
  m_Done = !m_HasText;
}

void CBalloonElement::SetTextCursor(float x, float y) {
  if (x == 0.0f && m_pStyle && m_pStyle->centred) {
    int32_t w = 0;
    if (m_HasText && m_pOwner && m_pOwner->GetTextTexture()) {
      m_Text.SetStart(0);
      m_Text.SetEnd(-1);
      m_pOwner->GetTextTexture()->DrawTextAA(0, 0, kTextSize, 0xFF000000u, &m_Text, 0, -1, nullptr, &w, 0);
    }
    x = static_cast<float>((m_pStyle->right - m_pStyle->left) - w) * 0.5f;
  }
  m_CursorX = x;
  m_CursorY = y;
}

int32_t CBalloonElement::DrawCharacter() {
  CTexture* canvas = m_pOwner ? m_pOwner->GetTextTexture() : nullptr;
  if (!canvas) return 0;
  m_Text.SetEnd(m_CharIndex);
  int32_t size = kTextSize;
  int32_t x = static_cast<int32_t>(m_OriginX + m_Position.x + m_CursorX);
  int32_t y = static_cast<int32_t>(m_CursorY + m_Position.y + m_OriginY);
  // The canvas is in render pixels: the virtual size and place are mapped.
  if (const CBitmapControler* bc = g_pBitmapControler) {
    size = bc->MapY(size);
    x = bc->MapX(x);
    y = bc->MapY(y);
  }
  int32_t width = 0;
  canvas->BeginTextUpdate(false);
  canvas->DrawTextAA(x, y, size, 0xFF000000u, &m_Text, 0, 0, nullptr, &width, 0);
  canvas->EndTextUpdate();
  return width;
}

void CBalloonElement::OnUpdate() {
  CObject::OnUpdate();
  if (!m_pOwner || IsTextDone() || m_Age % kTypingInterval != 0) return;
  for (;;) {
    // The reader over characters index .. index + 1.
    m_Text.SetEnd(-1);
    if (m_Text.SetStart(m_CharIndex) != 0) {
      m_Done = true;  // past the last character
      return;
    }
    m_Text.SetEnd(m_CharIndex + 1);
    const uint32_t c = m_Text.ReadChar();
    if (c == 0) {
      m_Done = true;
      return;
    }
    if (c == '\r' || c == '\n' || c == '\t') {
      ++m_CharIndex;
      continue;
    }
    int32_t width = 0;
    if (c == '\\') {
      if (m_Text.ReadChar() == 'n') {
        SetTextCursor(0.0f, m_CursorY + static_cast<float>(kLineStep));
        ++m_CharIndex;  // past the backslash; the "n" goes below
      }
      // Any other character after a backslash drops the backslash.
    } else {
      width = DrawCharacter();
    }
    ++m_CharIndex;
    // The glyph's width is in canvas pixels; the cursor is virtual, so it
    // moves by the width in virtual units (the same where nothing scales).
    float advance = static_cast<float>(width);
    if (const ScreenScaler* scaler = ActiveScaler()) advance /= scaler->m_XScale;
    m_CursorX += advance;
    return;
  }
}

void CBalloonElement::Draw2D() {
  if (!m_pStyle || !m_pStyle->frame) return;
  m_pStyle->frame->Draw2DAt(static_cast<int32_t>(m_Position.x), static_cast<int32_t>(m_Position.y), 0.8f, 1.0f,
                            1.0f, 1.0f);
}
