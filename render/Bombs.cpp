/*
 * Creates bombs that share one looked-up texture, and draws and steps them from the manager's own
 * Update, so no separate Render call is needed for them.
 */
#include "render/Bombs.h"

#include "render/EffectResources.h"

CBombs* g_pBombs = nullptr;

CBombs::CBombs() : m_pTexture(FindEffectTexture("bomb")) {}
CBombs::~CBombs() = default;

CBomb* CBombs::AddBomb(const d3dx::Vector3& position, const d3dx::Vector3* velocity, float diameter) {
  auto* bomb = new CBomb();
  bomb->MoveTo(position, 0);
  if (velocity) bomb->SetVelocity(velocity);
  bomb->m_pTexture = m_pTexture;
  bomb->m_Diameter = diameter;
  // The list owns the bomb from here; the returned pointer must not be used after the bomb is
  // reaped or the list cleared.
  return m_Bombs.Add(bomb);
}

CBomb* CBombs::AddBombAt(const d3dx::Vector3& position, float diameter) {
  return AddBomb(position, nullptr, diameter);
}

int32_t CBombs::Update() {
  ++m_Age;
  if (m_State == OBJECT_DEAD) return m_State;
  OnUpdate();
  // In any state but alive the bombs are neither drawn nor advanced.
  if (m_State != OBJECT_ALIVE) return m_State;
  // Drawn, then updated; one dead after its update goes with this walk.
  m_Bombs.ForEach([](CBomb* bomb) { bomb->Render(); });
  m_Bombs.UpdateAndReap();
  return m_State;
}
