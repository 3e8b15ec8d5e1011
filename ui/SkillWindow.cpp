/*
 * Writes a fixed list of lines into a text texture on activation and lays it over the window skin
 * when drawing. Until the first Activate there is no text texture, and DrawSkins leaves that layer
 * out.
 */
#include "ui/SkillWindow.h"

#include "render/BitmapControler.h"
#include "resources/Texture.h"
#include "ui/WindowSkins.h"

CSkillWindow* g_pSkillWindow = nullptr;

namespace {

// The skills listed, code page 932: "evasion level 5", "attack", "deflect",
// "heavy attack", and a test line.
const char* const kLines[] = {
    "\x89\xF1\x94\xF0\x83\x8C\x83x\x83\x8B" "5",
    "\x83" "A\x83^\x83" "b\x83N",
    "\x83" "f\x83" "B\x83t\x83\x8C\x83N\x83g",
    "\x83w\x83r\x81[\x83" "A\x83^\x83" "b\x83N",
    "test",
};

}  // namespace

CSkillWindow::CSkillWindow() { SetRect(0, 0, 384, 256); }
CSkillWindow::~CSkillWindow() = default;

void CSkillWindow::Activate() {
  CWindow::Activate();
  m_pText = std::make_unique<CTexture>();
  m_pText->CreateTextTexture(512, 256);
  m_pText->BeginTextUpdate(true);
  // The count 5 must match kLines. Lines are 32 apart, from y 56 for the first to y 184 for the
  // last, within the height of 256.
  for (int i = 0; i < 5; ++i) m_pText->DrawString(44, 56 + 32 * i, 12, 0x000000u, kLines[i], 0, 0, nullptr, nullptr, 0);
  m_pText->EndTextUpdate();
}

void CSkillWindow::DrawSkins() {
  const int32_t x = m_WindowPosition.m_X, y = m_WindowPosition.m_Y;
  DrawSkin("skillwindowskin", x, y, 0.95f);
  if (g_pBitmapControler) g_pBitmapControler->FillRect(x + 8, y + 36, 32, 32, 1.0f, 1.0f, 1.0f, 1.0f);
  if (m_pText) m_pText->Draw2DAt(x, y, 1.0f, 1.0f, 1.0f, 1.0f);
}
