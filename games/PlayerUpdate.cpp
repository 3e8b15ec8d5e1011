// A unit's frame step, its shots and the life of its waiting skill.
#include <cmath>

#include "core/Engine.h"
#include "core/GameController.h"
#include "core/Script.h"
#include "games/BladeShadow.h"
#include "games/EmptyCartridgeMaker.h"
#include "games/Player.h"
#include "games/Skill2.h"
#include "render/RectangleShadow.h"
#include "render/SimpleMesh.h"
#include "resources/PlayerParameterConst.h"
#include "sound/PlaySound.h"
#include "ui/ProgressBar.h"

namespace {

// FP comes back at 1.33 a second.
constexpr float kFPPerFrame = 1.33f / 60.0f;
// A cancelled skill's gauge fades out over a second.
constexpr int32_t kGaugeFade = 60;

}  // namespace

void CPlayer::OnUpdate() {
  // Sampled before the base update so that the end of this function can see the brake run out
  // during this frame and call OnStop once.
  const bool braking = !m_Brake.IsDead();
  CObject::OnUpdate();
  m_Stance.Update();
  if (m_ShotsRemaining != 0 && m_Age % kFireStep == 0) Fire();
  m_LockonSquare.Update();
  // StartSkill kills a skill while it waits, so a waiting skill is skipped here and is driven by
  // the countdown below.
  if (m_pSkill && !m_pSkill->IsDead()) {
    m_pSkill->Update();
    if (m_pSkill->IsDead()) CancelSkill();
  }
  if (m_pParameter) {
    CGauge& fp = m_pParameter->m_FP;
    // Whole parts are compared, so the value may pass the maximum by a fraction: with a maximum of
    // 10, 9.99 rises to about 10.01 and then stops.
    if (static_cast<int32_t>(fp.m_Value) < static_cast<int32_t>(fp.m_Max)) fp.m_Value += kFPPerFrame;
  }
  if (m_pSkill && m_SkillCountdown > 0) {
    --m_SkillCountdown;
    // The gauge shows elapsed time: with 120 frames in total and 119 left, it stands at 1.
    if (m_pGauge) m_pGauge->SetPosition(m_SkillTotal - m_SkillCountdown);
    if (m_pSkill->m_TriggerCount != 0 && m_pSkill->m_TriggerCount == m_SkillCountdown) m_pSkill->Aim();
    // ActivateSkill gives the skill away and leaves m_pSkill null, so code that needs the skill
    // must stay above this line.
    if (m_SkillCountdown == 0) ActivateSkill();
    if (m_Age % kFireStep == 0) PlaySoundByName("activation", GetWorldPosition(), false, false, true);
  }
  // The decrement inside the condition makes the motion start once, on the step from 1 to 0.
  if (m_IdleCountdown > 0 && --m_IdleCountdown == 0) PlayIdleMotion();
  if (m_SlashHitCountdown > 0 && --m_SlashHitCountdown == 0) m_SlashHitList.clear();
  if (m_pBladeShadow && !m_pBladeShadow->IsDead() && g_pRectangleShadow) {
    d3dx::Vector3 blade;
    m_pBladeShadow->GetBladeVector(blade);
    g_pRectangleShadow->AddSegment(m_Position, m_Position + blade);
  }
  if (m_pBladeShadow) m_pBladeShadow->Update();
  if (m_pModel) m_pModel->Update();
  if (m_pScript) m_pScript->NextFrame();
  // The unit has come to rest.
  if (braking && m_Brake.IsDead() && m_pScript) m_pScript->CallFunction("OnStop", 1);
  if (m_GameCountdown > 0) --m_GameCountdown;
}

// Uses up one shot and produces its sounds and an empty cartridge. OnUpdate calls it on ages
// divisible by kFireStep while shots remain.
void CPlayer::Fire() {
  if (m_ShotsRemaining <= 0) return;
  --m_ShotsRemaining;
  const d3dx::Vector3 at = *GetWorldPosition();
  PlaySoundByName("boltdown", &at, false, false, true);
  PlaySoundByName("shelltouch", &at, false, false, true);
  if (CObject* cartridge = MakeEmptyCartridge(at)) TemporaryObjectList.push_back(cartridge);
}

// Takes ownership of the skill and keeps it dead until ActivateSkill revives it, after the
// record's activation time or at once when that is 0.
void CPlayer::StartSkill(CSkill2* skill) {
  if (!skill) return;
  // Resetting a unique_ptr to the pointer it already holds would delete the skill still in use.
  if (skill != m_pSkill.get()) m_pSkill.reset(skill);
  skill->Kill();
  const CPlayerParameterConst* record = skill->GetParameter();
  m_SkillTotal = m_SkillCountdown = record ? record->m_ActivationTime : 0;
  // A unit without an HP gauge still starts the skill; it shows no countdown.
  if (m_pGauge) {
    m_pGauge->SetRange(0, m_SkillTotal, nullptr, record ? record->m_UnitName.first.c_str() : nullptr,
                       record ? record->m_UnitName.second.c_str() : nullptr);
  }
  if (m_pParameter && record) {
    CGauge& fp = m_pParameter->m_FP;
    // The fraction regained so far is dropped before paying: 10.7 with a cost of 3 leaves 7.
    fp.m_Value = std::trunc(fp.m_Value) - static_cast<float>(record->m_FPCost);
  }
  // OnUpdate only counts down from above 0, so a skill with no activation time has to start here.
  if (m_SkillTotal == 0) ActivateSkill();
}

// Ownership passes from the unit to the current game's object list.
void CPlayer::ActivateSkill() {
  if (!m_pSkill) return;
  CSkill2* skill = m_pSkill.release();
  skill->Revive();
  if (CGameController* game = GetCurrentGameController()) {
    game->m_ObjectList4.push_back(skill);
  } else {
    // No game to run it: nothing would ever delete it.
    delete skill;
  }
}

// The FP already paid is not given back. Testing for a live gauge keeps a second cancel from
// restarting its fade.
void CPlayer::CancelSkill() {
  m_pSkill.reset();
  m_SkillCountdown = 0;
  m_SkillTotal = 0;
  if (m_pGauge && m_pGauge->m_State == OBJECT_ALIVE) m_pGauge->End(kGaugeFade, 0);
}
