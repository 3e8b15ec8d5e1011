#pragma once
#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "core/GameController.h"
#include "games/ComboCounter.h"
#include "games/Indicator.h"
#include "games/LightBalls.h"
#include "games/WeaponAmmo.h"
#include "render/Vertexes.h"
#include "resources/TextTexture.h"
#include "ui/InputHistory.h"
#include "ui/ProgressBar.h"
#include "ui/SkillIcon.h"

class CPlayer;
namespace gfx {
class VertexShader;
class PixelShader;
}  // namespace gfx
class CPFShootingGameEnemy;

// The arena shooter. The player's unit (player slot 0) walks on a flat
// rectangle of ground seen from above and behind; enemies arrive in random
// waves and fire at it; the player fights with a gun of limited rounds, a
// three-stage blade combo, a dash and five skills. Three lives; after the
// last one the game changes to the level "title".
//
// The object lists: 1 the player's shots, 2 the enemies, 3 the enemies'
// shots, 4 wrecks, emitters and every activated skill, 5 cut-ins.
class CPFShootingGameController : public CGameController {
 public:
  // Skill icons, by the skill they show.
  enum SkillIconIndex : int32_t {
    kIconDisrupter = 0,
    kIconCelestialStar = 1,
    kIconImpossibleOdds = 2,
    kIconLightningHaund = 3,
    kIconReflex = 4,
  };
  static constexpr int32_t kSequenceCount = 8;
  static constexpr int32_t kIconCount = 8;
  static constexpr int32_t kUsedIconCount = 5;

  CPFShootingGameController();
  ~CPFShootingGameController() override;

  void Draw() override;
  void OnUpdate() override;
  void Reset() override;
  void Draw2D() override;
  void DrawShadowMap() override;
  void DrawDepthEdge() override;
  void DrawGlare() override;
  // At the level's load, what the first wave's frames would do for the
  // first time (each tens of milliseconds inside one frame): fills the
  // glyph cache that the locked enemy's name is drawn with (its first use
  // renders every cached glyph) and draws the units' meshes once, so the
  // driver builds their programs' variants (the player unit is first drawn
  // some frames into the level, the enemies with their first wave).
  void WarmUpDraws() override;
  // The player's controls (PFShootingGameInput.cpp).
  void OnInput(CInputController* input) override;

  // A new enemy of that record at a random point of the play area, in
  // list 2.
  CPFShootingGameEnemy* SpawnEnemy(const char* name);
  // The boss of "AddEnemy", placed at (-10, 80, 150).
  CPFShootingGameEnemy* AddBoss();
  // Draws the player record's mesh and each enemy record's as their first
  // frames will (inside a renderer's warm-up).
  void WarmUpUnitMeshes();
  // The first enemy of list 2 with that unit id (dead ones included);
  // null for 0 or when none has it.
  CPlayer* FindEnemy(int32_t id) const;
  // The unit id of the next lock-on target: the nearest enemy farther from
  // the user than the current target, wrapping to the nearest; 0 for none.
  int32_t SelectTarget(CPlayer* user, CPlayer* current) const;
  void UpdateCamera();
  // An enemy shot landed on the player unit.
  void OnPlayerHit(const d3dx::Vector3& direction);
  // The level script moves to its next phase when the count has just
  // reached the maximum.
  void CheckShootingDownCount();
  // One blade swing (PFShootingGameInput.cpp); a null target strikes every
  // enemy.
  void BladeAttack(int32_t kind, int32_t nextStage, const char* shockName, int32_t lockFrames, CPlayer* target,
                   float reach, int32_t colorMode);

  // The unit the player steers (player slot 0); null before start-up.
  static CPlayer* Player();
  // The enemies' bullet speed factor of the action level.
  float EnemyShotSpeed() const { return m_EnemyActionLevel == 1 ? 0.15f : 0.05f; }
  // The overlay's survival time: minutes, seconds and frames of a frame
  // count ("%d:%d:%d").
  static std::string SurvivalText(int32_t frames);
  // Whether a point lies inside the play area (x, y and z).
  bool InPlayArea(const d3dx::Vector3& p) const;

  // Steps of the per-frame update, in their order.
  void UpdateLockSweep();
  void PlaceLightBalls();
  void UpdateGun();
  void UpdateRespawn();
  void ClampPlayer();
  void UpdateWaves();
  void SpawnWave(int32_t draw);
  void UpdateLockOn();
  void UpdateFacing();
  void UpdateEnemies();
  void UpdatePlayerShots();
  // A live player shot against the enemies, up to its hit allowance.
  void StrikeEnemies(CPlayer* shot);
  void UpdateEnemyShots();
  void UpdateOthers();

  CObject m_CameraFocus;
  int32_t m_ShootingDownCountMax = 0;
  int32_t m_ShootingDownCount = 0;
  int32_t m_GameOverCountdown = 0;
  int32_t m_Lives = 3;
  int32_t m_EnemyActionLevel = 0;
  int32_t m_EnemySpawnLevel = 0;
  int32_t m_WaveCountdown = 120;
  int32_t m_WaveInterval = 120;
  int32_t m_EnemyCountMax = 8;
  int32_t m_EnemySpawnCount = 8;
  std::array<std::vector<int32_t>, kSequenceCount> m_CommandSequences;
  std::unique_ptr<CTextTexture> m_pTextAtlas;
  CProgressBar m_GunGauge;
  float m_AngleOfView = 0.5f;
  float m_GroundHeight = 0.0f;
  int32_t m_CameraOffsetIndex = 0;
  CObject m_CameraOffsets[2];
  CObject m_DistanceFactor;
  int32_t m_LockSweepCountdown = 0;
  CIndicator m_Reloaded;
  CLightBalls m_LightBalls;
  uint8_t m_ClampToArea = 1;
  CObject m_FreeCamera;
  uint8_t m_AutomaticCamera = 1;
  int32_t m_LinkSpeed[2] = {700, 10};
  CSkillIcon m_SkillIcons[kIconCount];
  CComboCounter m_ComboCounter;
  CInputHistory m_InputHistory;
  CWeaponAmmo m_Gun;
  CWeaponAmmo m_BladeTimer;
  float m_AreaMinX = -7.2f, m_AreaMinY = -200.0f, m_AreaMaxX = 7.2f, m_AreaMaxY = 200.0f;
  float m_AreaMinZ = -5.4f, m_AreaMaxZ = 5.4f;
  CVertexes m_Outline;
  int32_t m_RespawnCountdown = 0;
  int32_t m_LockedEnemyID = 0;
  int32_t m_SurvivalTime = 0;
  // The blade combo's stages, one for each entry of the player unit's
  // slash-hit list (which empties itself when its countdown runs out).
  std::vector<int32_t> m_ComboStages;

 private:
  // Steps 2 to 7 and 10 of the reset: the game's own state, without the
  // player unit and the unit records.
  void ResetState();
  void ResetCounts();
  // The main draw of lists 2, 1, 3 and 4 and the light-ball flares.
  void DrawOutline();
  // The light balls' flares, with these shaders (null: fixed function).
  void DrawFlares(gfx::VertexShader* vertexShader, gfx::PixelShader* pixelShader);
};

// The one instance, created and deleted by the engine object.
extern CPFShootingGameController* g_pPFShootingGameController;
