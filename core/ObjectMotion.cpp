// The motion of CObject: the per-frame update, the setters and CopyTo.
#include <cmath>

#include "core/Object.h"
#include "core/RenderHelpers.h"

namespace {

const d3dx::Vector3 kZero;

// A count above 0 starts the quantity's tween from its current value with
// zero tangents; 0 or less sets the value at once and stops the tween (a
// negative count would otherwise run a tween that never ends).
void TweenOrSet(ObjectTween& tween, d3dx::Vector3& value, const d3dx::Vector3& goal, int32_t frames) {
  // Start does nothing when the value already equals the goal, so a tween running at that moment
  // keeps its earlier goal.
  if (frames > 0) {
    tween.Start(value, goal, kZero, kZero, TweenRate(frames));
  } else {
    value = goal;
    tween.Stop();
  }
}

}  // namespace

// The order of the steps decides which write lasts. Step 3 adds the velocities, then the later
// steps write the tweened values, so a quantity under a tween ends the frame with the tween's
// value. A velocity written by its tween takes effect in the next update.
void CObject::OnUpdate() {
  // 1. The life countdown.
  CountDown();

  // 2. A watching camera looks at this object.
  if (m_pFocusWatcher) {
    CObject* watcher = m_pFocusWatcher;
    watcher->m_TargetMode = TARGET_POINT;
    watcher->m_Target = *GetWorldPosition();
    // The watcher's own target tween has to stop, or its next update would write over the point
    // set here.
    watcher->m_TargetTween.Stop();
    watcher->m_EulerMode = 0;
    watcher->OnTargetChanged();
  }

  // 3. Angular and up-vector velocities.
  m_Rotation += m_AngularVelocity;
  m_UpVector += m_UpVectorVelocity;

  // 4. Knock-back: pushes the object and dies away.
  if (m_Impulse.x != 0.0f || m_Impulse.y != 0.0f || m_Impulse.z != 0.0f) {
    // An impulse of length 1 moves the object by 1, then 0.95, then 0.9025; after 135 updates it
    // falls below 0.001 and is cleared, having pushed nearly 20 units in all.
    m_Position += m_Impulse;
    m_Impulse *= 0.95f;
    if (d3dx::Vec3Length(m_Impulse) < 0.001f) m_Impulse = kZero;
  }

  // 5. Brake: slows the velocity until it is within 0.01 of the target speed,
  // then sets exactly that speed and stops.
  if (m_Brake.IsBraking()) {
    m_Velocity *= m_Brake.m_Factor;
    if (std::fabs(m_Brake.m_TargetSpeed - d3dx::Vec3Length(m_Velocity)) < 0.01f) {
      // Changes only the length; the direction of travel stays. While a velocity tween runs, its
      // step below replaces this result.
      NormalizeScale(m_Velocity, m_Brake.m_TargetSpeed);
      m_Brake.Kill();
    }
  }

  // 6. History.
  if (m_HistoryFlag && m_pHistory) m_pHistory->Push(m_Position);

  // 7. Velocity, unless the position is being tweened.
  if (!m_MoveTween.IsActive()) m_Position += m_Velocity;

  // 8. Position tween.
  if (m_MoveTween.IsActive()) {
    // The position is written before OnMoveEnd, so the hook finds the object at its goal with the
    // tween already inactive. Step 7 was skipped while the tween still ran, so the arriving frame
    // adds no velocity.
    bool ended = m_MoveTween.Advance();
    m_Position = m_MoveTween.Value();
    if (ended) OnMoveEnd();
  }

  // 9. to 14. The other tweens.
  if (m_AngularVelocityTween.IsActive()) {
    m_AngularVelocityTween.Advance();
    m_AngularVelocity = m_AngularVelocityTween.Value();
  }
  if (m_VelocityTween.IsActive()) {
    m_VelocityTween.Advance();
    m_Velocity = m_VelocityTween.FlatValue();
  }
  if (m_UpVectorVelocityTween.IsActive()) {
    m_UpVectorVelocityTween.Advance();
    m_UpVectorVelocity = m_UpVectorVelocityTween.FlatValue();
  }
  if (m_TargetTween.IsActive()) {
    m_TargetTween.Advance();
    m_Target = m_TargetTween.Value();
  }
  if (m_RotationTween.IsActive()) {
    m_RotationTween.Advance();
    m_Rotation = m_RotationTween.FlatValue();
  }
  if (m_UpVectorTween.IsActive()) {
    m_UpVectorTween.Advance();
    m_UpVector = m_UpVectorTween.Value();
  }

  // 15.
  m_LastPosition = m_Position;
}

void CObject::MoveTo(const d3dx::Vector3& position, int32_t frames) {
  // From 0 to 10 in 4 frames the updates give 1.5625, 5, 8.4375 and 10. OnPositionChanged runs now
  // in both cases; with a tween, that is before the position has moved.
  TweenOrSet(m_MoveTween, m_Position, position, frames);
  OnPositionChanged();
}

void CObject::MoveTo(float x, float y, float z, int32_t frames) { MoveTo(d3dx::Vector3(x, y, z), frames); }

void CObject::MoveAlongCurve(const d3dx::Vector3& goal, const d3dx::Vector3& tangent1, const d3dx::Vector3& tangent2,
                             int32_t frames) {
  // A count of 0 or less gives rate 1, so the goal is reached at the next update, not at once as
  // in MoveTo. A goal equal to the current position starts nothing, whatever the tangents.
  m_MoveTween.Start(m_Position, goal, tangent1, tangent2, TweenRate(frames));
}

void CObject::SetPosition2D(const d3dx::Vector2& point) {
  m_Position = d3dx::Vector3(point.x, point.y, 0.0f);
  m_MoveTween.Stop();
  OnPositionChanged();
}

// Lasts only while no move tween is active, since a tween computes the position afresh from its
// own start and goal.
void CObject::AddPosition(const d3dx::Vector3& v) { m_Position += v; }

void CObject::SetTarget(const d3dx::Vector3& target, int32_t frames) {
  TweenOrSet(m_TargetTween, m_Target, target, frames);
  m_EulerMode = 0;
  OnTargetChanged();
}

void CObject::SetTarget(float x, float y, float z, int32_t frames) { SetTarget(d3dx::Vector3(x, y, z), frames); }

void CObject::SetTargetRelative(const d3dx::Vector3& point, int32_t frames) {
  SetTarget(point - *GetWorldPosition(), frames);
}

int32_t CObject::SetTargetMode(int32_t mode) {
  int32_t previous = m_TargetMode;
  m_TargetMode = mode;
  // A point becomes the vector from this object to it: (5, 0, 0) seen from (2, 0, 0) gives (3, 0,
  // 0). No other change of mode touches m_Target.
  if (previous == TARGET_POINT && mode == TARGET_DIRECTION) m_Target = m_Target - *GetWorldPosition();
  return previous;
}

void CObject::RotateTo(float x, float y, float z, int32_t frames) { RotateTo(d3dx::Vector3(x, y, z), frames); }

void CObject::RotateTo(const d3dx::Vector3& rotation, int32_t frames) {
  TweenOrSet(m_RotationTween, m_Rotation, rotation, frames);
  m_EulerMode = 1;
}

void CObject::SetAngularVelocity(const d3dx::Vector3& v, int32_t frames) {
  TweenOrSet(m_AngularVelocityTween, m_AngularVelocity, v, frames);
  m_EulerMode = 1;
}

void CObject::SetUpVector(const d3dx::Vector3& up, int32_t frames) {
  TweenOrSet(m_UpVectorTween, m_UpVector, up, frames);
}

void CObject::SetUpVector(float x, float y, float z, int32_t frames) { SetUpVector(d3dx::Vector3(x, y, z), frames); }

void CObject::SetUpVectorVelocity(const d3dx::Vector3* v) {
  if (!v) return;
  m_UpVectorVelocity = *v;
  m_UpVectorVelocityTween.Stop();
}

void CObject::SetFrontMoveVector(const d3dx::Vector3* v, int32_t frames) {
  if (!v) return;
  TweenOrSet(m_FrontMoveTween, m_FrontMoveVector, *v, frames);
}

void CObject::SetVelocity(const d3dx::Vector3* v) { SetVelocity(v, 0); }

void CObject::SetVelocity(float x, float y, float z, int32_t frames) {
  const d3dx::Vector3 v(x, y, z);
  SetVelocity(&v, frames);
}

void CObject::SetVelocity(d3dx::Vector3 v, int32_t frames) { SetVelocity(&v, frames); }

void CObject::SetVelocity(const d3dx::Vector3* v, int32_t frames) {
  if (!v) return;
  TweenOrSet(m_VelocityTween, m_Velocity, *v, frames);
}

void CObject::SetVelocity2D(const d3dx::Vector2& v) {
  m_Velocity = d3dx::Vector3(v.x, v.y, 0.0f);
  m_VelocityTween.Stop();
}

void CObject::AddVelocity(const d3dx::Vector3& v) {
  // Ignored during a velocity tween, whose next step writes the whole velocity and would discard
  // the addition.
  if (!m_VelocityTween.IsActive()) m_Velocity += v;
}

void CObject::AddImpulse(const d3dx::Vector3& v) { m_Impulse += v; }

void CObject::ClearImpulse() { m_Impulse = kZero; }

void CObject::GetVelocity(d3dx::Vector3& out) const {
  // During a move tween the velocity is not what moves the object, so out keeps what the caller
  // put in it.
  if (!m_MoveTween.IsActive()) out = m_Velocity;
}

void CObject::GetTargetVector(d3dx::Vector3& out) const {
  if (m_TargetMode == TARGET_DIRECTION)
    out = m_Target;
  else if (m_TargetMode == TARGET_POINT)
    out = m_Target - m_Position;
}

void CObject::CopyTo(CObject* other) {
  // Copying onto itself would stop the object's own move tween below, so that case returns first.
  if (!other || other == this) return;
  other->m_Position = *GetWorldPosition();
  other->m_MoveTween.Stop();
  other->OnPositionChanged();

  other->m_Velocity = m_Velocity;
  other->m_Rotation = m_Rotation;
  other->m_Target = m_Target;
  other->m_UpVector = m_UpVector;

  // The copies take t and the active flag along, so a running tween goes on in the other object
  // from the same step.
  m_MoveTween.CopyTo(other->m_MoveTween);
  m_VelocityTween.CopyTo(other->m_VelocityTween);
  m_RotationTween.CopyTo(other->m_RotationTween);
  m_AngularVelocityTween.CopyTo(other->m_AngularVelocityTween);
  m_UpVectorTween.CopyTo(other->m_UpVectorTween);
  m_UpVectorVelocityTween.CopyTo(other->m_UpVectorVelocityTween);
  m_TargetTween.CopyTo(other->m_TargetTween);

  other->m_EulerMode = m_EulerMode;
  other->SetTargetMode(m_TargetMode);
}
