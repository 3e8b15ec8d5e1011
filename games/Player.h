#pragma once
#include <cstdint>
#include <deque>
#include <memory>

#include "games/LockonSquare.h"
#include "games/PlayerBase.h"
#include "games/Stance.h"
#include "games/TargetHolder.h"
#include "games/UnitRef.h"
#include "platform/d3dx/Math.h"
#include "render/RenderContext.h"

struct MotionRequest;
class CBladeShadow;
class CPlayerParameterConst;
class CProgressBar;
class CTexture;
class CScript;
class CSimpleMesh;
class CSkill2;

// A game unit: every actor of the shooting games that can be hit, fire or
// carry a skill, and the bullets, beams, rays and skill icons built on it.
// It owns a model, its own copy of a unit parameter record, optionally its
// own copy of a script and an HP gauge, and the skill it is waiting to
// activate. Sixteen of them fill the player slots 0 to 15 from start-up to
// the end of the process; the games revive the ones they use and make the
// others. Units refer to each other only through CUnitRef.
class CPlayer : public CPlayerBase {
 public:
  static constexpr int kSlotCount = 16;
  // The frames between two shots while shots remain: the frame rate 60
  // times 0.25.
  static constexpr int32_t kFireStep = 15;

  CPlayer();
  ~CPlayer() override;

  // Ending over `frames` (0 kills), then the skill is cancelled.
  void End(int32_t frames, int32_t flag) override;
  // Dead, then the skill is cancelled.
  void Kill() override;
  // The model, the lock-on square, the blocking box, the aim line and the
  // gauge's place (PlayerDraw.cpp).
  void Draw() override;
  // Stance, shots, lock-on, skill countdown, FP, idle motion, slash hits,
  // blade trail, model and own script (PlayerUpdate.cpp).
  void OnUpdate() override;
  // See the .cpp; also run by the constructor.
  void Reset() override;
  // Forwarded to the same guarded pass of the model.
  void DrawSoftShadow() override;
  void DrawShadowMap() override;
  void DrawDepthEdge() override;
  void DrawGlare() override;
  // The HP gauge and the red lock marker.
  void Draw2D() override;

  // The ten operations of a unit, in this order.
  // The waiting skill is revived into the current game's fourth list,
  // which owns it from then on.
  virtual void ActivateSkill();
  // Deletes the waiting skill; countdown and total 0; a living HP gauge
  // fades out over 60 frames.
  virtual void CancelSkill();
  // Stores both points and passes them on to the attached unit.
  virtual void SetTargetPoints(const d3dx::Vector3& first, const d3dx::Vector3& second);
  // The point of the unit's collision sphere facing an attack arriving
  // along `direction`: world position - normalise(direction) x radius.
  // Stored in m_KnockBackTarget.
  virtual const d3dx::Vector3& GetKnockBackTarget(const d3dx::Vector3& direction);
  // One shot's sounds and cartridge while shots remain (one fewer after).
  virtual void Fire();
  // The model plays "idle", looping, at speed 1.
  virtual void PlayIdleMotion();
  // The model plays the motion (the games' own motion states).
  void PlayMotion(const MotionRequest& request);
  // False when either unit is dead; else HitTestSphere without offset.
  virtual bool HitTest(CPlayer* other);
  // A random hit sound of the record, at the attacker when one is given.
  virtual void OnHit(CPlayer* attacker);
  // Dying sound, bomb and sparks.
  virtual void Die();
  // Takes an attack of that damage, penetration and knock vector; false
  // when the stance blocked it (PlayerAttack.cpp).
  virtual bool ReceiveAttack(int32_t damage, int32_t penetration, const d3dx::Vector3& knock, CPlayer* attacker);

  // Copies the unit parameter record (resource kind 11) of that name into
  // the unit's own record; false, the record unchanged, when there is none.
  bool LoadParameter(const char* recordName);
  // The model shows the armour-broken mesh once the armour is broken, else
  // the normal mesh.
  void UpdateMesh();
  // The unit's own copy of the script (owner: this unit); null removes it.
  void SetScript(CScript* script);
  // 0 no HP gauge; 1 a gauge placed under the unit each frame; 2 a gauge
  // the game places. 1 and 2 make a new 192 x 20 gauge.
  void SetGaugeMode(int32_t mode);
  // The skill waits, dead, for its activation time (activated at once for
  // 0); the gauge shows the countdown and the unit pays the FP cost. The
  // unit owns the skill from here on.
  void StartSkill(CSkill2* skill);
  // The red marker for `frames` (shown only with the flag); frames > 0
  // also starts the lock-on square on this unit, ending over 20 frames.
  void SetLockOn(int32_t frames, uint8_t flag);
  // Whether (world position + offset) lies within the larger of the two
  // collision radii of other's world position; false without other's
  // record or when either sphere collision diameter is 0.
  bool HitTestSphere(CPlayer* other, float dx, float dy, float dz);
  // The collision square facing the camera, green, for debugging.
  void DrawCollisionOutline();
  // The collision square of that diameter in the world transform set, in
  // the states DrawCollisionOutline draws it in.
  static void DrawCollisionSquare(float diameter);
  // For a level's warm-up (the games' WarmUpDraws): what Draw draws after a
  // unit's model, drawn once as it draws it, right after a model's draw
  // (the blocking box keeps the model's shaders): the blocking box and the
  // aim line. And a skill gauge with that caption as Draw2D draws it. No
  // unit is made or changed.
  static void WarmUpDrawsAfterModel();
  static void WarmUpSkillGauge(const char* caption);
  // A lock marker centred there on the virtual screen, as Draw2D draws the
  // red one.
  static void DrawLockMarker(CTexture* marker, float x, float y);
  // A unit's gauge, of its size, hidden until a range is set.
  static std::unique_ptr<CProgressBar> MakeGauge();

  // The unit's world position on the virtual screen, through its own
  // transform matrices (filled in its main pass).
  d3dx::Vector2 ScreenPosition() const;

  CPlayerParameterConst* GetParameter() const { return m_pParameter.get(); }
  CSimpleMesh* GetModel() const { return m_pModel.get(); }
  CScript* GetScript() const { return m_pScript.get(); }
  CProgressBar* GetGauge() const { return m_pGauge.get(); }
  CBladeShadow* GetBladeShadow() const { return m_pBladeShadow.get(); }
  CSkill2* GetSkill() const { return m_pSkill.get(); }
  // The unit this one aims at (a skill's target enemy); null once it has
  // been deleted.
  CPlayer* GetTargetUnit() const { return m_TargetUnit.Get(); }
  void SetTargetUnit(CPlayer* unit) { m_TargetUnit = unit; }
  // The object's target is the target unit ("this.GetVectorOwnerToTarget").
  CObject* GetTargetObject() const override;
  uint64_t GetHandle() const { return m_Handle; }

  d3dx::Vector3 m_SecondTarget;
  d3dx::Vector3 m_FirstTarget;
  CUnitRef m_AttachedUnit;  // receives every SetTargetPoints as well
  uint8_t m_TargetPointsSet = 0;
  d3dx::Vector3 m_KnockBackTarget;
  int32_t m_GameFlag = 0;        // for the shooting games
  int32_t m_ShotsRemaining = 0;  // while > 0, Fire every 15 frames
  int32_t m_GameValue = 0;       // for the shooting games
  uint8_t m_LockMarkerFlag = 1;  // the red marker is drawn only when set
  int32_t m_LockMarkerFrames = 0;
  int32_t m_GaugeMode = 0;
  int32_t m_SkillCountdown = 0;  // frames until the waiting skill activates
  int32_t m_SkillTotal = 0;
  // A number of its own from the log object's serial counter.
  int32_t m_UnitID = 0;
  int32_t m_IdleCountdown = 0;  // frames until PlayIdleMotion; set by the games

 protected:
  std::unique_ptr<CSkill2> m_pSkill;

 public:
  CLockonSquare m_LockonSquare;

 protected:
  std::unique_ptr<CScript> m_pScript;

 public:
  CStance m_Stance;
  // The units a slash has already hit, emptied when the countdown runs out.
  std::deque<CUnitRef> m_SlashHitList;
  int32_t m_SlashHitCountdown = 0;
  int32_t m_SlashHitWindow = 60;  // what the shooting game loads into the countdown

 protected:
  std::unique_ptr<CProgressBar> m_pGauge;
  std::unique_ptr<CBladeShadow> m_pBladeShadow;
  std::unique_ptr<CSimpleMesh> m_pModel;

 public:
  d3dx::Vector3 m_SavedVelocity;  // a ray stores its velocity here each update
  CTargetHolder m_TargetHolder;
  uint8_t m_RayFlag = 1;  // a ray sets it when it has missed

 protected:
  std::unique_ptr<CPlayerParameterConst> m_pParameter;

 public:
  uint8_t m_ArmorBroken = 0;     // set by a penetrating hit
  int32_t m_GameCountdown = 0;   // counts down to 0 each update
  int32_t m_ShooterValue = 0;    // for the side shooter
  // The projection record of the unit's screen positions.
  TransformMatrices m_TransformMatrices;
  CUnitRef m_TargetUnit;

 private:
  // A yellow screen text at the unit's screen position, drifting up for a
  // second and fading for another.
  void ShowScreenText(const char* text);

  uint64_t m_Handle = 0;
};

// The player slots, created by the engine at start-up and never deleted.
extern CPlayer* g_pPlayers[CPlayer::kSlotCount];
// The aspect ratio and the near and far planes the units project with.
extern float g_UnitAspect;
extern float g_UnitNearClip;
extern float g_UnitFarClip;
