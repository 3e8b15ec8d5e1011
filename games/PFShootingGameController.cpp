/*
 * Runs the arena shooter: it spawns waves of enemies, moves the shots of both sides, settles their
 * hits and keeps lives, kills and respawns. OnUpdate is the single path through a frame, with
 * timers and waves first, then camera and lock, then enemies, and the shots after them. The object
 * lists hold raw pointers, and a dead object is deleted by the walk over its list, so other code
 * must drop its pointers before then. Reset rebuilds the game for a new round, and the command
 * rows change its settings only while it is the current game.
 */
#include "games/PFShootingGameController.h"

#include <algorithm>
#include <utility>
#include <vector>

#include "core/CommandStatement.h"
#include "core/CommandTable.h"
#include "core/Engine.h"
#include "core/OwnedList.h"
#include "core/Frames.h"
#include "core/LevelControler.h"
#include "core/ScreenMetrics.h"
#include "core/Script.h"
#include "foundation/Random.h"
#include "games/ArenaMath.h"
#include "games/PFShootingGameEnemy.h"
#include "games/Player.h"
#include "games/SkillReflex.h"
#include "render/Bombs.h"
#include "render/SimpleMesh.h"
#include "render/TriangleParticles.h"
#include "resources/PlayerParameterConst.h"
#include "resources/ResourceController.h"
#include "resources/ResourceKinds.h"
#include "resources/TextTexture.h"
#include "sound/PlaySound.h"

CPFShootingGameController* g_pPFShootingGameController = nullptr;

namespace {

// Deletes the dead objects of a list in place, keeping the order.
void DropDead(CGameController::ObjectList& list, size_t from = 0) {
  // The dead gather at the tail, so a live A, a dead B and a live C become A, C, B, and B is
  // deleted and cut off. std::remove_if would not do here: it leaves unspecified pointers in the
  // tail, and deleting those could free a live object or leak a dead one.
  auto dead = std::stable_partition(list.begin() + static_cast<std::ptrdiff_t>(from), list.end(),
                                    [](CObject* o) { return !o->IsDead(); });
  for (auto it = dead; it != list.end(); ++it) delete *it;
  list.erase(dead, list.end());
}

// Updates every object of a list, then deletes the dead ones. An object
// appended while the list is walked is updated from the next frame on.
void UpdateAndDrop(CGameController::ObjectList& list) {
  const size_t count = list.size();
  // Walked by index, since an update may append to the list and invalidate iterators. The second
  // test covers a list that got shorter meanwhile.
  for (size_t i = 0; i < count && i < list.size(); ++i) list[i]->Update();
  DropDead(list);
}

// The side margin of the virtual screen (224 for the default 1024).
int32_t SideMargin() { return static_cast<int32_t>(0.21875f * static_cast<float>(g_ScreenMetrics.virtualWidth)); }

const d3dx::Vector3& WorldPosition(CObjectBase* object) { return *object->GetWorldPosition(); }

// The player unit's record.
constexpr const char* kPlayerRecord = "character_k_3rd_extended";

}  // namespace

CPFShootingGameController::CPFShootingGameController() {
  m_pTextAtlas = std::make_unique<CTextTexture>(512, 512);
  m_pTextAtlas->SetFontHeight(16);
  // The game's own state only: the player slots and the unit records are
  // not there yet at start-up, and selecting the game resets it whole.
  ResetState();
  ResetCounts();
  Kill();
}

CPFShootingGameController::~CPFShootingGameController() {
  // The lists own their objects only while the game runs; at shut-down
  // the controller deletes what is left.
  CGameController::Reset();
  for (CObject* object : m_ObjectList5) delete object;
  m_ObjectList5.clear();
}

// Slot 0 can be empty, so callers test the result before use.
CPlayer* CPFShootingGameController::Player() { return g_pPlayers[0]; }

bool CPFShootingGameController::InPlayArea(const d3dx::Vector3& p) const {
  // The edges count as inside, so a player held at a limit by ClampPlayer still passes in x and z.
  return p.x >= m_AreaMinX && p.x <= m_AreaMaxX && p.y >= m_AreaMinY && p.y <= m_AreaMaxY && p.z >= m_AreaMinZ &&
         p.z <= m_AreaMaxZ;
}

void CPFShootingGameController::Reset() {
  // 1.
  CGameController::Reset();
  LevelRandom.Seed();
  // Must come before the player is placed, as it sets the ground height used for the player's
  // position.
  ResetState();
  // 8.
  static const char* const kIconRecords[kUsedIconCount] = {"skill_disrupter", "skill_celestialstar",
                                                           "skill_blade_impossibleodds",
                                                           "skill_chargeoflightninghaund", "skill_reflex"};
  for (int32_t i = 0; i < kUsedIconCount; ++i) m_SkillIcons[i].LoadParameter(kIconRecords[i]);
  // 9.
  CPlayer* player = Player();
  if (player) {
    player->Revive();
    player->Reset();
    player->MoveTo(0.0f, m_GroundHeight, -10.0f, 0);
    player->LoadParameter(kPlayerRecord);
    if (player->GetModel()) {
      player->GetModel()->m_ShaderKind = 5;
      player->GetModel()->m_ReflectionRatio = 0.0f;
    }
    player->SetGaugeMode(2);
    if (CProgressBar* gauge = player->GetGauge()) {
      const int32_t w = g_ScreenMetrics.virtualWidth, h = g_ScreenMetrics.virtualHeight;
      // The gauge keeps 384 free on both sides: a virtual width of 1024 gives a bar 256 wide. Its
      // bottom edge ends 32 above the lower border.
      gauge->m_Rect.m_X = 384;
      gauge->m_Rect.m_Y = h - 52;
      gauge->m_Rect.m_Height = 20;
      // A virtual width of exactly 768 would give an empty bar, so the old width stays.
      if (w - 768 != 0) gauge->m_Rect.m_Width = w - 768;
    }
  }
  // 10.-11.
  ResetCounts();
  // The list owns its enemies, so they are deleted before the pointers are cleared.
  for (CObject* enemy : m_ObjectList2) delete enemy;
  m_ObjectList2.clear();
  if (player) {
    player->m_pHistory = std::make_unique<CHistory_Vector>();
    player->m_GameValue = 3;
    player->PlayIdleMotion();
  }
}

void CPFShootingGameController::ResetState() {
  // 2.
  m_Gun = CWeaponAmmo{};
  m_Gun.m_RefillCountdown = 30;
  m_Gun.m_RefillInterval = 30;
  m_Gun.m_Gauge = 600;
  m_Gun.m_GaugeMax = 600;
  m_Gun.m_Rounds = 20;
  m_Gun.m_RoundsMax = 20;
  m_Gun.m_FireCooldown = 0;
  m_Gun.m_FireInterval = Frames(0.1f);
  m_BladeTimer = CWeaponAmmo{};
  m_BladeTimer.m_FireInterval = 12;
  // 3.
  m_DistanceFactor.MoveTo(0.0f, 1.0f, 0.0f, 0);
  // OnUpdate advances only the offset picked by this index.
  m_CameraOffsetIndex = 0;
  m_CameraOffsets[0].MoveTo(0.0f, 6.7f, -2.0f, 0);
  m_CameraOffsets[1].MoveTo(0.0f, 8.0f, -3.0f, 0);
  // The focus carries the camera's angle of view in its up vector's x and
  // tweens it from there: it starts at the player view's 0.5, not at the 0
  // of a new object, which no camera takes.
  m_CameraFocus.SetUpVector(0.5f, 0.0f, 0.0f, 0);
  // A dead focus makes UpdateCamera begin with the fixed view, without a locked enemy.
  m_CameraFocus.Kill();
  // 4.
  m_ShootingDownCountMax = 0;
  // A maximum of 0 turns the kill check off until a row sets one.
  m_ShootingDownCount = 0;
  m_AngleOfView = 0.5f;
  m_GroundHeight = 0.0f;
  // The floor measures 14.4 by 10.8. The height range is used by InPlayArea alone, as ClampPlayer
  // leaves y free.
  m_AreaMinX = -7.2f, m_AreaMinY = -200.0f, m_AreaMaxX = 7.2f, m_AreaMaxY = 200.0f;
  m_AreaMinZ = -5.4f, m_AreaMaxZ = 5.4f;
  m_Outline.Resize(5);
  m_GameOverCountdown = 0;
  m_LockSweepCountdown = 0;
  // 5. Codes: 0 neutral, 2 down, 3 left, 4 right, 6 button 0, 7 button 1.
  m_CommandSequences = {{
      {3, 0, 3, 6},  // Charge of Lightning Haund
      {4, 0, 4, 6},
      {3, 2, 4, 6},  // Impossible Odds
      {4, 2, 3, 6},
      {3, 2, 4, 7},  // Celestial Star
      {4, 2, 3, 7},
      {4, 0, 4, 7},  // Strike of Disrupter
      {3, 0, 3, 7},
  }};
  // 6.
  const float margin = static_cast<float>(SideMargin());
  // At the default virtual width of 1024 this is 224 + 8 = 232.
  m_ComboCounter.MoveTo(margin + 8.0f, 64.0f, 0.0f, 0);
  m_Reloaded.m_Text = "Reloaded";
  m_Reloaded.MoveTo(margin + 8.0f, 82.0f, 0.0f, 0);
  m_Reloaded.Kill();
  // 7.
  m_LightBalls.Reset();
  m_ClampToArea = 1;
  m_FreeCamera.MoveTo(0.0f, 0.0f, 0.0f, 0);
  m_FreeCamera.SetTarget(0.0f, 0.0f, 0.0f, 0);
  m_AutomaticCamera = 1;
  m_EnemyActionLevel = 0;
  m_EnemySpawnLevel = 0;
}

void CPFShootingGameController::ResetCounts() {
  m_InputHistory.m_MaxLength = 60;
  m_Lives = 3;
  m_SurvivalTime = 0;
  m_RespawnCountdown = 0;
  m_EnemyCountMax = 8;
  m_WaveInterval = 120;
  // The first wave comes with the 120th update, two seconds at 60 frames a second.
  m_WaveCountdown = 120;
  m_EnemySpawnCount = 8;
}

// ---------------------------------------------------------------------------
// Per-frame update

void CPFShootingGameController::OnUpdate() {
  CGameController::OnUpdate();
  // 1.
  m_CameraOffsets[m_CameraOffsetIndex & 1].Update();
  // 2.
  UpdateLockSweep();
  // 3.
  m_Reloaded.Update();
  m_LightBalls.Update();
  // Runs after the balls' own update, so a formation that ends there is already gone when their
  // places are worked out.
  PlaceLightBalls();
  // 4.
  m_FreeCamera.Update();
  for (int32_t i = 0; i < kUsedIconCount; ++i) m_SkillIcons[i].Update();
  m_ComboCounter.Update();
  // 5.-8.
  UpdateGun();
  UpdateRespawn();
  CPlayer* player = Player();
  // Only frames in which the player is alive count as survival time.
  if (player && player->GetState() == OBJECT_ALIVE) ++m_SurvivalTime;
  ClampPlayer();
  // 9.
  UpdateWaves();
  // 10.
  if (m_GameOverCountdown > 0 && --m_GameOverCountdown == 0) {
    if (g_pLevelControler) g_pLevelControler->ChangeLevel("title", 0.0f);
    return;
  }
  // 11.-13.
  UpdateCamera();
  // Follows the camera and precedes the facing: the player turns to a newly locked enemy in this
  // frame, while the camera first sees the new lock in the next one.
  UpdateLockOn();
  UpdateFacing();
  // 14.-17.
  UpdateEnemies();
  // Enemies have moved and the dead among them are gone by now, so shots are tested against this
  // frame's positions. An enemy killed here stays in the list until UpdateEnemies runs in the next
  // frame.
  UpdatePlayerShots();
  UpdateEnemyShots();
  UpdateOthers();
}

void CPFShootingGameController::UpdateGun() {
  m_Gun.Tick();
  m_BladeTimer.Tick();
}

void CPFShootingGameController::UpdateRespawn() {
  // A countdown of 0 means no respawn is pending. It acts in the one frame that brings it to 0,
  // and then only if a life is left.
  if (m_RespawnCountdown <= 0 || --m_RespawnCountdown != 0 || m_Lives <= 0) return;
  CPlayer* player = Player();
  if (!player) return;
  player->Delay(Frames(2.0f));
  // Placed at once high above and to the left, which is where the slide of the next call starts.
  // In the other order the player would be left up there.
  player->MoveTo(-5.0f, m_GroundHeight + 30.0f, -10.0f, 0);
  player->MoveTo(0.0f, m_GroundHeight, -10.0f, Frames(1.5f));
  PlaySoundByName("slidein");
}

void CPFShootingGameController::ClampPlayer() {
  CPlayer* player = Player();
  if (!m_ClampToArea || !player) return;
  // Writes the position itself through a reference. Height is left alone, so the slide in from
  // above is not cut short.
  d3dx::Vector3& p = player->m_Position;
  if (p.z <= m_AreaMinZ) p.z = m_AreaMinZ;
  if (p.z >= m_AreaMaxZ) p.z = m_AreaMaxZ;
  if (p.x <= m_AreaMinX) p.x = m_AreaMinX;
  if (p.x >= m_AreaMaxX) p.x = m_AreaMaxX;
}

void CPFShootingGameController::UpdateWaves() {
  if (m_WaveCountdown < 1 || --m_WaveCountdown != 0) return;
  if (!m_ObjectList2.empty()) {
    // Enemies are left, so the countdown is held at 1 and tried again each frame. With an interval
    // of 120, a field emptied after 50 frames waits for the 120th, while one emptied after 200
    // gets its wave at the next update.
    m_WaveCountdown = 1;
    return;
  }
  SpawnWave(LevelRandom.GetInt(4));
  // An interval of 0 or less ends the waves after this one, because a countdown below 1 is not
  // advanced.
  m_WaveCountdown = m_WaveInterval;
}

namespace {

struct WaveGroup {
  int32_t count;
  const char* name;
};

// One row per wave, picked by the draw of 0 to 3, with two groups each: 5, 4, 4 and 2 enemies.
// WarmUpUnitMeshes walks the same table, so a name added here has its mesh drawn ahead too.
const WaveGroup kWaves[4][2] = {
    {{4, "character_zab_small_gray"}, {1, "character_zab_blue"}},
    {{3, "character_zab_small_brown"}, {1, "character_zab_blue"}},
    {{2, "character_zab_brown"}, {2, "character_zab_small_brown"}},
    {{1, "character_zab_brown"}, {1, "character_zab_blue"}},
};

}  // namespace

void CPFShootingGameController::WarmUpUnitMeshes() {
  if (!g_pResourceController) return;
  // The player's mesh and each enemy's, drawn once as Reset and SpawnEnemy
  // set their models (the player's without the environment's reflection,
  // the enemies' with it), by a model of their own: no unit is made, no
  // random number drawn, no sound played.
  std::vector<std::pair<const char*, float>> records{{kPlayerRecord, 0.0f}};
  for (const auto& wave : kWaves)
    for (const WaveGroup& group : wave) records.emplace_back(group.name, 1.0f);
  // Records may share a mesh, and the blue unit stands in three waves. A mesh is drawn again only
  // if its reflection differs.
  std::vector<std::pair<const CMesh*, float>> drawn;
  for (const auto& [name, reflection] : records) {
    // The cast gives null for a missing resource and for one of another type; both are passed
    // over.
    auto* record = dynamic_cast<CPlayerParameterConst*>(g_pResourceController->GetResource(RESOURCE_PARAMETER, name));
    if (!record || !record->m_pMesh) continue;
    const std::pair<const CMesh*, float> draw{record->m_pMesh, reflection};
    if (std::find(drawn.begin(), drawn.end(), draw) != drawn.end()) continue;
    drawn.push_back(draw);
    CSimpleMesh model;
    model.m_pMesh = record->m_pMesh;
    model.m_ShaderKind = 5;
    model.m_ReflectionRatio = reflection;
    // With culling on, a model outside the view would be dropped and its draw not warmed up.
    model.m_FrustumCull = 0;
    model.Draw();
    // A unit's blocking box and aim line follow its model's draw.
    CPlayer::WarmUpDrawsAfterModel();
  }
}

void CPFShootingGameController::SpawnWave(int32_t draw) {
  // The generator gives 4 only for its single largest output: no wave.
  if (draw < 0 || draw > 3) return;
  for (const WaveGroup& group : kWaves[draw])
    for (int32_t i = 0; i < group.count; ++i) SpawnEnemy(group.name);
}

CPFShootingGameEnemy* CPFShootingGameController::SpawnEnemy(const char* name) {
  auto* enemy = new CPFShootingGameEnemy();
  enemy->Reset();
  // The first draw places the enemy in z and the second in x, so their order decides where a given
  // random sequence puts it. With the reset area, 0.25 and then 0.5 give z -2.7 and x 0.
  const float r1 = static_cast<float>(LevelRandom.GetReal());
  const float r2 = static_cast<float>(LevelRandom.GetReal());
  enemy->MoveTo(m_AreaMinX + r2 * (m_AreaMaxX - m_AreaMinX), m_GroundHeight,
                m_AreaMinZ + r1 * (m_AreaMaxZ - m_AreaMinZ), 0);
  if (enemy->GetModel()) enemy->GetModel()->m_ShaderKind = 5;
  enemy->LoadParameter(name);
  if (enemy->GetModel()) enemy->GetModel()->m_ReflectionRatio = 1.0f;
  enemy->RestartFireCountdown();
  // From here the list owns the enemy; the returned pointer is for setting it up and must not be
  // deleted by the caller.
  m_ObjectList2.push_back(enemy);
  // The sound comes from the player's position, not from where the enemy appears.
  if (CPlayer* player = Player()) PlaySoundByName("spawn", WorldPosition(player));
  return enemy;
}

CPFShootingGameEnemy* CPFShootingGameController::AddBoss() {
  auto* boss = new CPFShootingGameBoss0();
  boss->Reset();
  boss->LoadParameter("character_boss0");
  // Starts far outside the play area, at a fixed place and without a random draw.
  boss->MoveTo(-10.0f, 80.0f, 150.0f, 0);
  if (boss->GetModel()) boss->GetModel()->m_ReflectionRatio = 0.0f;
  // Standing in the enemy list, the boss holds back the waves until it is gone, as UpdateWaves
  // waits for an empty list.
  m_ObjectList2.push_back(boss);
  return boss;
}

void CPFShootingGameController::UpdateEnemies() { UpdateAndDrop(m_ObjectList2); }

void CPFShootingGameController::UpdateOthers() {
  UpdateAndDrop(m_ObjectList4);
  UpdateAndDrop(m_ObjectList5);
}

void CPFShootingGameController::CheckShootingDownCount() {
  // Once, on the kill that reaches the maximum: further kills go past it.
  if (m_ShootingDownCountMax == 0 || m_ShootingDownCount != m_ShootingDownCountMax) return;
  CScript* script = g_pLevelControler ? g_pLevelControler->m_pLevelScript : nullptr;
  if (script) script->SetPhase(script->m_Phase + 1);
}

// ---------------------------------------------------------------------------
// Collisions

namespace {

d3dx::Vector3 KnockBackOf(CPlayer* shot) {
  const CPlayerParameterConst* record = shot->GetParameter();
  const float length = record ? record->m_KnockBackVectorLength : 0.0f;
  // Only the shot's heading counts, not its length: a direction of (0, 0, 2) with a record length
  // of 0.5 gives (0, 0, 0.5). A shot without a record does not push.
  return d3dx::Vec3Normalize(*shot->GetDirection()) * length;
}

// The shots of a list aimed at that unit lose their target.
void ClearTargets(CGameController::ObjectList& list, CPlayer* unit) {
  for (CObject* object : list) {
    auto* shot = dynamic_cast<CPlayer*>(object);
    if (shot && shot->GetTargetUnit() == unit) shot->m_TargetUnit.Clear();
  }
}

int32_t AP(CPlayer* shot) { return shot->GetParameter() ? shot->GetParameter()->m_AP : 0; }
int32_t Penetration(CPlayer* shot) { return shot->GetParameter() ? shot->GetParameter()->m_PenetrationFactor : 0; }

}  // namespace

void CPFShootingGameController::UpdatePlayerShots() {
  WalkAndDelete(m_ObjectList1, [this](CObject* object) {
    object->Update();
    if (object->IsDead()) return true;
    auto* shot = dynamic_cast<CPlayer*>(object);
    // A shot can be neither dead nor alive, for instance while ending; it is still updated but
    // strikes nothing.
    if (shot && shot->GetState() == OBJECT_ALIVE) StrikeEnemies(shot);
    // A shot used up by its strike is not removed here; the dead test above takes it in the next
    // frame.
    return false;
  });
}

void CPFShootingGameController::StrikeEnemies(CPlayer* shot) {
  // The most enemies this shot may strike in one frame. With 2 and three enemies touching it, the
  // first two in list order are struck. The countdown runs on a copy, so the shot's own value is
  // untouched.
  int32_t allowance = shot->m_HitAllowance;
  for (CObject* enemyObject : m_ObjectList2) {
    if (allowance <= 0) break;
    auto* enemy = static_cast<CPlayer*>(enemyObject);
    // Read again for each enemy, because a kill below clears it. The shot may then spend the rest
    // of its allowance on enemies it would have passed through.
    CPlayer* target = shot->GetTargetUnit();
    if (target && target != enemy) continue;
    if (!shot->HitTest(enemy)) continue;
    shot->OnHit(enemy);
    const d3dx::Vector3 knock = KnockBackOf(shot);
    // Noted before the attack, so that only the hit that breaks the armour is reported, not later
    // hits on the same enemy.
    const uint8_t wasBroken = enemy->m_ArmorBroken;
    if (enemy->ReceiveAttack(AP(shot), Penetration(shot), knock, shot)) {
      m_ComboCounter.CountHit(enemy->m_UnitID);
      // Each counted hit asks for the 120-frame ending again.
      m_ComboCounter.End(120, 0);
    }
    if (!wasBroken && enemy->m_ArmorBroken) {
      m_ComboCounter.m_ArmorBroken = 1;
      m_ComboCounter.End(120, 0);
    }
    if (enemy->IsDead()) {
      // Shots aimed at the dead enemy are released now, this one included, before UpdateEnemies
      // deletes the unit they refer to.
      ClearTargets(m_ObjectList1, enemy);
      ++m_ShootingDownCount;
      // Called after each single increment, as the check tests for equality and would miss a
      // maximum that was jumped over.
      CheckShootingDownCount();
    }
    --allowance;
  }
}

void CPFShootingGameController::UpdateEnemyShots() {
  CPlayer* player = Player();
  // The first touching shot ends the pass for this frame: the shots after
  // it are neither updated nor dropped until the next one.
  bool ended = false;
  WalkAndDelete(m_ObjectList3, [&](CObject* object) {
    if (ended) return false;
    object->Update();
    if (object->IsDead()) return true;
    auto* shot = dynamic_cast<CPlayer*>(object);
    if (!shot || !player) return false;
    CPlayer* target = shot->GetTargetUnit();
    // A shot aimed at another unit passes through the player.
    if (target && target != player) return false;
    if (!shot->HitTest(player)) return false;
    shot->OnHit(player);
    const d3dx::Vector3 knock = KnockBackOf(shot);
    if (player->ReceiveAttack(AP(shot), Penetration(shot), knock, shot)) OnPlayerHit(knock);
    // OnPlayerHit kills the player, so this follows the attack. Shots still under way then stop
    // chasing the dead unit.
    if (player->IsDead()) ClearTargets(m_ObjectList3, player);
    // Set for any touch, even one for which ReceiveAttack returned false, so the player takes one
    // shot a frame at most.
    ended = true;
    return false;
  });
}

void CPFShootingGameController::OnPlayerHit(const d3dx::Vector3& direction) {
  PlaySoundByName("bomb_player", WorldPosition(this));
  CPlayer* player = Player();
  if (!player) return;
  const d3dx::Vector3 at = WorldPosition(player);
  if (g_pTriangleParticles) g_pTriangleParticles->AddDirectedBurst(at, direction, 32, 0.2f, Frames(2.0f), 0.25f, 0.8f);
  if (g_pBombs) g_pBombs->AddBombAt(at, 5.0f);
  // The count before the hit is kept so that only the step from 1 to 0 starts the game over
  // countdown. A hit at 0 lives takes the count to -1 without starting it again.
  const int32_t before = m_Lives--;
  if (before > 0 && m_Lives == 0) m_GameOverCountdown = Frames(4.0f);
  player->Kill();
  // UpdateRespawn brings the player back when these 60 frames are over. On the last life nothing
  // is scheduled.
  if (m_Lives > 0) m_RespawnCountdown = 60;
  // The skill starts after every such hit, the last one included.
  auto* reflex = new CSkillReflex4();
  reflex->Start(player, this, nullptr);
  player->StartSkill(reflex);
}

// ---------------------------------------------------------------------------
// "PFSGC" commands: only while the arena shooter is the current game.

namespace {

CPFShootingGameController* Current() {
  // In any other game this gives null, and the rows below then do nothing.
  CGameController* current = GetCurrentGameController();
  return current && current == g_pPFShootingGameController ? g_pPFShootingGameController : nullptr;
}

// Rows of the form (x, y, z, frames) on one object of the game.
template <CObject* (*Which)(CPFShootingGameController*), bool kTarget = false>
void MoveRow(const CommandStatement& s) {
  CPFShootingGameController* game = Current();
  CObject* object = game ? Which(game) : nullptr;
  if (!object) return;
  if (kTarget)
    object->SetTarget(s.Float(1), s.Float(2), s.Float(3), s.Int(4));
  else
    object->MoveTo(s.Float(1), s.Float(2), s.Float(3), s.Int(4));
}

// These getters share one signature, so each can be a template argument of MoveRow and every row
// becomes a plain function for the table.
CObject* FirstOffset(CPFShootingGameController* game) { return &game->m_CameraOffsets[0]; }
CObject* SecondOffset(CPFShootingGameController* game) { return &game->m_CameraOffsets[1]; }
CObject* FreeCamera(CPFShootingGameController* game) { return &game->m_FreeCamera; }
CObject* FirstPlayer(CPFShootingGameController*) { return CPFShootingGameController::Player(); }

template <int32_t CPFShootingGameController::* Field>
void IntRow(const CommandStatement& s) {
  // The member pointer is part of the instantiation, so a new whole-number setting needs only a
  // line in the table.
  if (CPFShootingGameController* game = Current()) game->*Field = s.Int(1);
}

template <uint8_t CPFShootingGameController::* Field>
void FlagRow(const CommandStatement& s) {
  // Any value other than 0 is stored as 1.
  if (CPFShootingGameController* game = Current()) game->*Field = s.Int(1) != 0 ? 1 : 0;
}

template <float CPFShootingGameController::* Field>
void FloatRow(const CommandStatement& s) {
  if (CPFShootingGameController* game = Current()) game->*Field = s.Float(1);
}

void SetShootingDownCountMax(const CommandStatement& s) {
  CPFShootingGameController* game = Current();
  if (!game) return;
  game->m_ShootingDownCountMax = s.Int(1);
  // Kills made before the row do not count towards the new maximum.
  game->m_ShootingDownCount = 0;
  game->CheckShootingDownCount();
}

void ResetShootingDownCount(const CommandStatement&) {
  CPFShootingGameController* game = Current();
  if (!game) return;
  game->m_ShootingDownCount = 0;
  game->CheckShootingDownCount();
}

void AddEnemy(const CommandStatement&) {
  if (CPFShootingGameController* game = Current()) game->AddBoss();
}

// Seconds at the fixed 60 frames a second.
void SetEnemySpawnInterval(const CommandStatement& s) {
  CPFShootingGameController* game = Current();
  if (!game) return;
  // 2.5 seconds give 150 frames, and fractions of a frame are cut off. A result of 0 stops the
  // waves until the row is used again.
  game->m_WaveInterval = static_cast<int32_t>(s.Float(1) * 60.0f);
  // The running countdown restarts as well, so the new interval holds from now on and not only
  // after the next wave.
  game->m_WaveCountdown = game->m_WaveInterval;
}

}  // namespace

void RegisterPFShootingGameCommands(CCommandTable& table) {
  using C = CPFShootingGameController;
  // The names are matched against script rows, so changing one cuts off the scripts that use it. A
  // player moved by a row is still held to the area by ClampPlayer unless SetCheckOoBMode turns
  // that off.
  table.Group("PFSGC")
      .Add("SetShootingDownCountMax", SetShootingDownCountMax)
      .Add("ResetShootingDownCount", ResetShootingDownCount)
      .Add("AddEnemy", AddEnemy)
      .Add("SetAngleOfView", FloatRow<&C::m_AngleOfView>)
      .Add("SetAltitude", FloatRow<&C::m_GroundHeight>)
      .Add("SetCameraOffset[0]", MoveRow<FirstOffset>)
      .Add("SetCameraOffset", MoveRow<FirstOffset>)
      .Add("SetCameraOffset[1]", MoveRow<SecondOffset>)
      .Add("SetPlayer[0]Position", MoveRow<FirstPlayer>)
      .Add("SetCheckOoBMode", FlagRow<&C::m_ClampToArea>)
      .Add("SetCameraPosition", MoveRow<FreeCamera>)
      .Add("SetCameraFront", MoveRow<FreeCamera, true>)
      .Add("SetAutomaticCameraMode", FlagRow<&C::m_AutomaticCamera>)
      .Add("SetEnemySpawnLevel", IntRow<&C::m_EnemySpawnLevel>)
      .Add("SetEnemyActionLevel", IntRow<&C::m_EnemyActionLevel>)
      .Add("SetEnemyCountMax", IntRow<&C::m_EnemyCountMax>)
      .Add("SetEnemySpawnCount", IntRow<&C::m_EnemySpawnCount>)
      .Add("SetEnemySpawnInterval", SetEnemySpawnInterval);
}
