/*
 * Measures and draws a caption's text once, in Setup, and afterwards only copies the finished
 * texture to the screen. Setup finishes with End, so the object's own ending phase is the timer,
 * and Render2D draws until the object is dead. The commands reach the caption through g_pCaption
 * and leave it alone while that is null.
 */
#include "render/Caption.h"

#include <algorithm>
#include <string>

#include "core/CommandStatement.h"
#include "core/CommandTable.h"
#include "core/DrawGuard.h"
#include "foundation/StringToken.h"
#include "render/RenderContext.h"
#include "resources/ResourceController.h"
#include "resources/Texture.h"
#include "sound/PlaySound.h"

CCaption* g_pCaption = nullptr;

CCaption::CCaption() : m_pTexture(std::make_unique<CTexture>()) {
  m_pTexture->SetSource("procedure\\text", nullptr, 0);
  m_pTexture->SetSize(kTextureWidth, kTextureHeight);
  // The caption owns the texture; the run-time list only reaches it.
  if (g_pResourceController) g_pResourceController->AddRuntimeResource(1, m_pTexture.get());
  m_State = OBJECT_DEAD;
}

CCaption::~CCaption() = default;

void CCaption::Kill() { m_State = OBJECT_DEAD; }

void CCaption::Setup(const char* text, int32_t frames) {
  CTexture& t = *m_pTexture;
  // Loaded on first use, and again whenever the texture object is gone.
  if (!t.GetTexture()) t.Load();
  StdUtils::CStringToken lines;
  lines.Tokenize(text ? text : "", "\\n");
  const int32_t n = static_cast<int32_t>(lines.Count());
  int32_t widest = 0;
  for (const std::string& line : lines.m_Tokens) {
    int32_t width = 0;
    // The first pass takes only the widths. It has to finish before drawing starts, because every
    // line's x depends on the widest one.
    t.DrawString(0, 0, kLineHeight, 0xFFFFFFu, line.c_str(), 0, -1, nullptr, &width, 0);
    widest = std::max(widest, width);
  }
  t.BeginTextUpdate(true);
  // All lines share one left edge, and the widest is centred: 400 wide gives x = 312. Two lines
  // start at y = (64 - 48) / 2 = 8 and 32; three would need 72 of the 64 rows and start at -4.
  const int32_t x = (kTextureWidth - widest) / 2;
  int32_t y = (kTextureHeight - kLineHeight * n) / 2;
  for (const std::string& line : lines.m_Tokens) {
    t.DrawString(x, y, kLineHeight, 0xFFFFFFu, line.c_str(), 0, 0, nullptr, nullptr, 0);
    y += kLineHeight;
  }
  t.EndTextUpdate();
  End(frames != 0 ? frames : kDefaultFrames, 0);
}

void CCaption::Render2D() {
  if (IsDead() || !IsDrawFrame()) return;
  SetWorldTransform();
  Draw2D();
}

void CCaption::Draw2D() {
  if (!g_pRenderContext) return;
  const CRenderContext& rc = *g_pRenderContext;
  // x may be negative: on a virtual screen 640 wide it is (640 - 1024) / 2 = -192, and the text
  // stays centred because it sits in the middle of the texture.
  m_pTexture->Draw2DAt((rc.m_VirtualWidth - m_pTexture->GetWidth()) / 2, rc.m_VirtualHeight - 80, 1.0f, 1.0f, 1.0f,
                       1.0f);
}

// ---------------------------------------------------------------------------
// Commands "Caption"

namespace {

// text, frames, sound name: the sound effect of that name, when there is
// one, plays once, not positional.
void Setup(const CommandStatement& s) {
  // The sound below does not depend on the caption: it plays even when there is no instance.
  if (g_pCaption) g_pCaption->Setup(s.Text(1), s.Int(2));
  const char* sound = s.Text(3);
  if (sound && *sound) PlaySoundEx(FindSound(2, sound), nullptr, false, true, true);
}

}  // namespace

void RegisterCaptionCommands(CCommandTable& table) {
  // "Add" runs the same handler as "Setup", so it replaces the text and does not append to it.
  table.AddGroup(9, "Caption").Add("Setup", Setup).Add("Add", Setup);
}
