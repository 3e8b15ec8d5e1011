#pragma once
#include <cstdint>
#include <memory>

#include "core/GameController.h"
#include "core/OwnedList.h"
#include "games/SlashHitParameter.h"

class CPlayer;
class CShootingGameEnemy;
class CSound;
class CTexture;

// An axis-aligned box of the play field; its faces belong to it.
struct ShootingBox {
  float minimum[3] = {0, 0, 0};
  float maximum[3] = {0, 0, 0};
  void Set(float x0, float y0, float z0, float x1, float y1, float z1);
  bool Contains(const float* p) const;
};

// The 2D shooter, seen from above between two side pictures. The player's
// craft is player slot 0 and the lock-on site slot 1: an enemy the site
// touches is locked into one of the craft's eight target slots, once per
// frame of contact, until the locks placed would destroy it. Enemies come
// from "Enemy.Add" and "EnemyGroup.Add", each with its own script; the
// shots (the rays the craft fires at its locks) strike the enemies they
// reach. The arrow keys move the craft with the site ahead of it; button 0
// (Z, Enter or the left mouse button) fires one ray at each lock. The
// controller has no input handler: it reads player 0's buttons in its
// update.
class CShootingGameController : public CGameController {
 public:
  static constexpr int32_t kViewTurned = 1;
  // The craft's step per frame, and how far ahead of it the site sits.
  static constexpr float kCraftSpeed = 0.25f;
  static constexpr float kSiteAhead = 6.0f;

  CShootingGameController();
  ~CShootingGameController() override;

  // The players set up for the game, the resources looked up, the enemy
  // and shot lists emptied and the boxes set (the object lists of the base
  // are left alone).
  void Reset() override;
  void OnUpdate() override;
  void Draw() override;
  // What Draw draws, and what the game draws later (an enemy's collision
  // outline, the explosions), once each, as they are drawn: the craft's
  // mesh by a model of its own; no game state changes.
  void WarmUpDraws() override;

  // The craft (player slot 0) and the site (slot 1); null before start-up.
  static CPlayer* Craft();
  static CPlayer* Site();

  // Takes the enemy; false (and the enemy deleted) without a record.
  void AddEnemy(CShootingGameEnemy* enemy);
  // Takes the shot into the list the enemies are tested against.
  void AddShot(CPlayer* shot);
  // One ray from the craft at each locked slot, the slots emptied.
  int32_t FireAtLocks();
  bool IsEnemy(const CPlayer* unit) const;

  uint8_t m_DemoFlag = 0;
  int32_t m_ViewMode = kViewTurned;
  CSlashHitParameter m_SlashHitParameter;
  uint8_t m_IndicatorVisible = 0;
  uint8_t m_BackFireVisible = 0;
  uint8_t m_LockonSiteVisible = 0;
  uint8_t m_SelfVisible = 0;
  uint8_t m_SidePictureVisible = 0;
  // The ray unit: its record "skill_ray" decides how many locks an enemy
  // takes.
  std::unique_ptr<CPlayer> m_pPlayer;
  ShootingBox m_OuterBox;
  ShootingBox m_InnerBox;
  OwnedList<CShootingGameEnemy> m_Enemies;
  OwnedList<CPlayer> m_Shots;

  // Looked up by Reset; null when the level has none.
  CTexture* m_pLockonSiteTexture = nullptr;
  CTexture* m_pSidePictureTexture = nullptr;
  CTexture* m_pLockedMarkerTexture = nullptr;
  CSound* m_pLockonSound = nullptr;
  // The number of the side picture's device texture last looked at, and
  // whether all its texels are opaque.
  uint64_t m_SidePictureSerial = 0;
  bool m_SidePictureOpaque = false;

 private:
  // The arrow keys move the craft within the inner box, the site follows
  // ahead of it; a new press of button 0 fires.
  void Steer();
  void ClearLostLocks();
  void UpdateShots();
  void UpdateEnemies();
  // The shot and unit strikes on one enemy.
  void Strike(CShootingGameEnemy* enemy);
  // Aims the craft at the far point turned by its shooter value.
  void AimCraft(CPlayer* craft);
  void DrawIndicator();
  // The pictures on both sides of the screen.
  void DrawSidePicture();
  // A marker quad facing the camera in the world transform set.
  static void DrawMarkerQuad(CTexture* texture, float size);
};

// The one instance, created and deleted by the engine object.
extern CShootingGameController* g_pShootingGameController;
