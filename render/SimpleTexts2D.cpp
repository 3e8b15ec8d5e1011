/*
 * Owns the short-lived screen texts, both plain strings and console texts, in one list of CObject.
 * Create and AddConsoleText fill it, Draw2D renders it in order, and Update steps the texts and
 * drops the dead ones, so a returned pointer must not be kept past its text's death.
 */
#include "render/SimpleTexts2D.h"

#include "render/SimpleConsoleText2D.h"
#include "render/SimpleString2D.h"

CSimpleTexts2D* g_pSimpleTexts2D = nullptr;

CSimpleTexts2D::CSimpleTexts2D() = default;
CSimpleTexts2D::~CSimpleTexts2D() { Clear(); }

int32_t CSimpleTexts2D::Update() {
  ++m_Age;
  if (!IsDead()) OnUpdate();
  m_Children.UpdateAndReap();
  return m_State;
}

void CSimpleTexts2D::Draw2D() {
  for (CObject* child : m_Children) child->Render();
}

CSimpleString2D* CSimpleTexts2D::Create(const SimpleString2DRecord& record) {
  auto* s = new CSimpleString2D;
  if (record.position) s->SetPosition2D(d3dx::Vector2(record.position[0], record.position[1]));
  // The text is copied, so the record's pointer need only be valid during this call; null becomes
  // an empty string.
  s->m_Text = record.text ? record.text : "";
  s->m_LifeLength = record.life;
  s->m_FadeLength = record.fade;
  s->m_Alignment = record.alignment;
  s->m_pSound = record.sound;
  s->m_Red = record.red, s->m_Green = record.green, s->m_Blue = record.blue;
  // The delay last among the life settings: a string that starts at once
  // plays its sound now.
  s->Delay(record.delay);
  // Turns off the default fade-in: Alpha then returns 0 while the string is delayed, so it stays
  // invisible until it starts.
  s->m_FadeIn = 0;
  s->m_Font = record.font;
  if (record.velocity) s->SetVelocity2D(d3dx::Vector2(record.velocity[0], record.velocity[1]));
  m_Children.Add(s);
  return s;
}

CSimpleConsoleText2D* CSimpleTexts2D::AddConsoleText(float x, float y, const char* text, int32_t fade) {
  // The list mixes both kinds of text, so the cast picks out the console texts and yields null for
  // the others. The loop runs before the new text is added, which therefore keeps its own
  // m_Typing.
  for (CObject* child : m_Children)
    if (auto* console = dynamic_cast<CSimpleConsoleText2D*>(child)) console->m_Typing = 0;
  auto* console = new CSimpleConsoleText2D;
  console->MoveTo(x, y, 0.0f, 0);
  console->SetText(text);
  console->m_Typing = 1;
  console->m_FadeLength = fade;
  m_Children.Add(console);
  return console;
}

void CSimpleTexts2D::Clear() { m_Children.Clear(); }
