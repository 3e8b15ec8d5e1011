/*
 * Fires one shot and ends the skill once its bullets are out. Start fixes the target point, the
 * parameter record and the flight time, so it has to run before the first update. OnUpdate then
 * takes one of two paths by that flight time: zero makes the whole row of bullets on the first
 * update, anything longer counts down while PlaceShell moves the shell. Both paths build their
 * bullets in MakeBullet, which hands them to the output list given to Start.
 */
#include "games/SkillNormalShot.h"

#include <cmath>

#include "core/Frames.h"
#include "foundation/Random.h"
#include "games/ArenaMath.h"
#include "games/Bullet.h"
#include "games/PFShootingGameController.h"
#include "render/Beam.h"
#include "render/BitmapControler.h"
#include "render/Effector.h"
#include "render/SimpleMesh.h"
#include "resources/PlayerParameterConst.h"
#include "resources/ResourceController.h"
#include "resources/ResourceKinds.h"
#include "resources/Mesh.h"
#include "sound/PlaySound.h"

CSkillNormalShot::CSkillNormalShot() : m_pShell(std::make_unique<CSimpleMesh>()) { m_CancelMode = 1; }

// Defined here because the header only declares CSimpleMesh, and unique_ptr needs the full type to
// delete it.
CSkillNormalShot::~CSkillNormalShot() = default;

void CSkillNormalShot::Reset() { CSkill2::Reset(); }

const char* CSkillNormalShot::BulletRecord(int32_t kind) {
  if (kind == 2) return "skill_bullet2";
  if (kind == 3) return "skill_bullet3";
  return "skill_bullet1";
}

void CSkillNormalShot::Start(CPlayer* source, CPlayer* target, CPFShootingGameController* owner,
                             CGameController::ObjectList* outputList, int32_t /*value*/, const char* sound,
                             float speedFactor, int32_t mode, int32_t bulletKind) {
  SetContext(source, target, owner, outputList, nullptr);
  if (target) {
    m_TargetPoint = *target->GetWorldPosition();
  } else if (source) {
    // With no target the shot aims at the source's own x and y with z set to 20; with neither unit
    // the last point stays.
    m_TargetPoint = *source->GetWorldPosition();
    m_TargetPoint.z = 20.0f;
  }
  m_BulletKind = bulletKind;
  m_BulletRecord = BulletRecord(bulletKind);
  LoadParameter(m_BulletRecord.c_str());
  const CPlayerParameterConst* record = GetParameter();
  // The product is cut to a whole number: an activation time of 15 and a factor of 0.5 give 7. A
  // missing record gives 0, except for kind 3.
  m_TriggerCount = bulletKind == 3 ? 1 : static_cast<int32_t>(static_cast<float>(record ? record->m_ActivationTime : 0) *
                                                               speedFactor);
  m_SoundName = sound ? sound : "";
  m_Mode = mode;
  const d3dx::Vector3 from = source ? *source->GetWorldPosition() : d3dx::Vector3();
  SetTarget(arena::DirectionTo(from, m_TargetPoint), 0);
  const float d = arena::Distance(from, m_TargetPoint);
  // 200 units give 120 updates, while 99 units give 0 and so the immediate shot.
  m_FlightTime = m_FlightCountdown = d < 100.0f ? 0 : static_cast<int32_t>(60.0f * d * 0.01f);
  if (g_pResourceController)
    m_pShell->m_pMesh = dynamic_cast<CMesh*>(g_pResourceController->GetResource(RESOURCE_MESH, "starshell"));
}

void CSkillNormalShot::Aim() {
  if (CPlayer* target = GetTargetUnit()) m_TargetPoint = *target->GetWorldPosition();
  m_TargetUnit.Clear();
}

void CSkillNormalShot::PlaceShell() {
  CPlayer* source = m_User.Get();
  if (!source) return;
  const d3dx::Vector3 from = *source->GetWorldPosition();
  // t runs from 0 at the start of the flight towards 1. The y offset is a tent over it: 0 at t =
  // 0, 2 at t = 0.5 and 0 again at t = 1. The path ends 2.5 units short of the target point, the
  // length of the direction vector set below.
  const float t = m_FlightTime > 0 ? 1.0f - static_cast<float>(m_FlightCountdown) / static_cast<float>(m_FlightTime)
                                   : 1.0f;
  const d3dx::Vector3 u = arena::DirectionTo(from, m_TargetPoint);
  const float L = arena::Distance(from, m_TargetPoint) - 2.5f;
  const d3dx::Vector3 at = from + u * (t * L) + d3dx::Vector3(0.0f, (0.5f - std::fabs(t - 0.5f)) * 4.0f, 0.0f);
  m_pShell->MoveTo(at, 0);
  m_pShell->SetTargetMode(TARGET_DIRECTION);
  m_pShell->SetTarget(u * 2.5f, 0);
}

void CSkillNormalShot::MakeBullet(const d3dx::Vector3& at, CPlayer* target, CPlayer* beam) {
  if (!m_pOutputList) return;
  auto* bullet = new CBullet();
  bullet->LoadParameter(m_BulletRecord.c_str());
  bullet->SetTarget(*GetDirection(), 0);
  bullet->MoveTo(at, 0);
  bullet->SetTargetUnit(target);
  bullet->Revive();
  if (beam) bullet->m_AttachedUnit = beam;
  m_pOutputList->push_back(bullet);
}

void CSkillNormalShot::OnUpdate() {
  CSkill2::OnUpdate();
  CPlayer* source = m_User.Get();
  const bool first = m_Age == 0;
  if (first && source) {
    const d3dx::Vector3 from = *source->GetWorldPosition();
    PlaySoundByName(m_SoundName.c_str(), from);
    if (g_pEffector) g_pEffector->CreateMuzzleFlash(from, 2.0f);
  }
  PlaceShell();
  if (m_FlightCountdown > 0) {
    if (--m_FlightCountdown == 0) {
      // A target still held is hit where it stands now; after Aim, or when the unit is gone, the
      // stored point serves. The source is not needed here, so its loss does not stop the flight.
      CPlayer* target = GetTargetUnit();
      MakeBullet(target ? *target->GetWorldPosition() : m_TargetPoint, target, nullptr);
      Kill();
    }
    return;
  }
  // A near shot has just this one chance: with no source or no output list on the first update it
  // makes nothing and is killed on a later one.
  if (!first || !source || !m_pOutputList) {
    if (!first) Kill();
    return;
  }
  const d3dx::Vector3 from = *source->GetWorldPosition();
  const d3dx::Vector3 u = arena::DirectionTo(from, m_TargetPoint);
  const float L = arena::Distance(from, m_TargetPoint);
  auto* beam = new CBeam();
  if (m_pOwner) beam->m_AttachedUnit = &m_pOwner->m_LightBalls;
  if (m_Mode == 1) {
    beam->Start(from, m_TargetPoint - from, 0.5f, 20.0f);
    beam->End(30, 0);
    if (m_pOwner) m_pOwner->m_ObjectList4.push_back(beam);
  } else if (g_pBitmapControler) {
    const float r1 = static_cast<float>(EngineRandom.GetReal());
    const float w = 0.3f + 0.2f * static_cast<float>(EngineRandom.GetReal());
    // The tracer is a 2.5 unit piece at a random part of the way: r1 = 0.5 over 40 units starts it
    // 20 units out.
    const d3dx::Vector3 a = from + u * (r1 * L);
    const d3dx::Vector3 b = a + u * 2.5f;
    g_pBitmapControler->DrawLine3D(a.x, a.y, a.z, b.x, b.y, b.z, 1.0f, w, w, 0.0f);
  }
  const CPlayerParameterConst* record = GetParameter();
  const float step = record ? record->m_SphereCollisionDiameter : 0.0f;
  CPlayer* target = GetTargetUnit();
  // The first bullet sits on the source and the last seven steps out: a diameter of 2 spans 14
  // units. Without a record all eight share the source's position.
  for (int k = 0; k < 8; ++k) MakeBullet(from + u * (static_cast<float>(k) * step), target, m_Mode == 1 ? beam : nullptr);
  // Without a beam in list 4 nothing else owns it.
  if (m_Mode != 1 || !m_pOwner) delete beam;
  Kill();
}

void CSkillNormalShot::Draw() {
  if (m_FlightTime > 0) m_pShell->Render();
}

void CSkillNormalShot::DrawGlare() {
  if (m_FlightTime > 0) m_pShell->RenderGlare();
}
