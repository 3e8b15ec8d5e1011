/*
 * Resolves one blade strike: a hit draws a wave and sparks at the enemy, placed by the line
 * between it and m_SlashOrigin, which has to be set before the hit.
 */
#include "games/BladeShock.h"

#include <cmath>
#include <numbers>

#include "core/Frames.h"
#include "foundation/Random.h"
#include "render/Effector.h"
#include "render/LineParticles.h"
#include "resources/PlayerParameterConst.h"
#include "sound/PlaySound.h"

namespace {

// How long the slash wave fades (the slash-hit parameters' Wave dying count).
constexpr int32_t kWaveDyingCount = 15;

}  // namespace

void CBladeShock::OnUpdate() {
  CPlayer::OnUpdate();
  if (m_Age == 1) Kill();
}

void CBladeShock::OnHit(CPlayer* other) {
  CPlayer::OnHit(nullptr);
  if (other) {
    const d3dx::Vector3 at = *other->GetWorldPosition();
    const d3dx::Vector2 flat = d3dx::Vec2Normalize({m_SlashOrigin.x - at.x, m_SlashOrigin.z - at.z});
    constexpr float kPi = std::numbers::pi_v<float>;
    // The clamp keeps a rounding excess such as 1.0000001 from making acos return NaN. acos covers
    // only half a circle, so a negative flat.y takes the other half: flat (0, -1) gives 1.5 pi,
    // passed on as 1.5 - 0.5 = 1.
    float a = std::acos(std::clamp(flat.x, -1.0f, 1.0f));
    if (flat.y < 0.0f) a = 2.0f * kPi - a;
    if (g_pEffector) g_pEffector->CreateSlashWave(at, 5.0f, 30.0f, a / kPi - 0.5f, 1.0f, 1.0f, 1.0f, 1.0f,
                                                  kWaveDyingCount, 0);
    if (g_pLineParticles)
      for (int i = 0; i < 8; ++i)
        g_pLineParticles->Add(at, at - m_SlashOrigin, 0.5f, 0.5f, 0.5f, 0.0f, 1.0f, 1.0f, 1.0f, Frames(0.1f));
  }
  Kill();
}

void CBladeShock::PlaySwingSound(const d3dx::Vector3& at) {
  const CPlayerParameterConst* record = GetParameter();
  if (!record || record->m_HitSounds.empty()) return;
  const int32_t count = static_cast<int32_t>(record->m_HitSounds.size());
  // The list is not empty here, so count - 1 is at least 0.
  int32_t index = EngineRandom.GetInt(count - 1);
  if (index >= count) index = count - 1;
  PlaySoundEx(record->m_HitSounds[index], &at, false, false, true);
}
