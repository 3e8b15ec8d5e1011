#include "render/Balloon.h"

#include <algorithm>

#include "core/CommandStatement.h"
#include "core/CommandTable.h"
#include "core/Frames.h"
#include "platform/gfx/device.h"
#include "render/BitmapControler.h"
#include "render/RenderContext.h"
#include "resources/ResourceController.h"
#include "resources/ResourceKinds.h"
#include "resources/Texture.h"

CBalloon* g_pBalloon = nullptr;

CBalloon::CBalloon() : m_pTextTexture(std::make_unique<CTexture>()) {
  m_pTextTexture->SetSource("procedure\\text", nullptr, 0);
  m_pTextTexture->SetSize(kTextureSize, kTextureSize);
  m_State = OBJECT_DEAD;
}

CBalloon::~CBalloon() {
  m_Elements.Clear();
  m_Styles.clear();
}

void CBalloon::LoadTextTexture() {
  if (m_pTextTexture->GetTexture()) return;
  m_pTextTexture->Load();
  // A new canvas is cleared once, so that its texture knows where the text
  // it gets has ink (see Draw2D).
  if (m_pTextTexture->GetTexture() && m_pTextTexture->BeginTextUpdate(true) == 0) m_pTextTexture->EndTextUpdate();
}

void CBalloon::UnloadTextTexture() { m_pTextTexture->Unload(); }

CBalloonElement* CBalloon::AddBalloon(int32_t x, int32_t y, const char* styleName, const char* text) {
  auto* balloon = new CBalloonElement;
  balloon->m_pOwner = this;
  balloon->SetText(text);
  balloon->m_pStyle = FindStyle(styleName);
  balloon->MoveTo(static_cast<float>(x), static_cast<float>(y), 0.0f, 0);
  balloon->Reset();
  return m_Elements.Add(balloon);
}

void CBalloon::ClearAfter(int32_t frames) {
  if (frames != 0) {
    m_ClearTimer = frames;
    return;
  }
  m_ClearTimer = 0;
  m_Elements.Clear();
  if (m_pTextTexture->GetTexture() && m_pTextTexture->BeginTextUpdate(true) == 0) m_pTextTexture->EndTextUpdate();
}

void CBalloon::Revive() {
  CObjectBase::Revive();
  m_FadeCount = 0;
  m_FadeLength = 0;
  LoadTextTexture();
}

void CBalloon::Kill() {
  m_State = OBJECT_DEAD;
  UnloadTextTexture();
  ClearAfter(0);
}

void CBalloon::OnUpdate() {
  CObject::OnUpdate();
  for (CBalloonElement* balloon : m_Elements) balloon->Update();
  if (m_ClearTimer > 0 && --m_ClearTimer == 0) ClearAfter(0);
}

void CBalloon::Draw2D() {
  for (CBalloonElement* balloon : m_Elements) balloon->Render2D();
  if (!m_pTextTexture->GetTexture() || !g_pRenderContext) return;
  // The canvas is in render pixels: drawn over the render area unscaled.
  gfx::Rect area;
  area.right = g_pRenderContext->m_RenderWidth;
  area.bottom = g_pRenderContext->m_RenderHeight;
  // Only the texels the text covers hold ink: the rest of the canvas is
  // transparent black and leaves the pixels under it as they are. The same
  // quad is drawn, scissored to the ink and the two texels around it that
  // the filter reaches, so the pixels there are shaded as before.
  CBitmapControler* bc = g_pBitmapControler;
  gfx::Rect ink;
  const bool bounded = bc && m_pTextTexture->TextBounds(ink);
  if (bounded) {
    ink = ink.right > ink.left ? gfx::Rect{std::max(ink.left - 2, 0), std::max(ink.top - 2, 0),
                                           std::min(ink.right + 2, area.right), std::min(ink.bottom + 2, area.bottom)}
                               : gfx::Rect{0, 0, 0, 0};
    bc->SetScissor(&ink);
  }
  m_pTextTexture->Draw2DWithOptions(0, 0, 0, area.right, area.bottom, &area, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 0, 1, 0,
                                    1, 0);
  if (bounded) bc->SetScissor(nullptr);
}

void CBalloon::RegisterStyle(const char* name, CTexture* frame, int32_t left, int32_t top, int32_t right,
                             int32_t bottom, bool centred) {
  auto style = std::make_shared<BalloonStyle>();
  style->left = left, style->top = top, style->right = right, style->bottom = bottom;
  style->frame = frame;
  style->centred = centred ? 1 : 0;
  m_Styles[name ? name : ""] = std::move(style);
}

void CBalloon::UnregisterStyles() { m_Styles.clear(); }

std::shared_ptr<BalloonStyle> CBalloon::FindStyle(const char* name) const {
  if (!name) return nullptr;
  auto it = m_Styles.find(name);
  return it == m_Styles.end() ? nullptr : it->second;
}

// ---------------------------------------------------------------------------
// Commands "Balloon"

namespace {

// name, texture, left, top, right, bottom, centred: only with the texture.
void Register(const CommandStatement& s) {
  if (!g_pBalloon || !g_pResourceController) return;
  auto* frame = dynamic_cast<CTexture*>(g_pResourceController->GetResource(RESOURCE_TEXTURE, s.Text(2)));
  if (!frame) return;
  g_pBalloon->RegisterStyle(s.Text(1), frame, s.Int(3), s.Int(4), s.Int(5), s.Int(6), s.Bool(7));
}
void Unregister(const CommandStatement&) {
  if (g_pBalloon) g_pBalloon->UnregisterStyles();
}
// x, y, style name, text.
void Add(const CommandStatement& s) {
  if (g_pBalloon) g_pBalloon->AddBalloon(s.Int(1), s.Int(2), s.Text(3), s.Text(4));
}
// Seconds: 0 clears at once.
void Clear(const CommandStatement& s) {
  if (g_pBalloon) g_pBalloon->ClearAfter(Frames(s.Float(1)));
}
void Show(const CommandStatement&) {
  if (g_pBalloon) g_pBalloon->Revive();
}
void Hide(const CommandStatement&) {
  if (g_pBalloon) g_pBalloon->Kill();
}

}  // namespace

void RegisterBalloonCommands(CCommandTable& table) {
  table.AddGroup(3, "Balloon")
      .Add("Register", Register)
      .Add("Unregister", Unregister)
      .Add("Add", Add)
      .Add("Clear", Clear)
      .Add("Show", Show)
      .Add("Hide", Hide);
}
