#include "games/Player.h"

#include <algorithm>

#include "core/EngineSubsystemHooks.h"
#include "foundation/StdUtils.h"
#include "render/SimpleMesh.h"
#include "resources/PlayerParameterConst.h"
#include "resources/ResourceController.h"
#include "resources/ResourceKinds.h"

CPlayer* g_pPlayers[CPlayer::kSlotCount] = {};

CPlayer::CPlayer()
    : CPlayerBase(), m_pModel(std::make_unique<CSimpleMesh>()), m_pParameter(std::make_unique<CPlayerParameterConst>()) {
  m_UnitID = ++GetStdUtils().m_SerialCounter;
  m_Handle = UnitTable::Enter(this);
  CPlayer::Reset();
}

CPlayer::~CPlayer() { UnitTable::Leave(m_Handle); }

void CPlayer::OnUpdate() {
  CObject::OnUpdate();
  m_pModel->Update();
}

void CPlayer::Reset() {
  CObject::Reset();
  m_pModel->m_pSyncObject = this;
  m_AttachedUnit.Clear();
  m_TargetPointsSet = 0;
  PlayIdleMotion();
}

void CPlayer::PlayIdleMotion() {
  MotionRequest idle;
  idle.name = "idle";
  m_pModel->SetMotion(idle);
}

void CPlayer::PlayMotion(const MotionRequest& request) { m_pModel->SetMotion(request); }

void CPlayer::UpdateMesh() {
  if (!m_pParameter) return;
  m_pModel->m_pMesh = m_ArmorBroken ? m_pParameter->m_pArmorBrokenMesh : m_pParameter->m_pMesh;
}

void CPlayer::Draw() {
  CObject::CopyTo(m_pModel.get());
  if (!m_pParameter) return;
  UpdateMesh();
  m_pModel->Render();
}

void CPlayer::DrawSoftShadow() { m_pModel->RenderSoftShadow(); }
void CPlayer::DrawShadowMap() { m_pModel->RenderShadowMap(); }
void CPlayer::DrawDepthEdge() { m_pModel->RenderDepthEdge(); }
void CPlayer::DrawGlare() { m_pModel->RenderGlare(); }

void CPlayer::SetTargetPoints(const d3dx::Vector3& first, const d3dx::Vector3& second) {
  m_FirstTarget = first;
  m_SecondTarget = second;
  m_TargetPointsSet = 1;
  // Attached units may form a ring; each is reached once per call.
  static int depth = 0;
  CPlayer* attached = m_AttachedUnit.Get();
  if (!attached || attached == this || depth >= kSlotCount) return;
  ++depth;
  attached->SetTargetPoints(first, second);
  --depth;
}

bool CPlayer::LoadParameter(const char* recordName) {
  if (!recordName) return false;
  if (g_EngineSubsystemHooks.LoadPlayerParameter) return g_EngineSubsystemHooks.LoadPlayerParameter(this, recordName);
  if (!g_pResourceController) return false;
  auto* found = dynamic_cast<CPlayerParameterConst*>(g_pResourceController->GetResource(RESOURCE_PARAMETER, recordName));
  if (!found) return false;
  CPlayerParameterConst::CopyTo(found, m_pParameter.get());
  return true;
}

const d3dx::Vector3& CPlayer::GetKnockBackTarget(const d3dx::Vector3& direction) {
  const float radius = m_pParameter ? m_pParameter->m_CollisionRadius : 0.0f;
  m_KnockBackTarget = *GetWorldPosition() - d3dx::Vec3Normalize(direction) * radius;
  return m_KnockBackTarget;
}

bool CPlayer::HitTest(CPlayer* other) {
  if (!other || IsDead() || other->IsDead()) return false;
  return HitTestSphere(other, 0.0f, 0.0f, 0.0f);
}

bool CPlayer::HitTestSphere(CPlayer* other, float dx, float dy, float dz) {
  if (!other || !m_pParameter || !other->m_pParameter) return false;
  const CPlayerParameterConst& mine = *m_pParameter;
  const CPlayerParameterConst& theirs = *other->m_pParameter;
  if (mine.m_SphereCollisionDiameter == 0.0f || theirs.m_SphereCollisionDiameter == 0.0f) return false;
  const d3dx::Vector3 here = *GetWorldPosition() + d3dx::Vector3(dx, dy, dz);
  const float d = d3dx::Vec3Length(here - *other->GetWorldPosition());
  // The larger radius alone, not the sum of the two.
  const float r = std::max(mine.m_SphereCollisionDiameter, theirs.m_SphereCollisionDiameter) * 0.5f;
  return d <= r;
}
