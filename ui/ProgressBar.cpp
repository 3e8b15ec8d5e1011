#include "ui/ProgressBar.h"

#include <algorithm>

#include "foundation/StdUtils.h"
#include "render/BitmapControler.h"
#include "render/RenderStateBlock.h"
#include "render/SpriteRequest.h"
#include "render/Vertexes.h"
#include "resources/ResourceController.h"
#include "resources/Texture.h"

CProgressBar* g_pProgressBar = nullptr;

namespace {

const char* OrEmpty(const char* text) { return text ? text : ""; }

void Vertex(CTLVertexes& v, uint32_t i, int32_t x, int32_t y, uint32_t color) {
  *v.Get(i) = TLVertex{static_cast<float>(x), static_cast<float>(y), 0.0f, 1.0f, color, 0, 0, 0, 0, 0, 0, 0, 0};
}

}  // namespace

CProgressBar::CProgressBar() {
  m_Color = {0.25f, 0.5f, 0.75f, 0.75f};
  Kill();
}

CProgressBar::~CProgressBar() = default;

void CProgressBar::CheckFull() {
  if (m_Value >= m_Maximum) {
    m_FlashLength = kFlashLength;
    m_FlashCounter = 0;
  }
}

void CProgressBar::SetRange(int32_t current, int32_t maximum, const char* caption, const char* subCaption1,
                            const char* subCaption2) {
  m_Caption = OrEmpty(caption);
  m_SubCaption1.clear();
  m_SubCaption2.clear();
  if (subCaption1) m_SubCaption1 = subCaption1;
  if (subCaption2) m_SubCaption2 = subCaption2;
  Revive();
  m_FlashCounter = 0;
  m_FlashLength = 0;
  m_Maximum = maximum;
  m_Value = current;
  CheckFull();
}

void CProgressBar::Step(const char* caption) {
  ++m_Value;
  // Each step at or past the maximum starts the flash again.
  CheckFull();
  m_Caption = OrEmpty(caption);
}

void CProgressBar::SetPosition(int32_t value) {
  m_Value = value;
  CheckFull();
}

void CProgressBar::Reset() {
  m_Value = 0;
  m_Maximum = 0;
  m_Rect.m_X = 0;
  m_Rect.m_Y = 0;
  m_FlashCounter = 0;
  m_FlashLength = 0;
  m_Color = {0.25f, 0.5f, 0.75f, 0.75f};
}

float CProgressBar::FillFraction() const {
  if (m_FlashCounter > 0) return 1.0f;
  if (m_Maximum == 0) return 1.0f;
  // A step past the maximum (during the fade) or a negative value would
  // draw outside the bar.
  return std::clamp(static_cast<float>(m_Value) / static_cast<float>(m_Maximum), 0.0f, 1.0f);
}

void CProgressBar::FlashColor(float& r, float& g, float& b) const {
  r = m_Color.r;
  g = m_Color.g;
  b = m_Color.b;
  if (m_FlashCounter <= 0) return;
  const float half = static_cast<float>(m_FlashLength / 2);
  const float n = static_cast<float>(m_FlashCounter);
  const float c = n <= half ? n / half : 1.0f - (n - half) / half;
  r += c * (1.0f - r);
  g += c * (1.0f - g);
  b += c * (1.0f - b);
}

void CProgressBar::Draw2D() {
  if (m_FlashLength > 0) {
    ++m_FlashCounter;
    if (m_FlashCounter >= m_FlashLength) {
      m_FlashCounter = 0;
      m_FlashLength = 0;
      End(kEndFade, 0);
    }
  }
  float r = 0, g = 0, b = 0;
  FlashColor(r, g, b);
  DrawBar(FillFraction(), r, g, b);
}

void CProgressBar::DrawBar(float fraction, float r, float g, float b) {
  CBitmapControler* renderer = g_pBitmapControler;
  if (!renderer) return;
  const float a = m_Color.a;
  const int32_t x = renderer->MapX(m_Rect.m_X), y = renderer->MapY(m_Rect.m_Y);
  const int32_t w = renderer->MapX(m_Rect.m_Width), h = renderer->MapY(m_Rect.m_Height);
  const int32_t fill = renderer->MapX(static_cast<int32_t>(static_cast<float>(m_Rect.m_Width) * fraction));
  const RenderStateBlock states;

  CTLVertexes quad;
  quad.Resize(4);
  const uint32_t shade = 0x77000000u;
  Vertex(quad, 0, x, y, shade);
  Vertex(quad, 1, x + w, y, shade);
  Vertex(quad, 2, x, y + h, shade);
  Vertex(quad, 3, x + w, y + h, shade);
  renderer->DrawRectangle2D(states, quad, nullptr);

  Vertex(quad, 0, x, y, CStdUtils::PackColor(a, r - 0.5f, g - 0.5f, b - 0.5f));
  Vertex(quad, 1, x + fill, y, CStdUtils::PackColor(a, r, g, b));
  Vertex(quad, 2, x, y + h, CStdUtils::PackColor(a, r, g, b));
  Vertex(quad, 3, x + fill, y + h, CStdUtils::PackColor(a, 1.0f, 1.0f, 1.0f));
  renderer->DrawRectangle2D(states, quad, nullptr);

  CTLVertexes outline;
  outline.Resize(5);
  const uint32_t black = 0xFF000000u;
  Vertex(outline, 0, x, y, black);
  Vertex(outline, 1, x + w, y, black);
  Vertex(outline, 2, x + w, y + h, black);
  Vertex(outline, 3, x, y + h, black);
  Vertex(outline, 4, x, y, black);
  renderer->DrawLine2D(states, outline);

  renderer->DrawString(m_Rect.m_X, m_Rect.m_Y - 18, m_Caption.c_str(), 1.0f, 1.0f, 1.0f, 1.0f, 0, 0);

  if (m_SubCaption1.empty()) return;
  TextRequest text;
  text.x = m_Rect.m_X + m_Rect.m_Width / 2;
  text.y = m_Rect.m_Y + 2;
  text.text = m_SubCaption1.c_str();
  text.alignment = 2;
  if (renderer->DrawText(&text) < 1 || !g_pResourceController) return;
  if (CTexture* icon = g_pResourceController->GetCommonResources().Texture("icon_kelvo")) {
    icon->Draw2DAt(m_Rect.m_X - icon->GetWidth() / 2, m_Rect.m_Y - icon->GetHeight() / 2, 1.0f, 1.0f, 1.0f, 1.0f);
  }
}
