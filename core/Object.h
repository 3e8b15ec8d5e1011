#pragma once
#include <cstdint>
#include <memory>

#include "core/Brake.h"
#include "core/History_Vector.h"
#include "core/ObjectBase.h"
#include "core/ObjectTween.h"
#include "platform/d3dx/Math.h"

class CInputController;

// What the stored target of an object means.
enum TargetMode : int32_t {
  TARGET_DIRECTION = 0,  // a direction from the object
  TARGET_POINT = 1,      // a world point
};

// Every thing that lives in a scene. Adds to the life of CObjectBase the pose
// (position, Euler rotation or look-at target, up vector), the motion
// (velocities, tweens, knock-back, brake, history) and the draw passes. Each
// pass has an overridable body (Draw...) and a guarded caller (Render...);
// the frame calls only the guarded callers, which skip a dead object, a late
// frame, a missing device and a main window in the background (unless
// background drawing is on).
//
// Frame counts of the motion setters: n > 0 starts a tween of n frames along
// a Hermite curve with zero tangents; 0 or less sets the value at once and
// stops the quantity's tween.
class CObject : public CObjectBase {
 public:
  CObject();

  // Countdown step, then the motion of one frame.
  void OnUpdate() override;
  // New empty history; no parent or focus watcher; direction
  // target mode, history off, Euler orientation; revived; age -1 and every
  // countdown and length 0; motion values 0 and target (0, 0, 1). Running
  // tweens, the brake and the colour are left as they are.
  void Reset() override;

  // Pass bodies, empty.
  virtual void DrawSoftShadow() {}
  virtual void DrawExtra() {}
  virtual void DrawAfterWorld() {}
  virtual void Draw2D() {}
  virtual void DrawShadowMap() {}
  virtual void DrawDepthEdge() {}
  virtual void DrawReflection() {}
  virtual void DrawGlare() {}
  // The position tween has reached its goal.
  virtual void OnMoveEnd() {}
  // The device's world transform from the pose: Euler rotation and own
  // position, or (look-at) the direction and the world position.
  virtual void SetWorldTransform();
  // Mode 0: the target; mode 1: target minus world position; another mode
  // keeps the previous direction. Normalised into m_Direction.
  virtual const d3dx::Vector3* GetDirection();
  virtual void ReservedHook(int32_t value) {}
  // Copies the pose, the velocity and the running tweens into the other
  // object (see ObjectMotion.cpp).
  virtual void CopyTo(CObject* other);
  virtual void Translate(float x, float y, float z);
  virtual void Translate(const d3dx::Vector3& v);
  virtual void OnTargetChanged() {}
  // The object this one aims at (the games' current target of a unit), or
  // null. Never kept as a bare pointer, which a deleted target (a unit that
  // died, a level changed) would leave dangling: a unit answers from its
  // weak reference, so a deleted target reads as none. The base aims at
  // nothing.
  virtual CObject* GetTargetObject() const { return nullptr; }
  virtual void OnPositionChanged() {}
  // Guarded callers.
  virtual void RenderAfterWorld();
  virtual void RenderGlare();
  virtual void RenderReflection();
  virtual void RenderDepthEdge();
  virtual void RenderShadowMap();
  virtual void Render2D();
  // Render, then Update.
  virtual void RenderAndUpdate();
  // Draws the object once at another position and puts it back. A running
  // position tween is stopped.
  virtual void RenderAt(const d3dx::Vector3& position);
  virtual void OnInput(CInputController* input) {}
  // Mode 0 renders; other modes are for subclasses.
  virtual void RenderWithMode(int32_t mode);
  virtual void Render();
  virtual void RenderSoftShadow();
  virtual void RenderExtra();
  virtual ~CObject();

  // As SetWorldTransform with the rotation offset (units of pi) added to the
  // Euler angles and the position offset added to the translation; in
  // look-at mode only the position offset applies.
  void SetWorldTransformOffset(float rotationX, float rotationY, float rotationZ, float x, float y, float z);
  // The pose mirrored at the plane a x + b y + c z + d = 0. In look-at mode
  // the forward axis is the stored target normalised as it is and the
  // translation is the object's own position.
  void SetWorldTransformWith(const d3dx::Plane& mirror);
  // A camera-facing transform: inverse view rotation, the offset, a roll
  // (units of pi) about the current camera's direction, then the world
  // position. The x and y angles are taken but not applied.
  void SetBillboardTransform(float angleX, float angleY, float roll, float offsetX, float offsetY, float offsetZ);

  // Motion setters (ObjectMotion.cpp).
  void MoveTo(const d3dx::Vector3& position, int32_t frames);
  void MoveTo(float x, float y, float z, int32_t frames);
  // A position tween with tangents of its own; no notification. A count of
  // 0 or less reaches the goal with the next update.
  void MoveAlongCurve(const d3dx::Vector3& goal, const d3dx::Vector3& tangent1, const d3dx::Vector3& tangent2,
                      int32_t frames);
  void SetPosition2D(const d3dx::Vector2& point);
  void AddPosition(const d3dx::Vector3& v);
  void SetTarget(const d3dx::Vector3& target, int32_t frames);
  void SetTarget(float x, float y, float z, int32_t frames);
  // The target becomes point minus the world position.
  void SetTargetRelative(const d3dx::Vector3& point, int32_t frames);
  // Returns the previous mode. Only the change from point to direction
  // converts the stored target (point minus world position).
  int32_t SetTargetMode(int32_t mode);
  void RotateTo(float x, float y, float z, int32_t frames);
  void RotateTo(const d3dx::Vector3& rotation, int32_t frames);
  void SetAngularVelocity(const d3dx::Vector3& v, int32_t frames);
  void SetUpVector(const d3dx::Vector3& up, int32_t frames);
  void SetUpVector(float x, float y, float z, int32_t frames);
  // At once; null changes nothing.
  void SetUpVectorVelocity(const d3dx::Vector3* v);
  // Null changes nothing. No operation reads the vector.
  void SetFrontMoveVector(const d3dx::Vector3* v, int32_t frames);
  // At once; null changes nothing.
  void SetVelocity(const d3dx::Vector3* v);
  void SetVelocity(float x, float y, float z, int32_t frames);
  void SetVelocity(d3dx::Vector3 v, int32_t frames);
  // Null changes nothing.
  void SetVelocity(const d3dx::Vector3* v, int32_t frames);
  void SetVelocity2D(const d3dx::Vector2& v);
  // Only while no velocity tween runs.
  void AddVelocity(const d3dx::Vector3& v);
  void AddImpulse(const d3dx::Vector3& v);
  void ClearImpulse();

  // The velocity, except while the position tween runs (output unchanged).
  void GetVelocity(d3dx::Vector3& out) const;
  // Mode 0: the target; mode 1: target minus own position (not the world
  // position); other modes leave the output unchanged. Not normalised.
  void GetTargetVector(d3dx::Vector3& out) const;
  bool IsMoving() const { return m_MoveTween.IsActive(); }
  bool IsTargetMoving() const { return m_TargetTween.IsActive(); }
  bool IsEulerMode() const { return m_EulerMode != 0; }

  d3dx::Vector3 m_Direction;            // last result of GetDirection
  CObject* m_pFocusWatcher = nullptr;   // pointed at this object every update; not owned
  int32_t m_HitAllowance = 1;           // for subclasses; 1 after reset
  uint8_t m_UserFlag = 0;               // for subclasses; cleared by reset
  int32_t m_TargetMode = TARGET_DIRECTION;
  uint8_t m_UserFlag2 = 0;              // for subclasses; cleared by reset
  CBrake m_Brake;
  d3dx::Vector3 m_LastPosition;         // the position at the end of the last update
  std::unique_ptr<CHistory_Vector> m_pHistory;
  uint8_t m_EulerMode = 1;              // 1 Euler rotation, 0 look-at
  ObjectTween m_FrontMoveTween;         // not advanced by the update
  ObjectTween m_RotationTween;
  ObjectTween m_UpVectorTween;
  ObjectTween m_VelocityTween;
  ObjectTween m_AngularVelocityTween;
  ObjectTween m_UpVectorVelocityTween;
  ObjectTween m_TargetTween;
  d3dx::Vector3 m_FrontMoveVector;
  d3dx::Vector3 m_Target;               // a direction (mode 0) or a world point (mode 1)
  d3dx::Vector3 m_Rotation;             // Euler angles in units of pi
  d3dx::Vector3 m_UpVector;
  d3dx::Vector3 m_Velocity;
  d3dx::Vector3 m_AngularVelocity;
  d3dx::Vector3 m_UpVectorVelocity;
  uint8_t m_HistoryFlag = 0;            // while set, every update records the position
  d3dx::Vector3 m_Impulse;              // knock-back displacement, decaying

 private:
  // The pose matrix of SetWorldTransform; with `mirrored` the look-at form
  // of SetWorldTransformWith.
  d3dx::Matrix PoseMatrix(bool mirrored);
};
