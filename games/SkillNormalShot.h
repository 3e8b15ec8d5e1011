#pragma once
#include <cstdint>
#include <memory>
#include <string>

#include "games/Skill2.h"

class CSimpleMesh;

// The gun's and the enemies' shot. A near target (under 100 units) is hit
// at once by eight bullets one collision diameter apart along the line
// from the source; a far one gets a single bullet after a flight of 0.01 s
// per unit, while a shell lobs along the line.
class CSkillNormalShot : public CSkill2 {
 public:
  CSkillNormalShot();
  ~CSkillNormalShot() override;

  void Draw() override;
  void OnUpdate() override;
  void Reset() override;
  void DrawGlare() override;
  // The target point becomes the target's position now, and the target is
  // let go: the shot lands where the target stood.
  void Aim() override;
  // `value` is not used. Mode 1 shows a beam, mode 0 a tracer line. Bullet
  // kind 2 or 3 picks "skill_bullet2" or "skill_bullet3", any other
  // "skill_bullet1".
  void Start(CPlayer* source, CPlayer* target, CPFShootingGameController* owner,
             CGameController::ObjectList* outputList, int32_t value, const char* sound, float speedFactor,
             int32_t mode, int32_t bulletKind);

  // The record name of a bullet kind.
  static const char* BulletRecord(int32_t kind);

  int32_t m_BulletKind = 0;
  int32_t m_FlightCountdown = 0;
  int32_t m_FlightTime = 0;
  std::string m_SoundName;
  int32_t m_Mode = 0;
  std::string m_BulletRecord;
  std::unique_ptr<CSimpleMesh> m_pShell;

 private:
  void PlaceShell();
  void MakeBullet(const d3dx::Vector3& at, CPlayer* target, CPlayer* beam);
};
