#include "games/Player.h"

#include <algorithm>

#include "core/EngineSubsystemHooks.h"
#include "core/Script.h"
#include "foundation/StdUtils.h"
#include "games/BladeShadow.h"
#include "games/Skill2.h"
#include "render/SimpleMesh.h"
#include "resources/PlayerParameterConst.h"
#include "resources/ResourceController.h"
#include "resources/ResourceKinds.h"
#include "ui/ProgressBar.h"

CPlayer* g_pPlayers[CPlayer::kSlotCount] = {};
float g_UnitAspect = 1.3333f;
float g_UnitNearClip = 0.1f;
float g_UnitFarClip = 1000.0f;

namespace {

// The lock-on square closes in over 0.35 s: 20 frames, as the frame rate
// times 0.35 truncates in single precision with extended intermediates
// (the float product itself rounds up to 21).
constexpr int32_t kLockOnFrames = 20;

MotionRequest IdleMotion() {
  MotionRequest idle;
  idle.name = "idle";
  idle.loop = 1;
  idle.speed = 1.0;
  return idle;
}

}  // namespace

CPlayer::CPlayer() : CPlayerBase() {
  // The unit enters the table first, so that its companions can refer to it.
  m_Handle = UnitTable::Enter(this);
  m_pBladeShadow = std::make_unique<CBladeShadow>(this);
  SetGaugeMode(0);
  m_UnitID = ++GetStdUtils().m_SerialCounter;
  m_pModel = std::make_unique<CSimpleMesh>();
  CPlayer::Reset();
}

CPlayer::~CPlayer() {
  UnitTable::Leave(m_Handle);
  m_pGauge.reset();
  m_pBladeShadow.reset();
  m_pModel.reset();
  m_pScript.reset();
  m_pParameter.reset();
  m_pSkill.reset();
}

CObject* CPlayer::GetTargetObject() const { return m_TargetUnit.Get(); }

void CPlayer::Reset() {
  CObject::Reset();
  // The meshes and sounds of the last record may have gone with the level
  // that loaded them: a reset unit holds none until a record is loaded again.
  if (m_pModel) m_pModel->m_pMesh = nullptr;
  m_pParameter = std::make_unique<CPlayerParameterConst>();
  if (m_pModel) m_pModel->m_pSyncObject = this;
  m_AttachedUnit.Clear();
  m_TargetPointsSet = 0;
  m_Stance.Reset();
  m_GameFlag = 0;
  m_ShotsRemaining = 0;
  m_GameValue = 0;
  PlayIdleMotion();
  if (m_pModel) m_pModel->SetMotion(IdleMotion());
  m_LockMarkerFrames = 0;
  m_LockMarkerFlag = 1;
  CancelSkill();
}

void CPlayer::End(int32_t frames, int32_t flag) {
  if (frames == 0) {
    CPlayer::Kill();
  } else {
    CObjectBase::End(frames, flag);
  }
  CancelSkill();
}

void CPlayer::Kill() {
  m_State = OBJECT_DEAD;
  CancelSkill();
}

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

void CPlayer::UpdateMesh() {
  if (!m_pModel || !m_pParameter) return;
  m_pModel->m_pMesh = m_ArmorBroken ? m_pParameter->m_pArmorBrokenMesh : m_pParameter->m_pMesh;
}

void CPlayer::SetScript(CScript* script) {
  m_pScript.reset();
  if (!script) return;
  m_pScript = std::make_unique<CScript>();
  script->CopyTo(*m_pScript);
  m_pScript->m_pOwner = this;
}

std::unique_ptr<CProgressBar> CPlayer::MakeGauge() {
  // The size of a unit's HP gauge in pixels.
  constexpr int32_t kGaugeWidth = 192;
  constexpr int32_t kGaugeHeight = 20;
  auto gauge = std::make_unique<CProgressBar>();
  gauge->m_Rect.Set(0, 0, kGaugeWidth, kGaugeHeight);
  return gauge;
}

void CPlayer::SetGaugeMode(int32_t mode) {
  m_GaugeMode = mode;
  if (mode == 0) {
    m_pGauge.reset();
  } else if (mode == 1 || mode == 2) {
    m_pGauge = MakeGauge();
  }
}

void CPlayer::SetLockOn(int32_t frames, uint8_t flag) {
  m_LockMarkerFrames = frames;
  m_LockMarkerFlag = flag;
  if (frames <= 0) return;
  m_LockonSquare.m_Target = this;
  m_LockonSquare.End(kLockOnFrames, 0);
}

void CPlayer::PlayIdleMotion() {
  if (m_pModel) m_pModel->SetMotion(IdleMotion());
}

void CPlayer::PlayMotion(const MotionRequest& request) {
  if (m_pModel) m_pModel->SetMotion(request);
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
