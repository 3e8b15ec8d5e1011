/*
 * Holds textured quads placed in the world and creates them from a script command. AddQuad looks
 * up the texture, sets up a quad, places it and hands it to the list, which then owns it. The list
 * updates and renders its quads in order and frees them only in Clear, so dead ones remain but
 * stop scrolling.
 */
#include "render/SimpleTextures.h"

#include <cstring>

#include "core/CommandStatement.h"
#include "core/CommandTable.h"
#include "resources/ResourceController.h"
#include "resources/Texture.h"

CSimpleTextures* g_pSimpleTextures = nullptr;

CSimpleTexture::CSimpleTexture() = default;
CSimpleTexture::~CSimpleTexture() = default;

void CSimpleTexture::Setup(CTexture* texture, float width, float height, float alpha, float red, float green,
                           float blue, int32_t delay, int32_t life, int32_t fade, uint8_t scroll, int32_t blend) {
  m_pTexture = texture;
  m_Width = width, m_Height = height;
  m_Alpha = alpha, m_Red = red, m_Green = green, m_Blue = blue;
  m_LifeLength = life;
  m_FadeLength = fade;
  m_Scroll = scroll;
  m_Blend = blend;
  Delay(delay);
  Revive();
}

int32_t CSimpleTexture::Update() {
  ++m_Age;
  if (!IsDead()) {
    OnUpdate();
    // After 250 updates v has moved by about 0.25, and Draw then spans 0.25 to 1.25: the offset
    // moves, but the span stays one full texture.
    if (m_Scroll) m_ScrollV += 0.001f;
  }
  return m_State;
}

void CSimpleTexture::Draw() {
  if (!m_pTexture) return;
  // The quad call below takes a size but no world position, so the transform must be set first to
  // put it at this object's place.
  SetWorldTransform();
  m_pTexture->DrawQuad3D(m_Blend, 2, 0, 0, 0.0f, 0.0f, m_Width, m_Height, m_Alpha, m_Red, m_Green, m_Blue, m_ScrollU,
                         m_ScrollV, m_ScrollU + 1.0f, m_ScrollV + 1.0f, 0, 0);
}

CSimpleTextures::CSimpleTextures() = default;
CSimpleTextures::~CSimpleTextures() { Clear(); }

void CSimpleTextures::Clear() {
  for (CSimpleTexture* q : m_Children) delete q;
  m_Children.clear();
}

int32_t CSimpleTextures::Update() {
  ++m_Age;
  if (!IsDead()) OnUpdate();
  for (CSimpleTexture* q : m_Children) q->Update();
  return m_State;
}

void CSimpleTextures::Draw() {
  for (CSimpleTexture* q : m_Children) q->Render();
}

namespace {

// "StaticTexture.Add" (also "Static.Texture.Add"): texture, width, height,
// alpha, red, green, blue, delay, life, fade, x, y, z, scroll, blend.
void AddQuad(const CommandStatement& s) {
  if (!g_pSimpleTextures || !g_pResourceController) return;
  // The cast is unchecked, so a lookup with 0 as its first argument has to yield textures.
  auto* texture = static_cast<CTexture*>(g_pResourceController->GetResource(0, s.Text(1)));
  if (!texture) return;
  const char* blendName = s.Text(15);
  // The match is exact and case-sensitive: "Add" gives 1, "None" gives 4, and anything else, such
  // as "add", gives 0.
  const int32_t blend = std::strcmp(blendName, "Add") == 0 ? 1 : (std::strcmp(blendName, "None") == 0 ? 4 : 0);
  auto* quad = new CSimpleTexture;
  quad->Setup(texture, s.Float(2), s.Float(3), s.Float(4), s.Float(5), s.Float(6), s.Float(7), s.Int(8), s.Int(9),
              s.Int(10), s.Int(14) != 0 ? 1 : 0, blend);
  quad->MoveTo(s.Float(11), s.Float(12), s.Float(13), 0);
  g_pSimpleTextures->Add(quad);
}

}  // namespace

void RegisterSimpleTexturesCommands(CCommandTable& table) {
  table.AddPath(6, "StaticTexture.Add", AddQuad);
  table.AddPath(6, "Static.Texture.Add", AddQuad);
}
