/*
 * Keeps a value against a maximum and draws the ratio as a filled bar. SetRange opens the bar;
 * Step and SetPosition move the value, and CheckFull arms the flash once the maximum is reached.
 * Draw2D then advances the flash by one count a draw and finally hands over to the fade. A loading
 * loop asks LoadingFrameDue before drawing and reports back through NoteLoadingFrame, which stores
 * the look that the next question is compared with.
 */
#include "ui/ProgressBar.h"

#include <algorithm>

#include "foundation/StdUtils.h"
#include "render/BitmapControler.h"
#include "render/RenderStateBlock.h"
#include "render/SpriteRequest.h"
#include "render/Vertexes.h"
#include "resources/ResourceController.h"
#include "resources/Texture.h"
#include "ui/GaugeBar.h"

CProgressBar* g_pProgressBar = nullptr;

namespace {

const char* OrEmpty(const char* text) { return text ? text : ""; }

}  // namespace

CProgressBar::CProgressBar() {
  m_Color = {0.25f, 0.5f, 0.75f, 0.75f};
  Kill();
}

CProgressBar::~CProgressBar() = default;

void CProgressBar::CheckFull() {
  // With the counter at 0 and the length at 30, the flash is armed but not yet visible: the next
  // Draw2D takes the counter to 1.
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
  // A new range is a new load: its first loading frame is always drawn.
  m_LoadingFrameDrawn = false;
  // The old flash is cleared before CheckFull, which must run last because it compares the new
  // value and maximum.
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

// Moving back below the maximum does not stop a flash that is already running.
void CProgressBar::SetPosition(int32_t value) {
  m_Value = value;
  CheckFull();
}

// The captions stay. With the maximum at 0 the bar counts as full until SetRange gives a new one.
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
  // Also keeps the division below from dividing by zero.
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
  // Rises to white at the middle and falls back. With length 30, half is 15: count 5 gives c =
  // 1/3, so red 0.25 becomes 0.5; count 15 gives white; count 29 gives 1/15.
  const float c = n <= half ? n / half : 1.0f - (n - half) / half;
  r += c * (1.0f - r);
  g += c * (1.0f - g);
  b += c * (1.0f - b);
}

CProgressBar::Look CProgressBar::CurrentLook() const {
  Look look;
  look.state = const_cast<CProgressBar*>(this)->GetState();
  const float fraction = FillFraction();
  if (const CBitmapControler* renderer = g_pBitmapControler) {
    look.x = renderer->MapX(m_Rect.m_X), look.y = renderer->MapY(m_Rect.m_Y);
    look.width = renderer->MapX(m_Rect.m_Width), look.height = renderer->MapY(m_Rect.m_Height);
    // Cut to whole pixels, so small steps can leave the look unchanged: at width 300 and maximum
    // 1000, values 500 and 501 both give 150 before mapping.
    look.fill = renderer->MapX(static_cast<int32_t>(static_cast<float>(m_Rect.m_Width) * fraction));
  } else {
    look.x = m_Rect.m_X, look.y = m_Rect.m_Y, look.width = m_Rect.m_Width, look.height = m_Rect.m_Height;
    look.fill = static_cast<int32_t>(static_cast<float>(m_Rect.m_Width) * fraction);
  }
  look.caption = m_Caption;
  look.subCaption = m_SubCaption1;
  FlashColor(look.r, look.g, look.b);
  look.a = m_Color.a;
  return look;
}

bool CProgressBar::LoadingFrameDue(int64_t nowNs) const {
  if (!m_LoadingFrameDrawn) return true;
  constexpr int64_t kRefreshNs = 1000000000 / 60;
  if (nowNs - m_LoadingFrameTime < kRefreshNs) return false;
  // Tests the length, not the counter, which is still 0 between arming and the first Draw2D.
  const bool moving = m_FlashLength > 0 || const_cast<CProgressBar*>(this)->GetState() == OBJECT_ENDING;
  return moving || !(CurrentLook() == m_DrawnLook);
}

void CProgressBar::NoteLoadingFrame(int64_t nowNs) {
  m_DrawnLook = CurrentLook();
  m_LoadingFrameTime = nowNs;
  m_LoadingFrameDrawn = true;
}

void CProgressBar::Draw2D() {
  if (m_FlashLength > 0) {
    ++m_FlashCounter;
    if (m_FlashCounter >= m_FlashLength) {
      // Both are cleared before the fade starts, so this draw already has the plain colour and
      // later draws do not call End again.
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
  DrawGaugeBar(renderer, m_Rect.m_X, m_Rect.m_Y, m_Rect.m_Width, m_Rect.m_Height, fraction, m_Color.a, r, g, b);

  renderer->DrawString(m_Rect.m_X, m_Rect.m_Y - 18, m_Caption.c_str(), 1.0f, 1.0f, 1.0f, 1.0f, 0, 0);

  if (m_SubCaption1.empty()) return;
  TextRequest text;
  text.x = m_Rect.m_X + m_Rect.m_Width / 2;
  text.y = m_Rect.m_Y + 2;
  text.text = m_SubCaption1.c_str();
  text.alignment = 2;
  // The icon goes with the sub-caption, centred on the bar's top left corner: a 32 pixel wide icon
  // on a bar at x 100 starts at 84.
  if (renderer->DrawText(&text) < 1 || !g_pResourceController) return;
  if (CTexture* icon = g_pResourceController->GetCommonResources().Texture("icon_kelvo")) {
    icon->Draw2DAt(m_Rect.m_X - icon->GetWidth() / 2, m_Rect.m_Y - icon->GetHeight() / 2, 1.0f, 1.0f, 1.0f, 1.0f);
  }
}
