#include "games/Player.h"

#include "core/EngineSubsystemHooks.h"
#include "foundation/StdUtils.h"
#include "resources/PlayerParameterConst.h"
#include "resources/ResourceController.h"
#include "resources/ResourceKinds.h"

CPlayer* g_pPlayers[CPlayer::kSlotCount] = {};

CPlayer::CPlayer() : m_pParameter(std::make_unique<CPlayerParameterConst>()) {
  m_UnitID = ++GetStdUtils().m_SerialCounter;
  m_Handle = UnitTable::Enter(this);
  CPlayer::Reset();
}

CPlayer::~CPlayer() { UnitTable::Leave(m_Handle); }

void CPlayer::Reset() {
  CObject::Reset();
  m_AttachedUnit.Clear();
  m_TargetPointsSet = 0;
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
