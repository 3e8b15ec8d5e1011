#pragma once
#include <cstdint>
#include <memory>

#include "games/PlayerBase.h"
#include "games/UnitRef.h"
#include "platform/d3dx/Math.h"

class CPlayerParameterConst;
class CSimpleMesh;
struct MotionRequest;

// A game unit: every actor of the shooting games that can be hit, fire or
// carry a skill, and the bullets, beams and skill icons built on it. It owns
// its own copy of a unit parameter record. Sixteen of them fill the player
// slots 0 to 15 from start-up to the end of the process; the games revive
// the ones they use.
class CPlayer : public CPlayerBase {
 public:
  static constexpr int kSlotCount = 16;

  CPlayer();
  ~CPlayer() override;

  // CObject::OnUpdate, then the model's update.
  void OnUpdate() override;
  // CObject::Reset; the model follows the unit's transform and plays
  // "idle"; no attached unit and no target points.
  void Reset() override;
  // The unit's pose into the model; with a parameter record, the model
  // shows the record's mesh (the armour-broken one once broken).
  void Draw() override;
  // The same passes of the model, guarded.
  void DrawSoftShadow() override;
  void DrawShadowMap() override;
  void DrawDepthEdge() override;
  void DrawGlare() override;

  // Stores both points and passes them on to the attached unit.
  virtual void SetTargetPoints(const d3dx::Vector3& first, const d3dx::Vector3& second);

  // The point of the unit's collision sphere facing an attack arriving
  // along `direction`: world position - normalise(direction) x radius.
  // Stored in m_KnockBackTarget.
  virtual const d3dx::Vector3& GetKnockBackTarget(const d3dx::Vector3& direction);
  // False when either unit is dead; else HitTestSphere without offset.
  virtual bool HitTest(CPlayer* other);
  // Whether (world position + offset) lies within the larger of the two
  // collision radii of other's world position; false without other's
  // record or when either sphere collision diameter is 0.
  bool HitTestSphere(CPlayer* other, float dx, float dy, float dz);
  // The model plays "idle", looping, at speed 1.0.
  virtual void PlayIdleMotion();
  // The model plays the motion of the request; nothing without a mesh.
  void PlayMotion(const MotionRequest& request);
  // The model's mesh becomes the record's armour-broken mesh when the
  // armour is broken, else its normal mesh.
  void UpdateMesh();

  // Copies the unit parameter record (resource kind 11) of that name into
  // the unit's own record; false, the record unchanged, when there is none.
  bool LoadParameter(const char* recordName);

  CPlayerParameterConst* GetParameter() const { return m_pParameter.get(); }
  CSimpleMesh* GetModel() const { return m_pModel.get(); }
  uint64_t GetHandle() const { return m_Handle; }

  d3dx::Vector3 m_SecondTarget;
  d3dx::Vector3 m_FirstTarget;
  CUnitRef m_AttachedUnit;
  uint8_t m_TargetPointsSet = 0;
  d3dx::Vector3 m_KnockBackTarget;
  // A number of its own from the log object's serial counter.
  int32_t m_UnitID = 0;
  uint8_t m_ArmorBroken = 0;

 private:
  std::unique_ptr<CSimpleMesh> m_pModel;
  std::unique_ptr<CPlayerParameterConst> m_pParameter;
  uint64_t m_Handle = 0;
};

// The player slots, created by the engine at start-up and never deleted.
extern CPlayer* g_pPlayers[CPlayer::kSlotCount];
