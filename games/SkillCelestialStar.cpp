/*
 * Launches eight rays in a single update and then ends. OnUpdate creates each ray at the user's
 * position with a velocity from RayVelocity and puts it in the owner's first object list. Once all
 * eight exist, ShareTargets matches them against the owner's second list, because each choice
 * depends on the rays booked before it.
 */
#include "games/SkillCelestialStar.h"

#include <map>

#include "core/Frames.h"
#include "games/ArenaMath.h"
#include "games/PFShootingGameController.h"
#include "games/Ray.h"
#include "games/SkillCommon.h"
#include "render/Effector.h"
#include "resources/PlayerParameterConst.h"
#include "sound/PlaySound.h"

CSkillCelestialStar::CSkillCelestialStar() { LoadParameter("skill_celestialstar"); }

d3dx::Vector3 CSkillCelestialStar::RayVelocity(int32_t i, const d3dx::Vector3& direction) {
  d3dx::Vector3 v;
  // Both base vectors have length 0.2: (-0.12, 0, -0.16) and its mirror in x. Pairs turn by equal
  // and opposite angles, so ray 4 turns by 0.2 and ray 5 by -0.2.
  if (i % 2 == 0)
    v = arena::TurnY(d3dx::Vec3Normalize({-0.18f, 0.0f, -0.24f}) * 0.2f, static_cast<float>(i / 2) * 0.1f);
  else
    v = arena::TurnY(d3dx::Vec3Normalize({0.18f, 0.0f, -0.24f}) * 0.2f, -static_cast<float>((i - 1) / 2) * 0.1f);
  v = arena::TurnIntoFrame(v, direction);
  // Set after the turn so that it replaces any height the turn gave: 0 for ray 0, 0.28 for ray 7.
  v.y = static_cast<float>(i) * 0.04f;
  return v;
}

std::vector<CPlayer*> CSkillCelestialStar::ShareTargets(const std::vector<CPlayer*>& rays,
                                                        const std::vector<CObject*>& enemies) {
  std::vector<CPlayer*> targets(rays.size(), nullptr);
  std::map<CPlayer*, int32_t> booked;
  size_t spare = 0;
  for (size_t r = 0; r < rays.size(); ++r) {
    const d3dx::Vector3 from = *rays[r]->GetWorldPosition();
    CPlayer* best = nullptr;
    float bestDistance = 10000.0f;
    for (CObject* object : enemies) {
      auto* enemy = static_cast<CPlayer*>(object);
      const CPlayerParameterConst* record = enemy->GetParameter();
      if (enemy->GetState() != OBJECT_ALIVE || !record || record->m_HP.m_Value < 1.0f) continue;
      // The first lookup of an enemy creates its booking at 0.
      if (record->m_HP.WouldRunOut(booked[enemy], 1)) continue;
      const float d = arena::Distance(from, *enemy->GetWorldPosition());
      if (d < bestDistance) {
        best = enemy;
        bestDistance = d;
      }
    }
    if (best) {
      targets[r] = best;
      const CPlayerParameterConst* rayRecord = rays[r]->GetParameter();
      booked[best] += rayRecord ? rayRecord->m_AP : 0;
    } else {
      // With three rays placed, rays 3, 4 and 5 copy targets 0, 1 and 2, and ray 6 copies ray 3's.
      // If ray 0 finds no enemy, it reads its own null entry.
      targets[r] = targets[spare++];
    }
  }
  return targets;
}

void CSkillCelestialStar::OnUpdate() {
  CPlayer* user = m_User.Get();
  CPFShootingGameController* owner = m_pOwner;
  if (user && owner) {
    const d3dx::Vector3 from = *user->GetWorldPosition();
    const d3dx::Vector3 facing = *GetDirection();
    std::vector<CPlayer*> rays;
    for (int32_t i = 0; i < 8; ++i) {
      auto* ray = new CRay(from);
      ray->SetVelocity(RayVelocity(i, facing), 0);
      rays.push_back(ray);
      owner->m_ObjectList1.push_back(ray);
    }
    const std::vector<CPlayer*> targets = ShareTargets(rays, owner->m_ObjectList2);
    for (size_t i = 0; i < rays.size(); ++i) rays[i]->SetTargetUnit(targets[i]);
    if (CPlayer* player = CPFShootingGameController::Player()) {
      const d3dx::Vector3 at = *player->GetWorldPosition();
      if (g_pEffector) g_pEffector->CreateShockWave(at, nullptr, 40.0f, Frames(0.5f));
      PlaySoundByName("ray8", at);
    }
  }
  // Reached without a user or owner too, so the skill still ends. The base update is not called
  // here, so the recharge is restarted explicitly.
  RestartRecharge(m_Icon.Get());
  Kill();
}
