/*
 * Launches a spent cartridge with a velocity fixed at construction, then moves, drops and spins it
 * a frame at a time. The mesh takes the cartridge's position only in Update, so a position set
 * after construction shows once Update has run.
 */
#include "games/EmptyCartridge.h"

#include "games/Player.h"
#include "render/EffectResources.h"
#include "render/RenderContext.h"

CEmptyCartridge::CEmptyCartridge() {
  m_Mesh.Setup(5, m_Mesh.m_Position, FindEffectMesh("emptycartridge"));
  m_FadeLength = kLifeFrames;
  m_FadeCount = kLifeFrames;
  m_State = OBJECT_ENDING;

  // The frame of the first player's facing, whichever unit fired.
  d3dx::Vector3 facing(0.0f, 0.0f, 1.0f);
  if (g_pPlayers[0]) facing = g_pPlayers[0]->m_Target;
  const d3dx::Vector3 up = g_pRenderContext ? g_pRenderContext->m_UpVector : d3dx::Vector3(0.0f, 1.0f, 0.0f);
  const d3dx::Vector3 f = d3dx::Vec3Normalize(facing);
  // With up (0, 1, 0) and facing (0, 0, 1), r is (1, 0, 0) and u is (0, 1, 0), so the velocity is
  // (0.3, 0.2, -0.01).
  const d3dx::Vector3 r = d3dx::Vec3Normalize(d3dx::Vec3Cross(up, f));
  const d3dx::Vector3 u = d3dx::Vec3Normalize(d3dx::Vec3Cross(f, r));
  const d3dx::Vector3 velocity = r * 0.3f + u * 0.2f - f * 0.01f;
  SetVelocity(&velocity);
}

CEmptyCartridge::~CEmptyCartridge() = default;

int32_t CEmptyCartridge::Update() {
  ++m_Age;
  if (!IsDead()) CObject::OnUpdate();
  AddVelocity(d3dx::Vector3(0.0f, -kGravity, 0.0f));
  m_Mesh.MoveTo(m_Position, 0);
  // The angle is worked out from the age, not accumulated: 1.2 at age 120.
  const float turn = static_cast<float>(m_Age) * 0.01f;
  m_Mesh.RotateTo(turn, turn, 0.0f, 0);
  return m_State;
}

void CEmptyCartridge::Render() { m_Mesh.Render(); }
