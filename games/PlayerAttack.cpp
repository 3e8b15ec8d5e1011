// How a unit takes hits: blocks and reflections, damage, knock-back, its
// hit and dying effects.
#include <algorithm>
#include <cstdio>
#include <string>

#include "core/Engine.h"
#include "core/Script.h"
#include "foundation/Random.h"
#include "games/Player.h"
#include "games/Skill2.h"
#include "render/BitmapControler.h"
#include "render/Bombs.h"
#include "render/ReflectedWaveEffect.h"
#include "render/RenderContext.h"
#include "render/SimpleTexts2D.h"
#include "render/TriangleParticles.h"
#include "resources/PlayerParameterConst.h"
#include "sound/PlaySound.h"

namespace {

// A screen text lives and fades for a second each.
constexpr int32_t kTextFrames = 60;
// A white flash of one second on a block.
constexpr int32_t kBlockFlashFrames = 60;
// A destroyed unit always flies off at least this far.
constexpr float kShortKnock = 0.1f;
constexpr float kDyingKnock = 0.2f;

// A random element of the list (null when it is empty).
CSound* RandomSound(const std::vector<CSound*>& sounds) {
  // Without this return, last would be -1 and the index below would fall outside the list.
  if (sounds.empty()) return nullptr;
  const int32_t last = static_cast<int32_t>(sounds.size()) - 1;
  // The clamp covers a draw equal to the size: with three sounds, a 3 still picks index 2.
  return sounds[std::min(EngineRandom.GetInt(static_cast<int32_t>(sounds.size())), last)];
}

void AddSpark(const d3dx::Vector3& at, int32_t life, float size) {
  if (g_pTriangleParticles) g_pTriangleParticles->AddParticle(at, g_ZeroVector, life, 0.0f, size);
}

}  // namespace

// Projects with m_TransformMatrices, which Draw refills after rendering the model, so a call made
// before this frame's Draw works with the matrices of an earlier one. Without a render context the
// result is a default vector.
d3dx::Vector2 CPlayer::ScreenPosition() const {
  d3dx::Vector2 out;
  if (!g_pRenderContext) return out;
  g_pRenderContext->ProjectToScreen(out, *const_cast<CPlayer*>(this)->GetWorldPosition(), m_TransformMatrices,
                                    g_pRenderContext->m_VirtualViewport);
  return out;
}

void CPlayer::ShowScreenText(const char* text) {
  if (!g_pSimpleTexts2D) return;
  const d3dx::Vector2 at = ScreenPosition();
  const float position[2] = {at.x, at.y};
  // Screen y grows downwards, so -1 makes the text rise.
  const float velocity[2] = {0.0f, -1.0f};
  SimpleString2DRecord record;
  record.position = position;
  record.text = text;
  record.alignment = 0;
  record.red = 1.0f;
  record.green = 1.0f;
  record.blue = 0.0f;
  record.delay = 0;
  record.life = kTextFrames;
  record.fade = kTextFrames;
  record.velocity = velocity;
  record.font = 0;
  g_pSimpleTexts2D->Create(record);
}

// Returns false for a blocked hit and true for one that lands. The length of knock is the strength
// of the push and its direction is the way the unit is thrown. The blocked path returns early, so
// it costs no HP, breaks no armour and does not call OnKnockBack.
bool CPlayer::ReceiveAttack(int32_t damage, int32_t penetration, const d3dx::Vector3& knock, CPlayer* attacker) {
  const d3dx::Vector3 impact = GetKnockBackTarget(knock);
  AddSpark(impact, 15, 0.25f);

  if (m_Stance.IsBlocking()) {
    ShowScreenText("Block");
    PlaySoundByName("reflect", *GetWorldPosition());
    AddImpulse(knock);
    if (m_Stance.m_ReflectFlag) {
      // The owner is looked up at the moment of the hit and may be gone, hence the null test
      // before its recharge is cut to 0.
      CPlayer* owner = m_Stance.m_Owner.Get();
      if (owner && owner->GetParameter()) owner->GetParameter()->m_RechargeCountdown = 0;
    }
    d3dx::Vector3 back(0.0f, 0.0f, 0.0f);
    if (g_pRenderContext) g_pRenderContext->JitterDirection(back, -knock, 0.5f, 1.5f, 1.0f);
    // The attacking object is sent back from the impact point.
    if (attacker) attacker->SetTargetPoints(GetKnockBackTarget(knock), back);
    AddSpark(impact, 45, 1.0f);
    auto* wave = new CReflectedWaveEffect();
    wave->Start(*GetWorldPosition(), -knock, 2.0f, 60);
    TemporaryObjectList.push_back(wave);
    if (g_pTriangleParticles) g_pTriangleParticles->AddScattered(impact, 16, 0.2f, 120, 0.2f);
    if (g_pBitmapControler) g_pBitmapControler->StartBlur(3, kBlockFlashFrames, 0xFFFFFFFFu, 1);
    return false;
  }

  if (penetration != 0) m_ArmorBroken = 1;
  // A unit without a record has no HP here: it can be pushed and shows a number, but cannot die.
  CGauge* hp = m_pParameter ? &m_pParameter->m_HP : nullptr;
  if (hp) {
    hp->Consume(damage);
    if (hp->IsEmpty()) {
      hp->Clear();
      End(m_FadeLength, 0);
      Die();
    }
  }
  // Knocks shorter than the barrier neither push the unit, call the script nor cancel a skill.
  // Without a record the barrier is 1.0, so a knock of 0.8 is ignored.
  const float barrier = m_pParameter ? m_pParameter->m_KnockBackBarrierFactor : 1.0f;
  const float length = d3dx::Vec3Length(knock);
  if (length >= barrier) {
    d3dx::Vector3 push = knock;
    // This applies only once the barrier is passed. With a barrier of 0.04, a killing knock of
    // 0.05 becomes 0.2 in the same direction, while one of 0.1 or more keeps its own length.
    if (hp && hp->IsEmpty() && length < kShortKnock) push = d3dx::Vec3Normalize(knock) * kDyingKnock;
    AddImpulse(push);
    if (m_pScript) m_pScript->CallFunction("OnKnockBack", nullptr, nullptr);
    if (m_pSkill && m_pSkill->m_CancelMode == 1) CancelSkill();
  }

  const float r = static_cast<float>(EngineRandom.GetReal());
  const float d = static_cast<float>(damage);
  // The number shown is spread around the damage, while the gauge above lost the exact amount. For
  // 100 damage, r = 0 shows 90, r = 0.5 shows 100 and r near 1 comes close to 110.
  const int32_t shown = static_cast<int32_t>(r * (d * 0.2f) + (d - d * 0.1f));
  char number[16];
  std::snprintf(number, sizeof number, "%d", shown);
  ShowScreenText(std::string(number).substr(0, 4).c_str());
  return true;
}

void CPlayer::OnHit(CPlayer* attacker) {
  if (!m_pParameter) return;
  CSound* sound = RandomSound(m_pParameter->m_HitSounds);
  // The sound is placed at the attacker, not at the unit hit; with no attacker the position passed
  // is null.
  const d3dx::Vector3* at = attacker ? attacker->GetWorldPosition() : nullptr;
  PlaySoundEx(sound, at, false, false, true);
}

// Plays the dying effects and changes no state itself; ReceiveAttack has already called End. A
// unit without a record dies without sound, bomb or burst.
void CPlayer::Die() {
  if (!m_pParameter) return;
  const d3dx::Vector3 at = *GetWorldPosition();
  PlaySoundEx(RandomSound(m_pParameter->m_DyingSounds), &at, false, false, true);
  if (g_pBombs) g_pBombs->AddBomb(at, &m_Impulse, m_pParameter->m_DyingBombDiameter);
  if (g_pTriangleParticles) g_pTriangleParticles->AddBurst(at, 4, 60, 0.25f, 0.01f);
}
