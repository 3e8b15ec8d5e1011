/*
 * Manages 2D sprites in a front and a back list and creates them from script commands. The
 * creation methods all pass through CreateFromRect, where Setup fixes the texture area and size
 * and Append hands the sprite to the list and starts its life. Drawing is driven by the list's
 * Update, which renders and steps each sprite and then deletes it if dead, so skipping an Update
 * also skips the drawing. The command handlers choose the list from the first part of the command
 * name.
 */
#include "render/SimpleTextures2D.h"

#include <cstring>

#include "core/CommandStatement.h"
#include "core/CommandTable.h"
#include "core/OwnedList.h"
#include "core/Position.h"
#include "resources/ResourceController.h"
#include "resources/Texture.h"

CSimpleTextures2D* g_pSimpleTextures2DFront = nullptr;
CSimpleTextures2D* g_pSimpleTextures2DBack = nullptr;

// ---------------------------------------------------------------------------
// One sprite

CSimpleTexture2D::CSimpleTexture2D() { InitColorWhite(m_Color); }
CSimpleTexture2D::~CSimpleTexture2D() = default;

void CSimpleTexture2D::Reset() {
  CObject::Reset();
  m_Options = SpriteOptions();
  m_Name.clear();
  m_Width = m_Height = 0;
  m_pTexture = nullptr;
  m_Rect.reset();
  m_Color = d3dx::Color(1.0f, 1.0f, 1.0f, 1.0f);
}

void CSimpleTexture2D::OnUpdate() { CObject::OnUpdate(); }

void CSimpleTexture2D::Setup(CTexture* texture, const CPosition2D* rect, const d3dx::Vector3* position,
                             int32_t width, int32_t height, const d3dx::Color& color) {
  m_pTexture = texture;
  // Clears the rectangle of an earlier Setup, so that a null argument really leaves the sprite
  // without one.
  m_Rect.reset();
  // Position and size become corners: x 10, y 20, width 64 and height 32 give (10, 20, 74, 52).
  if (rect) m_Rect = gfx::Rect{rect->m_X, rect->m_Y, rect->m_X + rect->m_Width, rect->m_Y + rect->m_Height};
  m_Color = color;
  m_Width = width != 0 ? width : (rect ? rect->m_Width : 0);
  if (height != 0) {
    m_Height = height;
  } else if (!rect) {
    // Without a rectangle there is nothing to derive a height from, even when a width was given.
    m_Height = 0;
  } else if (width != 0 && rect->m_Width != 0) {
    // Keeps the rectangle's proportions: a 64 x 32 rectangle with width 128 and height 0 gives a
    // height of 64. The test for a zero rectangle width guards this division; that case takes the
    // rectangle's height unscaled.
    m_Height = static_cast<int32_t>(static_cast<float>(rect->m_Height) * static_cast<float>(width) /
                                    static_cast<float>(rect->m_Width));
  } else {
    m_Height = rect->m_Height;
  }
  if (position) MoveTo(*position, 0);
}

float CSimpleTexture2D::LifeAlpha() const {
  switch (m_State) {
    case OBJECT_DELAYED:
      // The count is what remains of the delay: 10 left of 40 gives 0.75. A length of 0 gives 0
      // instead of dividing by zero.
      return m_DelayLength != 0 ? 1.0f - static_cast<float>(m_DelayCount) / static_cast<float>(m_DelayLength) : 0.0f;
    case OBJECT_ALIVE: return 1.0f;
    case OBJECT_ENDING:
      // Here the remaining count is used directly, so 10 left of 40 gives 0.25.
      return m_FadeLength != 0 ? static_cast<float>(m_FadeCount) / static_cast<float>(m_FadeLength) : 1.0f;
    default: return -1.0f;
  }
}

void CSimpleTexture2D::Draw() {
  const float alpha = LifeAlpha();
  // The test covers both an opacity of 0 and the -1 that LifeAlpha returns for states outside its
  // three cases.
  if (alpha <= 0.0f || !m_pTexture) return;
  m_pTexture->Draw2D(0, static_cast<int32_t>(m_Position.x), static_cast<int32_t>(m_Position.y), m_Width, m_Height,
                     m_Rect ? &*m_Rect : nullptr, alpha, m_Color.r, m_Color.g, m_Color.b, &m_Options, 1.0f, 0);
}

// ---------------------------------------------------------------------------
// The list

CSimpleTextures2D::CSimpleTextures2D() = default;
CSimpleTextures2D::~CSimpleTextures2D() { Clear(); }

void CSimpleTextures2D::Clear() {
  for (CSimpleTexture2D* s : m_Children) delete s;
  m_Children.clear();
}

CSimpleTexture2D* CSimpleTextures2D::Append(CSimpleTexture2D* sprite, int32_t delay, int32_t life, int32_t fade) {
  // The list owns the sprite from here on. Callers get a borrowed pointer that is valid until
  // Clear or until an Update finds the sprite dead.
  m_Children.push_back(sprite);
  sprite->m_ManagedByLife = 1;
  sprite->m_LifeLength = life;
  sprite->m_FadeLength = fade;
  // Comes after the life and fade lengths, so both are in place when the delay starts.
  sprite->Delay(delay);
  return sprite;
}

CSimpleTexture2D* CSimpleTextures2D::CreateFromRect(const char* name, const d3dx::Vector3* position, int32_t width,
                                                    int32_t height, CTexture* texture, const CPosition2D* rect,
                                                    int32_t delay, int32_t life, int32_t fade) {
  auto* s = new CSimpleTexture2D;
  s->m_Name = name ? name : "";
  s->Setup(texture, rect, position, width, height, d3dx::Color(1.0f, 1.0f, 1.0f, 1.0f));
  return Append(s, delay, life, fade);
}

CSimpleTexture2D* CSimpleTextures2D::Create(const char* name, const d3dx::Vector3* position, int32_t width,
                                            int32_t height, CTexture* texture, int32_t delay, int32_t life,
                                            int32_t fade) {
  // With no rectangle to fall back on, a width or height of 0 stays 0 in Setup.
  return CreateFromRect(name, position, width, height, texture, nullptr, delay, life, fade);
}

CSimpleTexture2D* CSimpleTextures2D::AddTexture(const d3dx::Vector3* position, CTexture* texture, int32_t delay,
                                                int32_t life, int32_t fade) {
  // A null texture still creates a sprite, with size 0; Draw returns early for it, while its life
  // runs as usual.
  const int32_t w = texture ? texture->GetWidth() : 0, h = texture ? texture->GetHeight() : 0;
  return CreateFromRect("", position, w, h, texture, nullptr, delay, life, fade);
}

CSimpleTexture2D* CSimpleTextures2D::Find(const char* name) const {
  if (!name) return nullptr;
  for (CSimpleTexture2D* s : m_Children)
    if (s->m_Name == name) return s;
  return nullptr;
}

int32_t CSimpleTextures2D::Update() {
  ++m_Age;
  if (!IsDead()) OnUpdate();
  // The dead test follows the step, so a sprite whose life ends in this call is removed in the
  // same call. Pointers to it must not be used afterwards.
  WalkAndDelete(m_Children, [](CSimpleTexture2D* s) {
    s->RenderAndUpdate();
    return s->IsDead();
  });
  return m_State;
}

// ---------------------------------------------------------------------------
// Commands "StaticTexture2DFront" and "StaticTexture2DBack"

namespace {

CSimpleTextures2D* ListOf(const CommandStatement& s) {
  // Only the exact back name selects the back list; any other name falls through to the front one.
  return s.Component(0) == "StaticTexture2DBack" ? g_pSimpleTextures2DBack : g_pSimpleTextures2DFront;
}

CTexture* TextureNamed(const char* name) {
  return g_pResourceController ? static_cast<CTexture*>(g_pResourceController->GetResource(0, name)) : nullptr;
}

void Clear(const CommandStatement& s) {
  if (CSimpleTextures2D* list = ListOf(s)) list->Clear();
}

void SetSingleColorMode(const CommandStatement& s) {
  CSimpleTextures2D* list = ListOf(s);
  if (CSimpleTexture2D* sprite = list ? list->Find(s.Text(1)) : nullptr)
    sprite->m_Options.singleColor = s.Int(2) != 0 ? 1 : 0;
}

void SetColor(const CommandStatement& s) {
  CSimpleTextures2D* list = ListOf(s);
  if (CSimpleTexture2D* sprite = list ? list->Find(s.Text(1)) : nullptr)
    sprite->m_Color = d3dx::Color(s.Float(2), s.Float(3), s.Float(4), s.Float(5));
}

void Add3(const CommandStatement& s) {
  CSimpleTextures2D* list = ListOf(s);
  CTexture* texture = TextureNamed(s.Text(1));
  if (!list || !texture) return;
  const d3dx::Vector3 at(static_cast<float>(s.Int(4)), static_cast<float>(s.Int(5)), 0.0f);
  // Argument 2 names a rectangle of the texture and argument 3 names the sprite. Setup copies the
  // rectangle, so the pointer is needed only during this call.
  list->CreateFromRect(s.Text(3), &at, s.Int(6), s.Int(7), texture, texture->FindRect(s.Text(2)), s.Int(8), s.Int(9),
                       s.Int(10));
}

void Add2(const CommandStatement& s) {
  CSimpleTextures2D* list = ListOf(s);
  CTexture* texture = TextureNamed(s.Text(1));
  if (!list || !texture) return;
  const d3dx::Vector3 at(static_cast<float>(s.Int(2)), static_cast<float>(s.Int(3)), 0.0f);
  // The sprite takes the texture's name, so SetColor and SetSingleColorMode find it by that. With
  // several sprites of one texture, they reach only the first in the list.
  CSimpleTexture2D* sprite = list->Create(s.Text(1), &at, s.Int(4), s.Int(5), texture, s.Int(6), s.Int(7), s.Int(8));
  const d3dx::Vector3 velocity(s.Float(9), s.Float(10), s.Float(11));
  sprite->SetVelocity(&velocity);
}

void Add(const CommandStatement& s) {
  CSimpleTextures2D* list = ListOf(s);
  CTexture* texture = TextureNamed(s.Text(1));
  if (!list || !texture) return;
  const d3dx::Vector3 at(s.Float(2), s.Float(3), 0.0f);
  // Times are read with FrameCount here, whereas Add2 and Add3 read them as plain integers.
  list->AddTexture(&at, texture, s.FrameCount(4), s.FrameCount(5), s.FrameCount(6));
}

// Lets a command be registered and accepted without any effect.
void Nothing(const CommandStatement&) {}

}  // namespace

void RegisterSimpleTextures2DCommands(CCommandTable& table) {
  table.AddGroup(3, "TextTexture2DBack").Add("", Nothing);
  table.AddGroup(3, "TextTexture2DFront").Add("", Nothing);
  // Both names share the same handlers, and ListOf tells them apart by the name used in the call.
  // A name changed here must be changed there too.
  for (const char* key : {"StaticTexture2DBack", "StaticTexture2DFront"}) {
    table.AddGroup(3, key)
        .Add("Clear", Clear)
        .Add("SetSingleColorMode", SetSingleColorMode)
        .Add("SetColor", SetColor)
        .Add("Add3", Add3)
        .Add("Add2", Add2)
        .Add("Add", Add);
  }
}
