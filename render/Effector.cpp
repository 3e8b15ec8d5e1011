/*
 * Each method allocates an effect, fills it in and appends it to an engine list, which holds it
 * from then on. The returned pointer is only lent, for watching or further setup, and the caller
 * must not delete it.
 */
#include "render/Effector.h"

#include "core/Engine.h"
#include "render/EffectResources.h"
#include "render/MuzzleFlash.h"
#include "render/ShockWave.h"
#include "render/SlashWave.h"
#include "render/WindowLiveEffect.h"

CEffector* g_pEffector = nullptr;

CEffector::CEffector() = default;
CEffector::~CEffector() = default;

CWindowLiveEffect* CEffector::CreateWindowLiveEffect(float x, float y, float a, float b) {
  auto* effect = new CWindowLiveEffect();
  effect->MoveTo(x, y, 0.0f, 0);
  // The size travels in the rotation's first two components.
  effect->RotateTo(a, b, 0.0f, 0);
  effect->Revive();
  LiveObjectList.push_back(effect);
  return effect;
}

CSlashWave* CEffector::CreateSlashWave(const d3dx::Vector3& position, float height, float width, float angle,
                                       float unused, float red, float green, float blue, int32_t fadeFrames,
                                       uint8_t shrink) {
  // The constructor takes fadeFrames before angle, unlike this method's own parameter list.
  auto* effect = new CSlashWave(position, height, width, fadeFrames, angle, unused, red, green, blue, shrink);
  TemporaryObjectList.push_back(effect);
  return effect;
}

CShockWave* CEffector::CreateShockWave(const d3dx::Vector3& position, const d3dx::Vector3* rotation, float size,
                                       int32_t frames) {
  auto* effect = new CShockWave();
  effect->m_pTexture = FindEffectTexture("shockwave");
  effect->MoveTo(position, 0);
  // Without a rotation the ring keeps the orientation it was constructed with.
  if (rotation) effect->RotateTo(*rotation, 0);
  effect->m_Size = size;
  effect->End(frames, 0);
  TemporaryObjectList.push_back(effect);
  return effect;
}

CMuzzleFlash* CEffector::CreateMuzzleFlash(const d3dx::Vector3& position, float size) {
  auto* effect = new CMuzzleFlash();
  effect->m_pTexture = FindEffectTexture("muzzleflash");
  effect->MoveTo(position, 0);
  // No frame count is passed here, unlike the shock ring's End call.
  effect->m_Size = size;
  TemporaryObjectList.push_back(effect);
  return effect;
}
