#include "games/ShootingGameController.h"

#include <cmath>

#include "core/CommandStatement.h"
#include "core/CommandTable.h"
#include "core/SceneAssembleror.h"
#include "core/Script.h"
#include "games/Player.h"
#include "games/Ray.h"
#include "games/ShootingGameEnemy.h"
#include "render/BitmapControler.h"
#include "render/Camera.h"
#include "render/BitmapControlerInternal.h"
#include "render/EffectResources.h"
#include "render/EffectWarmUp.h"
#include "render/OpaqueTexture.h"
#include "render/RenderContext.h"
#include "render/RenderHelpers.h"
#include "render/RenderStateBlock.h"
#include "render/SimpleMesh.h"
#include "render/SpriteRequest.h"
#include "resources/PlayerParameterConst.h"
#include "resources/ResourceController.h"
#include "resources/ResourceKinds.h"
#include "resources/Texture.h"
#include "sound/PlaySound.h"
#include "ui/InputController.h"
#include "ui/MouseCursor.h"

CShootingGameController* g_pShootingGameController = nullptr;

namespace {

// The side pictures: one texture, its left half drawn at the left edge and
// its right half at the right edge of the virtual screen.
constexpr int32_t kSidePictureWidth = 224;
constexpr int32_t kSidePictureHeight = 768;
// The lock-slot indicator: one 32 x 16 rectangle per slot, 24 apart.
constexpr int32_t kIndicatorWidth = 32;
constexpr int32_t kIndicatorHeight = 16;
constexpr int32_t kIndicatorPitch = 24;

const float* Coordinates(CObjectBase* object) { return &object->GetWorldPosition()->x; }

// A homing ray from the point, thrown out along the velocity, at the
// target.
CPlayer* MakeLockRay(const d3dx::Vector3& from, const d3dx::Vector3& velocity, CPlayer* target) {
  auto* ray = new CRay(from);
  ray->SetVelocity(&velocity);
  ray->SetTargetUnit(target);
  return ray;
}

// The unit a shot or unit aims at; null for none.
CPlayer* TargetOf(CPlayer* unit) { return unit ? unit->GetTargetUnit() : nullptr; }

}  // namespace

void ShootingBox::Set(float x0, float y0, float z0, float x1, float y1, float z1) {
  minimum[0] = x0, minimum[1] = y0, minimum[2] = z0;
  maximum[0] = x1, maximum[1] = y1, maximum[2] = z1;
}

bool ShootingBox::Contains(const float* p) const {
  for (int i = 0; i < 3; ++i)
    if (p[i] < minimum[i] || p[i] > maximum[i]) return false;
  return true;
}

CShootingGameController::CShootingGameController() : m_pPlayer(std::make_unique<CPlayer>()) {
  m_pPlayer->LoadParameter("skill_ray");
  m_OuterBox.Set(-10, -50, -12, 10, 50, 12);
  m_InnerBox.Set(-8.5f, -50, -11, 8.5f, 50, 11);
}

CShootingGameController::~CShootingGameController() = default;

CPlayer* CShootingGameController::Craft() { return g_pPlayers[0]; }
CPlayer* CShootingGameController::Site() { return g_pPlayers[1]; }

void CShootingGameController::Reset() {
  CObject::Reset();
  // The controller is made before the start-up records are loaded: the
  // ray's record is taken again once they are there.
  if (m_pPlayer && m_pPlayer->GetParameter() && m_pPlayer->GetParameter()->m_AP == 0)
    m_pPlayer->LoadParameter("skill_ray");
  for (CPlayer* player : g_pPlayers)
    if (player) player->Kill();
  if (CPlayer* craft = Craft()) {
    craft->Revive();
    craft->MoveTo(0, 0, 0, 0);
    craft->SetTarget(0, 0, 1, 0);
    craft->LoadParameter("character_k_3rd_extended");
    craft->m_TargetHolder.Revive();
  }
  if (CPlayer* site = Site()) {
    site->Revive();
    site->LoadParameter("character_lockonsite");
  }
  m_DemoFlag = 0;
  if (g_pMouseCursor) g_pMouseCursor->Kill();
  m_pLockonSiteTexture = FindEffectTexture("lockonsite");
  m_pSidePictureTexture = FindEffectTexture("2dshooting_sidepicture");
  m_pLockedMarkerTexture = FindEffectTexture("lockedmarker");
  m_pLockonSound = FindSound(RESOURCE_SOUND_EFFECT, "lockon");
  m_Enemies.Clear();
  m_Shots.Clear();
  m_OuterBox.Set(-10, -50, -12, 10, 50, 12);
  m_InnerBox.Set(-8.5f, -50, -11, 8.5f, 50, 11);
}

bool CShootingGameController::IsEnemy(const CPlayer* unit) const {
  if (!unit) return false;
  for (CShootingGameEnemy* enemy : m_Enemies)
    if (enemy == unit) return true;
  return false;
}

void CShootingGameController::AddEnemy(CShootingGameEnemy* enemy) { m_Enemies.Add(enemy); }

void CShootingGameController::AddShot(CPlayer* shot) { m_Shots.Add(shot); }

void CShootingGameController::OnUpdate() {
  CObject::OnUpdate();
  Steer();
  if (CPlayer* craft = Craft()) craft->Update();
  ClearLostLocks();
  UpdateShots();
  UpdateEnemies();
}

void CShootingGameController::Steer() {
  CPlayer* craft = Craft();
  if (!craft || craft->IsDead() || !g_pInputController) return;
  const CInputState& now = g_pInputController->GetState(0);
  const CInputState& before = g_pInputController->GetPrevState(0);
  d3dx::Vector3 p = craft->m_Position;
  if (now.m_X != 0) p.x += now.m_X > 0 ? kCraftSpeed : -kCraftSpeed;
  if (now.m_Y != 0) p.z += now.m_Y > 0 ? kCraftSpeed : -kCraftSpeed;
  // The craft stays inside the inner box, the site ahead of it inside the
  // outer one.
  p.x = std::fmax(m_InnerBox.minimum[0], std::fmin(m_InnerBox.maximum[0], p.x));
  p.z = std::fmax(m_InnerBox.minimum[2], std::fmin(m_InnerBox.maximum[2] - kSiteAhead, p.z));
  craft->MoveTo(p, 0);
  if (CPlayer* site = Site()) site->MoveTo(p.x, p.y, p.z + kSiteAhead, 0);
  if (now.m_Buttons[0] && !before.m_Buttons[0]) FireAtLocks();
}

int32_t CShootingGameController::FireAtLocks() {
  CPlayer* craft = Craft();
  if (!craft || craft->IsDead()) return 0;
  int32_t fired = 0;
  for (int32_t i = 0; i < CTargetHolder::kSlots; ++i) {
    CPlayer* target = craft->m_TargetHolder.m_Targets[i].Get();
    if (!target) continue;
    // The rays fan out to both sides and forward, then home in.
    const float side = (i % 2 == 0 ? 1.0f : -1.0f) * (0.3f + 0.05f * static_cast<float>(i / 2));
    AddShot(MakeLockRay(*craft->GetWorldPosition(), d3dx::Vector3(side, 0.0f, 0.2f), target));
    craft->m_TargetHolder.m_Targets[i].Clear();
    ++fired;
  }
  return fired;
}

void CShootingGameController::ClearLostLocks() {
  CPlayer* craft = Craft();
  if (!craft || craft->m_TargetHolder.IsDead()) return;
  for (CUnitRef& slot : craft->m_TargetHolder.m_Targets) {
    CPlayer* unit = slot.Get();
    if (unit && (!IsEnemy(unit) || unit->m_State != OBJECT_ALIVE)) slot.Clear();
  }
}

void CShootingGameController::UpdateShots() {
  // Taken out of the list as they die; the list is walked by index.
  for (size_t i = 0; i < m_Shots.Size();) {
    CPlayer* shot = m_Shots.At(i);
    if (shot->m_RayFlag && !m_OuterBox.Contains(Coordinates(shot))) shot->Kill();
    CPlayer* target = TargetOf(shot);
    if (target && target->IsDead() && IsEnemy(target)) shot->SetTargetUnit(nullptr);
    if (shot->IsDead()) {
      m_Shots.Remove(shot);
      continue;
    }
    shot->Update();
    ++i;
  }
}

void CShootingGameController::UpdateEnemies() {
  for (size_t i = 0; i < m_Enemies.Size();) {
    CShootingGameEnemy* enemy = m_Enemies.At(i);
    if (enemy->m_RayFlag && !m_OuterBox.Contains(Coordinates(enemy))) enemy->Kill();
    if (enemy->IsDead()) {
      // The shots forgot it in their walk of this frame or will not reach
      // it: the weak references read null from here on.
      m_Enemies.Remove(enemy);
      continue;
    }
    enemy->Update();
    Strike(enemy);
    ++i;
  }
}

void CShootingGameController::Strike(CShootingGameEnemy* enemy) {
  const bool enemyInside = m_InnerBox.Contains(Coordinates(enemy));
  const d3dx::Vector3 zero(0.0f, 0.0f, 0.0f);
  // Shots: the first that reaches it. A shot that has already struck fades
  // out over its own time and strikes nothing more.
  for (CPlayer* shot : m_Shots) {
    CPlayer* target = TargetOf(shot);
    if (target && target != enemy) continue;
    if (shot->m_State != OBJECT_ALIVE || !enemyInside || !m_InnerBox.Contains(Coordinates(shot))) continue;
    if (!enemy->HitTest(shot)) continue;
    const CPlayerParameterConst* record = shot->GetParameter();
    const int32_t ap = record ? record->m_AP : 0;
    const float length = record ? record->m_KnockBackVectorLength : 0.0f;
    if (length == 0.0f) {
      enemy->ReceiveAttack(ap, 0, zero, shot);
    } else {
      d3dx::Vector3 knock = shot->m_SavedVelocity;
      NormalizeScale(knock, length);
      enemy->ReceiveAttack(ap, record->m_PenetrationFactor, knock, shot);
    }
    shot->End(shot->m_FadeLength, 0);
    break;
  }

  // The craft, then the site: the first that touches it.
  CPlayer* craft = Craft();
  CPlayer* site = Site();
  for (CPlayer* unit : {craft, site}) {
    if (!unit) continue;
    CPlayer* target = TargetOf(unit);
    if (target && target != enemy) continue;
    if (!enemyInside || !m_InnerBox.Contains(Coordinates(unit))) continue;
    if (!enemy->HitTest(unit)) continue;
    const CPlayerParameterConst* record = unit->GetParameter();
    // A touch that carries no damage (the site's) is no attack: passed on,
    // it would only print a 0 over the enemy every frame of contact.
    if (record && (record->m_AP != 0 || record->m_PenetrationFactor != 0))
      enemy->ReceiveAttack(record->m_AP, record->m_PenetrationFactor, zero, unit);
    if (unit == site && craft) {
      // One more lock while the locks placed would not yet destroy it.
      const int32_t locks = craft->m_TargetHolder.CountTarget(enemy);
      const CPlayerParameterConst* ray = m_pPlayer ? m_pPlayer->GetParameter() : nullptr;
      const CPlayerParameterConst* mine = enemy->GetParameter();
      if (ray && mine && !mine->m_HP.WouldRunOut(ray->m_AP, locks) && craft->m_TargetHolder.AddTarget(enemy))
        PlaySoundEx(m_pLockonSound, nullptr, false, true, true);
    }
    break;
  }
}

void CShootingGameController::AimCraft(CPlayer* craft) {
  d3dx::Vector3 far(0.0f, 0.0f, 10000.0f);
  RotateVectorY(far, static_cast<float>(craft->m_ShooterValue));
  craft->SetTargetRelative(far, 0);
}

void CShootingGameController::Draw() {
  if (g_pBitmapControler) g_pBitmapControler->Clear(1, 1);
  if (g_pMainCamera && g_pLightCamera) {
    g_pMainCamera->CopySettings(g_pLightCamera);
    g_pLightCamera->SetAngleOfView(0.25f);
    g_pLightCamera->UpdateView();
  }
  for (CShootingGameEnemy* enemy : m_Enemies) enemy->Render();
  for (CPlayer* shot : m_Shots) shot->Render();

  CPlayer* craft = Craft();
  CPlayer* site = Site();
  if (!m_DemoFlag && craft) {
    CPlayerParameterConst* record = craft->GetParameter();
    if (m_SelfVisible && record && record->m_pMesh) {
      if (m_ViewMode == kViewTurned) AimCraft(craft);
      craft->SetWorldTransform();
      craft->UpdateMesh();
      if (CSimpleMesh* model = craft->GetModel()) {
        MeshDrawParams p;
        p.kind = 5;
        p.extra = g_pMainCamera ? g_pMainCamera->GetDistanceTo(craft) : 0.0f;
        p.position = craft->GetWorldPosition();
        model->Submit(p);
      }
    }
    if (m_LockonSiteVisible && m_pLockonSiteTexture && site) {
      if (m_ViewMode == kViewTurned) AimCraft(craft);
      UseFixedFunction();
      site->SetBillboardTransform(0.0f, 0.0f, static_cast<float>(craft->m_ShooterValue), 0.0f, 0.0f, 0.0f);
      DrawMarkerQuad(m_pLockonSiteTexture, 1.5f);
    }
  }
  if (!m_DemoFlag && craft && m_pLockedMarkerTexture) {
    for (const CUnitRef& slot : craft->m_TargetHolder.m_Targets) {
      CPlayer* target = slot.Get();
      if (!target) continue;
      target->SetBillboardTransform(0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f);
      UseFixedFunction();
      DrawMarkerQuad(m_pLockedMarkerTexture, 1.0f);
    }
  }
  if (!m_DemoFlag && m_SidePictureVisible && m_pSidePictureTexture) DrawSidePicture();
  if (m_IndicatorVisible) DrawIndicator();
  if (g_pMainCamera) g_pMainCamera->UpdateView();
}

void CShootingGameController::DrawMarkerQuad(CTexture* texture, float size) {
  texture->DrawQuad3D(0, 0, 0, 0, 0.0f, 0.0f, size, size, 0.75f, 1.0f, 1.0f, 1.0f, 0.0f, 0.0f, 1.0f, 1.0f, 0, 0);
}

void CShootingGameController::WarmUpDraws() {
  CPlayer* craft = Craft();
  CPlayerParameterConst* record = craft ? craft->GetParameter() : nullptr;
  if (!m_DemoFlag && craft && m_SelfVisible && record && record->m_pMesh) {
    CSimpleMesh model;
    model.m_pMesh = record->m_pMesh;
    MeshDrawParams p;
    p.kind = 5;
    model.Submit(p);
  }
  if (!m_DemoFlag && craft) {
    UseFixedFunction();
    if (m_LockonSiteVisible && m_pLockonSiteTexture) DrawMarkerQuad(m_pLockonSiteTexture, 1.5f);
    if (m_pLockedMarkerTexture) DrawMarkerQuad(m_pLockedMarkerTexture, 1.0f);
  }
  if (!m_DemoFlag && m_SidePictureVisible && m_pSidePictureTexture) DrawSidePicture();
  if (m_IndicatorVisible) DrawIndicator();
  // An enemy's outline, drawn by the fixed stages after its model, and the
  // explosions of the enemies shot down.
  UseFixedFunction();
  CPlayer::DrawCollisionSquare(1.0f);
  WarmUpEffectDraws();
}

void CShootingGameController::DrawSidePicture() {
  const int32_t width = g_pRenderContext ? g_pRenderContext->m_VirtualWidth : 1024;
  const gfx::Rect left{0, 0, kSidePictureWidth, kSidePictureHeight};
  const gfx::Rect right{kSidePictureWidth, 0, 2 * kSidePictureWidth, kSidePictureHeight};
  // An opaque picture at full opacity blends to its own colours: drawn
  // unblended, llvmpipe neither reads the pixels under it nor shades what
  // it covers whole (worked out once per device texture).
  gfx::Texture* side = m_pSidePictureTexture->GetTexture();
  const uint64_t serial = side ? side->Serial() : 0;
  if (serial != m_SidePictureSerial) {
    m_SidePictureSerial = serial;
    m_SidePictureOpaque = IsOpaqueTexture(side);
  }
  const int32_t blend = m_SidePictureOpaque ? bitmap_controler::kBlendOff : bitmap_controler::kBlendAlpha;
  const SpriteOptions none;
  m_pSidePictureTexture->Draw2D(blend, 0, 0, 0, 0, &left, 1.0f, 1.0f, 1.0f, 1.0f, &none, 1.0f, 0);
  m_pSidePictureTexture->Draw2D(blend, width - kSidePictureWidth, 0, 0, 0, &right, 1.0f, 1.0f, 1.0f, 1.0f, &none,
                                1.0f, 0);
}

void CShootingGameController::DrawIndicator() {
  if (!g_pBitmapControler) return;
  UseFixedFunction();
  RenderStateBlock states;
  states.blend = 4;  // none
  states.z = 1;
  states.cull = 1;
  states.fill = 0;
  states.shade = 1;
  states.mipFilter = 1;
  g_pBitmapControler->ApplyRenderState(states);
  g_pBitmapControler->SetTexture(nullptr, 1, 1);
  CPlayer* craft = Craft();
  for (int32_t k = 0; k < CTargetHolder::kSlots; ++k) {
    const bool locked = craft && craft->m_TargetHolder.m_Targets[k].Get();
    g_pBitmapControler->FillRect(0, kIndicatorPitch * k, kIndicatorWidth, kIndicatorHeight, 1.0f, locked ? 1.0f : 0.0f,
                                 locked ? 0.0f : 1.0f, 0.0f);
  }
}

// ---------------------------------------------------------------------------
// "System.SGC" rows act on the side shooter whether or not it is current;
// "Enemy.Add" and "EnemyGroup.Add" fill its enemy list.

namespace {

void Show(const CommandStatement&) { ExecuteGameSetup("Shooting"); }
void Hide(const CommandStatement&) { ExecuteGameSetup("NULL"); }

template <uint8_t CShootingGameController::*Flag>
void SetFlag(const CommandStatement& s) {
  if (g_pShootingGameController) g_pShootingGameController->*Flag = s.Int(1) != 0 ? 1 : 0;
}

void SetParameter(const CommandStatement& s) {
  if (g_pShootingGameController) g_pShootingGameController->m_SlashHitParameter.Set(s, 2);
}

CScript* FindScript(const char* name) {
  if (!g_pResourceController || !name || !*name) return nullptr;
  return dynamic_cast<CScript*>(g_pResourceController->GetResource(RESOURCE_SCRIPT, name));
}

// A new enemy with the record, or null (the enemy deleted) without one.
CShootingGameEnemy* MakeEnemy(const char* record, const char* script) {
  auto* enemy = new CShootingGameEnemy();
  if (!enemy->LoadParameter(record)) {
    delete enemy;
    return nullptr;
  }
  enemy->SetScript(FindScript(script));
  return enemy;
}

void AddEnemy(const CommandStatement& s) {
  if (!g_pShootingGameController) return;
  CShootingGameEnemy* enemy = MakeEnemy(s.Text(1), s.Text(2));
  if (!enemy) return;
  enemy->MoveTo(s.Float(3), s.Float(4), s.Float(5), 0);
  g_pShootingGameController->AddEnemy(enemy);
}

void AddEnemyGroup(const CommandStatement& s) {
  if (!g_pShootingGameController) return;
  if (CShootingGameEnemy* enemy = MakeEnemy("dummy", s.Text(1))) g_pShootingGameController->AddEnemy(enemy);
}

}  // namespace

void RegisterShootingGameCommands(CCommandTable& table) {
  using C = CShootingGameController;
  table.Group("System")
      .Add("SGC.Show", Show)
      .Add("SGC.Enable", Show)
      .Add("SGC.Hide", Hide)
      .Add("SGC.Disable", Hide)
      .Add("SGC.SetinDemo", SetFlag<&C::m_DemoFlag>)
      .Add("SGC.SetIndicatorVisible", SetFlag<&C::m_IndicatorVisible>)
      .Add("SGC.SetBackFireVisible", SetFlag<&C::m_BackFireVisible>)
      .Add("SGC.SetLockonSiteVisible", SetFlag<&C::m_LockonSiteVisible>)
      .Add("SGC.SetSelfVisible", SetFlag<&C::m_SelfVisible>)
      .Add("SGC.SetSidePictureVisible", SetFlag<&C::m_SidePictureVisible>);
  // The slash-hit tuning: one row per value, each handing the statement to
  // the parameter record, which reads argument 1 in the form it needs.
  for (const char* row : {"SGC.Parameter.Effect.SlashHit.LineParticle.SetCount",
                          "SGC.Parameter.Effect.SlashHit.Wave.SetDyingCount",
                          "SGC.Parameter.Effect.SlashHit.Wave.SetWidth",
                          "SGC.Parameter.Effect.SlashHit.Wave.SetDepth",
                          "SGC.Parameter.Effect.SlashHit.Wave.SetDamegeEffectRadianMultiplyingFactor",
                          "SGC.Parameter.Effect.SlashHit.Wave.SetDamegeEffectDyingCount",
                          "SGC.Parameter.Effect.SlashHit.Wave.SetDamegeEffectWidth",
                          "SGC.Parameter.Effect.SlashHit.Wave.SetDamegeEffectDepth"})
    table.Group("System").Add(row, SetParameter);
  table.Path("Enemy.Add", AddEnemy);
  table.Path("EnemyGroup.Add", AddEnemyGroup);
}
