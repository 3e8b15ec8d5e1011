// The arena shooter's controls: walking, the lock switch, the five skills
// (button chords or command inputs), the dash, the gun and the blade.
#include <cmath>
#include <span>

#include "core/Frames.h"
#include "games/ArenaMath.h"
#include "games/BladeShadow.h"
#include "games/BladeShock.h"
#include "games/PFShootingGameController.h"
#include "games/Player.h"
#include "games/Wreck.h"
#include "games/SkillCelestialStar.h"
#include "games/SkillChargeOfLightningHaund.h"
#include "games/SkillImpossibleOdds.h"
#include "games/SkillNormalShot.h"
#include "games/SkillReflex.h"
#include "games/SkillStrikeOfDisrupter.h"
#include "render/Cutin.h"
#include "render/RectangleShadow.h"
#include "render/SimpleMesh.h"
#include "resources/PlayerParameterConst.h"
#include "resources/ResourceController.h"
#include "resources/ResourceKinds.h"
#include "resources/Texture.h"
#include "sound/PlaySound.h"
#include "ui/InputController.h"

namespace {

int32_t Sign(int32_t v) { return v > 0 ? 1 : (v < 0 ? -1 : 0); }

// A skill in progress: a waiting skill whose activation time runs.
bool HasSkillInProgress(const CPlayer* unit) { return unit->GetSkill() && unit->m_SkillCountdown > 0; }

void PlayOnce(CPlayer* unit, const char* motion) {
  if (CSimpleMesh* model = unit->GetModel()) {
    MotionRequest request;
    request.name = motion;
    request.loop = 0;
    request.speed = 1.0;
    model->SetMotion(request);
  }
}

// The after-image a dash or the Lightning Haund leaves.
void LeaveAfterImage(CGameController::ObjectList& list, CMesh* mesh, const d3dx::Vector3& at,
                     const d3dx::Vector3& facing, const d3dx::Vector3& velocity, int32_t life) {
  list.push_back(MakeWreck(mesh, at, facing, velocity, life, /*sink*/ false, /*bomb*/ false, /*fade*/ true, nullptr,
                           /*spin*/ false, /*randomLife*/ false));
}

}  // namespace

// The command window: 18 frames.
static int32_t CommandWindow() { return static_cast<int32_t>(Frames(2.0f) * 0.15f); }

// Works as a priority list: each skill and the dash return once taken, so one call starts at most
// one of them and its press never reaches the gun or the blade. The gun does not return, so a shot
// and a stroke can come from the same call. A unit with a skill in progress gets no further than
// the lock switch.
void CPFShootingGameController::OnInput(CInputController* input) {
  // 1.
  if (IsDead() || !input) return;
  CPlayer* player = Player();
  const CInputState& now = input->GetState(0);
  const CInputState& last = input->GetPrevState(0);
  auto held = [&](int b) { return now.m_Buttons[b] != 0; };
  auto pressed = [&](int b) { return now.m_Buttons[b] != 0 && last.m_Buttons[b] == 0; };
  // 2.
  m_InputHistory.Record(now);
  if (!player) return;
  const bool alive = player->GetState() == OBJECT_ALIVE;
  // 3.
  if (alive && player->m_IdleCountdown < 1 && !HasSkillInProgress(player)) {
    // Reducing the stick to its signs gives eight directions at one speed: m_X = 3, m_Y = -7
    // becomes (1, 0, -1), about (0.707, 0, -0.707) once normalised, then a step of length 0.1.
    d3dx::Vector3 step(static_cast<float>(Sign(now.m_X)), 0.0f, static_cast<float>(Sign(now.m_Y)));
    step = d3dx::Vec3Normalize(step) * 0.1f;
    player->Translate(step);
    player->m_Position.y = m_GroundHeight;
  }
  // 4.
  if (!held(4)) {
    if (!alive) return;
    if (pressed(3)) {
      const int32_t id = SelectTarget(player, FindEnemy(m_LockedEnemyID));
      // 0 stands for no enemy found, and picking the enemy already locked changes nothing, so
      // neither plays the sound nor restarts the marker.
      if (id != 0 && id != m_LockedEnemyID) {
        m_LockedEnemyID = id;
        PlaySoundByName("lockon_vr");
        if (CPlayer* target = FindEnemy(id)) target->SetLockOn(60, 0);
      }
      m_CameraFocus.Kill();
    }
  }
  // 5.
  if (!alive || HasSkillInProgress(player)) return;
  // Looked up after the switch, so a lock changed in this call already counts. It can be null,
  // which rules out the two skills that need an enemy.
  CPlayer* target = FindEnemy(m_LockedEnemyID);
  const d3dx::Vector3 facing = *player->GetDirection();
  // 6.
  const int32_t window = CommandWindow();
  auto sequence = [&](int index) {
    return m_InputHistory.MatchCommand(std::span<const int32_t>(m_CommandSequences[index]), window);
  };
  // A check whose icon still recharges says so and lets the next one try.
  auto ready = [&](int32_t icon) {
    // This check can play a sound, so it has to stay the last term of each condition: tested
    // earlier, it would sound "ng" in calls where nobody asked for the skill. An icon without a
    // record counts as ready.
    const CPlayerParameterConst* record = m_SkillIcons[icon].GetParameter();
    if (record && record->m_RechargeCountdown > 0) {
      PlaySoundByName("ng", *player->GetWorldPosition());
      return false;
    }
    return true;
  };
  // There are two ways in: button 4 held with button 3 newly pressed, or command 0 or 1 finished
  // by a press of button 0. While button 4 is held, the command needs no press. The next three
  // checks follow the same pattern.
  if ((pressed(0) || held(4)) && ((held(4) && pressed(3)) || sequence(0) || sequence(1)) && target &&
      ready(kIconLightningHaund)) {
    auto* skill = new CSkillChargeOfLightningHaund();
    // The context has to be complete before StartSkill, which activates a skill without activation
    // time at once. From that call on the unit owns the skill, so nothing here deletes it.
    skill->SetContext(player, target, this, &m_ObjectList1, &m_SkillIcons[kIconLightningHaund]);
    skill->m_TargetPoint = *target->GetWorldPosition();
    player->StartSkill(skill);
    m_CameraFocus.Kill();
    return;
  }
  if ((pressed(0) || held(4)) && ((held(4) && pressed(0)) || sequence(2) || sequence(3)) &&
      ready(kIconImpossibleOdds)) {
    auto* skill = new CSkillImpossibleOdds();
    skill->SetContext(player, nullptr, this, &m_ObjectList1, &m_SkillIcons[kIconImpossibleOdds]);
    player->StartSkill(skill);
    m_LightBalls.StartFormation(CLightBalls::kImpossibleOdds, 60, facing);
    PlayOnce(player, "blade2");
    m_CameraFocus.Kill();
    return;
  }
  // If this icon still recharges, a press of button 2 with button 4 held goes on to the reflex
  // check, which does not look at button 4.
  if ((pressed(1) || held(4)) && ((held(4) && pressed(2)) || sequence(4) || sequence(5)) &&
      ready(kIconCelestialStar)) {
    auto* skill = new CSkillCelestialStar();
    skill->SetContext(player, nullptr, this, &m_ObjectList1, &m_SkillIcons[kIconCelestialStar]);
    skill->SetTarget(facing, 0);
    player->StartSkill(skill);
    m_LightBalls.StartFormation(CLightBalls::kCelestialStar, 120, facing);
    m_LockSweepCountdown = 60;
    auto* cutin = new CCutin();
    cutin->Start(200.0f, g_pResourceController ? dynamic_cast<CTexture*>(g_pResourceController->GetResource(
                                                          RESOURCE_TEXTURE, "cutin"))
                                                    : nullptr);
    m_ObjectList5.push_back(cutin);
    m_CameraFocus.Kill();
    return;
  }
  if ((pressed(1) || held(4)) && ((held(4) && pressed(1)) || sequence(6) || sequence(7)) && target &&
      ready(kIconDisrupter)) {
    auto* skill = new CSkillStrikeOfDisrupter();
    skill->Start(player, target, this, &m_SkillIcons[kIconDisrupter]);
    player->StartSkill(skill);
    player->SetTarget(arena::DirectionTo(*player->GetWorldPosition(), *target->GetWorldPosition()), 0);
    // The direction is read again after SetTarget, because the copy in facing dates from before
    // it.
    m_LightBalls.StartFormation(CLightBalls::kDisrupter, 60, *player->GetDirection());
    m_CameraFocus.Kill();
    return;
  }
  if (pressed(2) && ready(kIconReflex)) {
    auto* skill = new CSkillReflex();
    skill->Start(player, this, &m_SkillIcons[kIconReflex]);
    player->StartSkill(skill);
    m_LightBalls.StartFormation(CLightBalls::kReflex, Frames(1.5f), facing);
    m_CameraFocus.Kill();
    return;
  }
  // 7.
  if (held(0) && held(1) && (pressed(0) || pressed(1))) {
    // Asking for a new press while both buttons are held gives one dash per chord. The raw stick
    // values allow any angle: (3, 4) becomes (0.6, 0, 0.8) and an impulse of (0.15, 0, 0.2). With
    // the stick at rest the dash heads for the locked enemy, or along +Z without one.
    d3dx::Vector3 direction(static_cast<float>(now.m_X), 0.0f, static_cast<float>(now.m_Y));
    if (now.m_X == 0 && now.m_Y == 0)
      direction = target ? *target->GetWorldPosition() - *player->GetWorldPosition() : d3dx::Vector3(0, 0, 1);
    direction = d3dx::Vec3Normalize(direction);
    player->AddImpulse(direction * 0.25f);
    CPlayerParameterConst* record = player->GetParameter();
    LeaveAfterImage(m_ObjectList4, record ? record->m_pMesh : nullptr, *player->GetWorldPosition(), facing,
                    direction * 0.025f, Frames(0.25f));
    PlaySoundByName("dash", *player->GetWorldPosition());
    m_CameraFocus.Kill();
    return;
  }
  // 8.
  if (held(1) && d3dx::Vec3Length(player->m_Impulse) < 0.05f) {
    // The impulse limit makes the gun wait until the push of a dash (0.25) or a blade step (0.15)
    // has faded below 0.05.
    if (m_Gun.m_FireCooldown == 0) {
      CPlayer* source = &m_LightBalls.m_Balls[1];
      // A maximum of 0 rounds means the gun is never treated as empty.
      if (m_Gun.m_RoundsMax != 0 && m_Gun.m_Rounds == 0) {
        PlaySoundByName("dryfire", *source->GetWorldPosition());
      } else {
        auto* shot = new CSkillNormalShot();
        shot->Start(source, target, this, &m_ObjectList1, 60, "mac10_fire", 1.0f, 0, 0);
        m_ObjectList4.push_back(shot);
      }
      m_Gun.Spend();
    }
    m_CameraFocus.Kill();
  }
  // 9.
  if (pressed(0) && m_BladeTimer.m_FireCooldown == 0) {
    m_BladeTimer.Spend();
    CPlayer* strike = FindEnemy(SelectTarget(player, nullptr));
    // The unit empties its slash-hit list when the countdown runs out; this carries that over to
    // the stages, so a late press begins again at stage 0. Strokes in time leave stages 1, 3 and
    // 2, and as 2 matches no branch, further presses strike nothing until the list is empty.
    if (player->m_SlashHitList.empty()) m_ComboStages.clear();
    const int32_t stage = m_ComboStages.empty() ? 0 : m_ComboStages.back();
    const int32_t lock = Frames(0.5f);
    if (stage == 0) {
      BladeAttack(0, 1, "skill_blade_narrow", lock, strike, 1.5f, 0);
      PlayOnce(player, "blade0");
    } else if (stage == 1) {
      BladeAttack(1, 3, "skill_blade_narrow", lock, strike, 1.5f, 0);
      PlayOnce(player, "blade1");
    } else if (stage == 3) {
      BladeAttack(4, 2, "skill_blade_strong", lock, strike, 1.5f, 0);
      PlayOnce(player, "blade2");
    }
    if (strike && arena::Distance(*strike->GetWorldPosition(), *player->GetWorldPosition()) < 5.0f)
      m_CameraFocus.End(60, 0);
    return;
  }
}

// Carries out one stroke: turns and pushes the unit, then makes the shocks aimed at the enemies.
// The target is set before the facing is read, since the slash origin and the shock positions are
// laid out from that facing. A nextStage of 0 leaves the combo as it is.
void CPFShootingGameController::BladeAttack(int32_t kind, int32_t nextStage, const char* shockName,
                                            int32_t lockFrames, CPlayer* target, float reach, int32_t colorMode) {
  CPlayer* player = Player();
  if (!player) return;
  // 1.
  if (CBladeShadow* shadow = player->GetBladeShadow()) shadow->StartSlash(kind, colorMode);
  // 2. The unit's slash-hit list keeps the combo's length and its emptying
  // time; the stages themselves are kept here beside it.
  if (nextStage != 0) {
    if (player->m_SlashHitList.empty()) m_ComboStages.clear();
    m_ComboStages.push_back(nextStage);
    // The reference is empty because only the number of entries matters here. Each stroke reloads
    // the countdown, so the window runs from the latest one.
    player->m_SlashHitList.push_back(CUnitRef());
    player->m_SlashHitCountdown = player->m_SlashHitWindow;
  }
  // 3.
  if (g_pRectangleShadow) g_pRectangleShadow->Clear();
  // 4.
  player->m_IdleCountdown = lockFrames;
  // 5.
  const d3dx::Vector3 from = *player->GetWorldPosition();
  if (target) {
    const d3dx::Vector3 toward = arena::DirectionTo(from, *target->GetWorldPosition());
    player->SetTargetMode(TARGET_DIRECTION);
    player->SetTarget(toward, 0);
    player->AddImpulse(toward * 0.15f);
  } else {
    player->AddImpulse(d3dx::Vec3Normalize(*player->GetDirection()) * 0.15f);
  }
  // 6.
  static const d3dx::Vector3 kOrigins[5] = {{-4, 0, -4}, {4, 0, -4}, {-4, 0, 4}, {4, 0, 4}, {-2.5f, 0, 2.5f}};
  const d3dx::Vector3 facing = *player->GetDirection();
  const d3dx::Vector3 origin = from + arena::TurnIntoFrame(kOrigins[kind >= 0 && kind < 5 ? kind : 0], facing);
  auto strike = [&](CPlayer* enemy) {
    auto* shock = new CBladeShock();
    shock->LoadParameter(shockName);
    shock->SetTarget(arena::DirectionTo(from, *enemy->GetWorldPosition()), 0);
    shock->SetTargetUnit(enemy);
    shock->MoveTo(from + arena::TurnIntoFrame({0.0f, 0.0f, reach}, facing), 0);
    shock->m_SlashOrigin = origin;
    shock->Revive();
    m_ObjectList1.push_back(shock);
  };
  if (target) {
    strike(target);
  } else {
    // Without a target, each object in the list gets a shock of its own. Looping over a copy keeps
    // the iteration valid should the list change meanwhile; the cast requires the list to hold
    // nothing but units.
    for (CObject* enemy : std::vector<CObject*>(m_ObjectList2)) strike(static_cast<CPlayer*>(enemy));
  }
  // 7.
  CBladeShock voice;
  // This shock joins no list and only lends its parameters to the sound, so a stroke swings once
  // however many shocks it made.
  voice.LoadParameter(shockName);
  voice.PlaySwingSound(from);
}
