/*
 * Keeps named text panels, each with its own texture, and opens them to script commands. Add
 * creates a panel; BeginTextUpdate, DrawText and EndTextUpdate, in that order, write into its
 * texture; the other commands find it by name and change its state or draw options. On screen a
 * panel goes through either DrawUnderGlare or Draw2D, depending on its under-glare flag, and
 * DrawGlare repeats it at a smaller or larger scale in the glare target. The list frees its panels
 * only in Clear, which the destructor also calls.
 */
#include "render/SimpleTextTextures2D.h"

#include "core/CommandStatement.h"
#include "core/CommandTable.h"
#include "foundation/StdUtils.h"
#include "render/BitmapControler.h"
#include "render/RenderContext.h"
#include "resources/Texture.h"

CSimpleTextTextures2D* g_pSimpleTextTextures2D = nullptr;

// ---------------------------------------------------------------------------
// One panel

CSimpleTextTexture2D::CSimpleTextTexture2D() {
  InitColorWhite(m_Color);
  m_Options.outline = 1;
}

CSimpleTextTexture2D::~CSimpleTextTexture2D() = default;

void CSimpleTextTexture2D::CreateTexture(int32_t width, int32_t height) {
  // The old texture is destroyed before the new one is allocated, so the two never exist together.
  // Raw pointers taken from m_pTexture earlier are dangling after this.
  m_pTexture.reset();
  m_pTexture = std::make_unique<CTexture>();
  m_pTexture->CreateTextTexture(width, height);
}

float CSimpleTextTexture2D::DrawAlpha() const {
  // While ending, the fade ratio replaces the colour's alpha rather than multiplying it: a count
  // of 15 out of 60 gives 0.25 whatever m_Color.a is. A fade length of 0 gives 1 and avoids the
  // division by zero.
  if (m_State == OBJECT_ENDING)
    return m_FadeLength != 0 ? static_cast<float>(m_FadeCount) / static_cast<float>(m_FadeLength) : 1.0f;
  return m_Color.a;
}

void CSimpleTextTexture2D::Draw2D() {
  if (!m_pTexture) return;
  // The panel's texels outside its text's ink are transparent black: the
  // panel and its shadow copies are drawn over the pixels the ink reaches.
  SpriteOptions options = m_Options;
  // The options hold a pointer to this local rectangle, which is why they are a local copy: set in
  // m_Options, the pointer would dangle once the method returns.
  gfx::Rect ink;
  if (m_pTexture->TextBounds(ink)) options.ink = &ink;
  m_pTexture->Draw2D(0, static_cast<int32_t>(m_Position.x), static_cast<int32_t>(m_Position.y),
                     m_pTexture->GetWidth(), m_pTexture->GetHeight(), nullptr, DrawAlpha(), m_Color.r, m_Color.g,
                     m_Color.b, &options, 1.0f, 0);
}

void CSimpleTextTexture2D::DrawGlare() {
  if (!m_Options.glare || !m_pTexture || !g_pBitmapControler || !g_pRenderContext) return;
  gfx::Texture* glare = g_pBitmapControler->m_GlareTarget.texture;
  gfx::SurfaceDesc desc;
  if (!glare || gfx::Failed(glare->GetLevelDesc(0, desc))) return;
  // The width serves for both axes because the target is square. With a side of 256 and a 1024 x
  // 512 render size, sx is 0.25 and sy is 0.5, so a 512 x 512 panel at (400, 100) becomes 128 x
  // 256 at (100, 50).
  const float side = static_cast<float>(desc.width);
  const float sx = side / static_cast<float>(g_pRenderContext->m_RenderWidth);
  const float sy = side / static_cast<float>(g_pRenderContext->m_RenderHeight);
  m_pTexture->Draw2D(0, static_cast<int32_t>(m_Position.x * sx), static_cast<int32_t>(m_Position.y * sy),
                     static_cast<int32_t>(static_cast<float>(m_pTexture->GetWidth()) * sx),
                     static_cast<int32_t>(static_cast<float>(m_pTexture->GetHeight()) * sy), nullptr, DrawAlpha(),
                     m_Color.r, m_Color.g, m_Color.b, &m_Options, 1.0f, 0);
}

// ---------------------------------------------------------------------------
// The list

CSimpleTextTextures2D::CSimpleTextTextures2D() = default;
CSimpleTextTextures2D::~CSimpleTextTextures2D() { Clear(); }

CSimpleTextTexture2D* CSimpleTextTextures2D::Create(const char* name, float x, float y, int32_t width,
                                                    int32_t height) {
  auto* panel = new CSimpleTextTexture2D;
  panel->m_Name = name ? name : "";
  panel->MoveTo(x, y, 0.0f, 0);
  // Each size falls back on its own: 300 x 0 makes a 300 x 512 texture.
  panel->CreateTexture(width != 0 ? width : 512, height != 0 ? height : 512);
  panel->m_Color = d3dx::Color(1.0f, 1.0f, 1.0f, 1.0f);
  // The list owns the panel from here on; the returned pointer is borrowed and valid until Clear.
  m_Children.push_back(panel);
  return panel;
}

CSimpleTextTexture2D* CSimpleTextTextures2D::Find(const char* name) const {
  if (!name) return nullptr;
  // The first match wins. Create accepts a name already in use, so a later panel of the same name
  // cannot be reached by name while the earlier one is in the list.
  for (CSimpleTextTexture2D* p : m_Children)
    if (p->m_Name == name) return p;
  return nullptr;
}

void CSimpleTextTextures2D::Clear() {
  for (CSimpleTextTexture2D* p : m_Children) delete p;
  m_Children.clear();
}

void CSimpleTextTextures2D::DrawUnderGlare() {
  for (CSimpleTextTexture2D* p : m_Children)
    if (p->m_Options.underGlare) p->Render2D();
}

void CSimpleTextTextures2D::Draw2D() {
  for (CSimpleTextTexture2D* p : m_Children)
    if (!p->m_Options.underGlare) p->Render2D();
}

void CSimpleTextTextures2D::DrawGlare() {
  for (CSimpleTextTexture2D* p : m_Children) p->RenderGlare();
}

int32_t CSimpleTextTextures2D::Update() {
  ++m_Age;
  if (!IsDead()) OnUpdate();
  // Dead panels stay in the list on purpose of the lookup: the Show command can still find one by
  // name and revive it.
  for (CSimpleTextTexture2D* p : m_Children) p->Update();
  return m_State;
}

// ---------------------------------------------------------------------------
// Commands "SimpleText"

namespace {

// Argument 1 names the panel in the commands that use this helper. The result is null when there
// is no list or no such panel, and those commands then do nothing.
CSimpleTextTexture2D* Panel(const CommandStatement& s) {
  return g_pSimpleTextTextures2D ? g_pSimpleTextTextures2D->Find(s.Text(1)) : nullptr;
}

// Reads argument 2 and folds any non-zero value to 1.
uint8_t Flag(const CommandStatement& s) { return s.Int(2) != 0 ? 1 : 0; }

void Show(const CommandStatement& s) {
  if (CSimpleTextTexture2D* p = Panel(s)) p->Revive();
}
void Hide(const CommandStatement& s) {
  if (CSimpleTextTexture2D* p = Panel(s)) p->Kill();
}
void SetUnderGlareMode(const CommandStatement& s) {
  if (CSimpleTextTexture2D* p = Panel(s)) p->m_Options.underGlare = Flag(s);
}
void SetGlareMode(const CommandStatement& s) {
  if (CSimpleTextTexture2D* p = Panel(s)) p->m_Options.glare = Flag(s);
}
void SetRadian(const CommandStatement& s) {
  if (CSimpleTextTexture2D* p = Panel(s)) p->m_Options.rotation = s.Float(2);
}
void SetSingleColorMode(const CommandStatement& s) {
  if (CSimpleTextTexture2D* p = Panel(s)) p->m_Options.singleColor = Flag(s);
}
void SetColor(const CommandStatement& s) {
  // Alpha is set back to 1 with each colour change, since the command takes only red, green and
  // blue.
  if (CSimpleTextTexture2D* p = Panel(s)) p->m_Color = d3dx::Color(s.Float(2), s.Float(3), s.Float(4), 1.0f);
}
void SetPosition(const CommandStatement& s) {
  if (CSimpleTextTexture2D* p = Panel(s)) p->MoveTo(s.Float(2), s.Float(3), s.Float(4), 0);
}
void Add(const CommandStatement& s) {
  if (g_pSimpleTextTextures2D) g_pSimpleTextTextures2D->Create(s.Text(1), s.Float(2), s.Float(3), s.Int(4), s.Int(5));
}
void BeginTextUpdate(const CommandStatement& s) {
  CSimpleTextTexture2D* p = Panel(s);
  if (p && p->m_pTexture) p->m_pTexture->BeginTextUpdate(true);
}
void EndTextUpdate(const CommandStatement& s) {
  CSimpleTextTexture2D* p = Panel(s);
  if (p && p->m_pTexture) p->m_pTexture->EndTextUpdate();
}
void Dying(const CommandStatement& s) {
  if (CSimpleTextTexture2D* p = Panel(s)) p->End(s.Int(2), 0);
}
// Text goes only into a locked texture; outside BeginTextUpdate and
// EndTextUpdate (or after a lock that failed) the line is refused.
void DrawText(const CommandStatement& s) {
  CSimpleTextTexture2D* p = Panel(s);
  if (!p || !p->m_pTexture) return;
  CTexture& t = *p->m_pTexture;
  if (!t.IsLocked() || !t.GetLockedTexture()) {
    GetStdUtils().Report("SimpleText.DrawText - texture is not locked", s.Line());
    return;
  }
  // The text is written in one fixed colour. The panel's m_Color is applied when the texture is
  // drawn, so SetColor affects text already written without drawing it again.
  t.DrawString(s.Int(2), s.Int(3), s.Int(4), 0xFFFFFFu, s.Text(5), 0, 0, nullptr, nullptr, 0);
}

}  // namespace

void RegisterSimpleTextTextures2DCommands(CCommandTable& table) {
  table.AddGroup(7, "SimpleText")
      .Add("Show", Show)
      .Add("Hide", Hide)
      .Add("SetUnderGlareMode", SetUnderGlareMode)
      .Add("SetGlareMode", SetGlareMode)
      .Add("SetRadian", SetRadian)
      .Add("SetSingleColorMode", SetSingleColorMode)
      .Add("SetColor", SetColor)
      .Add("SetPosition", SetPosition)
      .Add("Add", Add)
      .Add("BeginTextUpdate", BeginTextUpdate)
      .Add("EndTextUpdate", EndTextUpdate)
      .Add("Dying", Dying)
      .Add("DrawText", DrawText);
}
