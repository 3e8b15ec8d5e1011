/*
 * Runs a live-fire test of one unit record in a fixed player slot. Start checks the record and
 * takes over from the previous range, then OnUpdate fires and tests rays while the unit lives, or
 * counts down to PlaceUnit while it is dead. Rays belong to the temporary object list; the range
 * keeps weak references, so a ray may vanish at any time.
 */
#include "games/UnitRange.h"

#include <algorithm>

#include "core/CommandStatement.h"
#include "core/CommandTable.h"
#include "core/Engine.h"
#include "foundation/StdUtils.h"
#include "games/Player.h"
#include "games/Ray.h"
#include "resources/PlayerParameterConst.h"

namespace {

// The one range in use: a new one takes the unit over.
CUnitRange* g_pCurrentRange = nullptr;

}  // namespace

CUnitRange::CUnitRange() = default;

CUnitRange::~CUnitRange() {
  // A replaced range may be deleted after its successor has registered, and must not clear that
  // one's entry.
  if (g_pCurrentRange == this) g_pCurrentRange = nullptr;
}

CPlayer* CUnitRange::Unit() const { return g_pPlayers[kSlot]; }

bool CUnitRange::Start(const char* recordName) {
  m_RecordName = recordName ? recordName : "";
  CPlayer* unit = Unit();
  if (!unit) return false;
  if (!unit->LoadParameter(m_RecordName.c_str())) {
    GetStdUtils().Caution("CUnitRange - Unit Record Not Found", m_RecordName.c_str());
    return false;
  }
  // The old range ends only once the new record has loaded, so a wrong name leaves it running.
  if (g_pCurrentRange) g_pCurrentRange->Kill();
  g_pCurrentRange = this;
  PlaceUnit();
  return true;
}

// Callers have already checked that the unit exists.
void CUnitRange::PlaceUnit() {
  CPlayer* unit = Unit();
  unit->Reset();
  unit->LoadParameter(m_RecordName.c_str());
  unit->m_ArmorBroken = 0;
  unit->MoveTo(0.0f, 0.0f, 0.0f, 0);
  unit->RotateTo(0.0f, 0.0f, 0.0f, 0);
}

void CUnitRange::FireRay() {
  CPlayer* unit = Unit();
  auto* ray = new CRay(m_Muzzle);
  // Out to the side first; the ray bends round to the unit by itself.
  ray->SetVelocity(d3dx::Vector3(-0.1f, 0.15f, 0.15f), 0);
  ray->SetTargetUnit(unit);
  TemporaryObjectList.push_back(ray);
  m_Rays.push_back(ray);
}

void CUnitRange::TestHits() {
  CPlayer* unit = Unit();
  for (CUnitRef& ref : m_Rays) {
    CPlayer* ray = ref.Get();
    if (!ray || ray->m_State != OBJECT_ALIVE || !ray->HitTest(unit)) continue;
    const CPlayerParameterConst* record = ray->GetParameter();
    const d3dx::Vector3 knock = *ray->GetDirection() * (record ? record->m_KnockBackVectorLength : 0.0f);
    ray->OnHit(unit);
    unit->ReceiveAttack(record ? record->m_AP : 0, record ? record->m_PenetrationFactor : 0, knock, ray);
    unit->OnHit(ray);
    ++m_Hits;
    const std::string detail =
        m_RecordName + " HP " + std::to_string(static_cast<int>(unit->GetParameter()->m_HP.m_Value));
    GetStdUtils().Report("CUnitRange - Hit", detail.c_str());
    // An emptied reference is swept out below with those of deleted rays, so a ray scores one hit
    // at most.
    ref.Clear();
  }
  m_Rays.erase(std::remove_if(m_Rays.begin(), m_Rays.end(), [](const CUnitRef& r) { return !r.Get(); }),
               m_Rays.end());
}

void CUnitRange::OnUpdate() {
  CObject::OnUpdate();
  CPlayer* unit = Unit();
  if (!unit || IsDead()) return;
  if (unit->IsDead()) {
    // The frame that sets 120 also counts it down to 119, so the unit returns on its 120th dead
    // frame.
    if (m_RespawnCountdown == 0) m_RespawnCountdown = kRespawnFrames;
    if (--m_RespawnCountdown == 0) PlaceUnit();
    return;
  }
  if (m_Age % kFireInterval == 0) FireRay();
  TestHits();
}

void CUnitRange::Draw() {
  CPlayer* unit = Unit();
  if (unit && !unit->IsDead()) unit->DrawCollisionOutline();
}

namespace {

void StartRange(const CommandStatement& s) {
  auto* range = new CUnitRange();
  if (!range->Start(s.Text(1))) {
    delete range;
    return;
  }
  TemporaryObjectList.push_back(range);
}

}  // namespace

void RegisterUnitRangeCommands(CCommandTable& table) { table.Group("Debug").Add("UnitRange", StartRange); }
