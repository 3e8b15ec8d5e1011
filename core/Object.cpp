/*
 * Turns the pose of a scene object into world matrices and gates its draw passes. The Render
 * callers test the object's state and the frame, then call the matching virtual Draw body. The
 * transform methods build a matrix either from Euler angles and the object's own position or from
 * a look-at direction, and pass it to SetDeviceWorldTransform, where it replaces the one set
 * before.
 */
#include "core/Object.h"

#include "core/DrawGuard.h"
#include "core/RenderHelpers.h"
#include "render/Camera.h"

CObject::CObject() {
  // The colour ends at (0, 0, 0, 0): objects that show a colour set their own.
  InitColorWhite(m_Color);
  CObjectBase::Reset();
  // CObject::Reset does not call the base version, so both run here, in this order: the base sets
  // the age to 0 and this one then makes it -1. A later Reset through CObject therefore keeps the
  // colour.
  CObject::Reset();
}

CObject::~CObject() = default;

void CObject::Reset() {
  // The old history is freed here, so a pointer taken from m_pHistory does not survive a reset.
  m_pHistory = std::make_unique<CHistory_Vector>();
  m_pParent = nullptr;
  m_pFocusWatcher = nullptr;
  m_TargetMode = TARGET_DIRECTION;
  m_HistoryFlag = 0;
  m_EulerMode = 1;
  m_HitAllowance = 1;
  m_UserFlag = 0;
  m_UserFlag2 = 0;
  Revive();
  // Update raises the age before it calls OnUpdate, so the first update after a reset works at age
  // 0.
  m_Age = -1;
  m_DelayCount = m_DelayLength = 0;
  m_LifeCount = m_LifeLength = 0;
  m_FadeCount = m_FadeLength = 0;
  const d3dx::Vector3 zero;
  m_Impulse = m_Rotation = m_Position = m_UpVector = zero;
  m_AngularVelocity = m_Velocity = m_UpVectorVelocity = m_LastPosition = zero;
  m_Target = d3dx::Vector3(0.0f, 0.0f, 1.0f);
}

const d3dx::Vector3* CObject::GetDirection() {
  if (m_TargetMode == TARGET_DIRECTION)
    m_Direction = m_Target;
  else if (m_TargetMode == TARGET_POINT)
    m_Direction = m_Target - *GetWorldPosition();
  m_Direction = d3dx::Vec3Normalize(m_Direction);
  // The pointer leads to a member that the next call overwrites; copy the vector to keep it.
  return &m_Direction;
}

void CObject::Translate(float x, float y, float z) { Translate(d3dx::Vector3(x, y, z)); }

// Changes the position alone: a running move tween is not stopped and OnPositionChanged is not
// called.
void CObject::Translate(const d3dx::Vector3& v) { m_Position += v; }

// Guarded callers: a dead object draws nothing, nor does anything on a
// frame that may not draw.

void CObject::RenderAfterWorld() {
  if (!IsDead() && IsDrawFrame()) DrawAfterWorld();
}

void CObject::RenderGlare() {
  if (!IsDead() && IsDrawFrame()) DrawGlare();
}

void CObject::RenderReflection() {
  if (!IsDead() && IsDrawFrame()) DrawReflection();
}

void CObject::RenderDepthEdge() {
  if (!IsDead() && IsDrawFrame()) DrawDepthEdge();
}

void CObject::RenderShadowMap() {
  if (!IsDead() && IsDrawFrame()) DrawShadowMap();
}

void CObject::Render2D() {
  if (!IsDead() && IsDrawFrame()) Draw2D();
}

void CObject::Render() {
  if (!IsDead() && IsDrawFrame()) Draw();
}

void CObject::RenderSoftShadow() {
  if (!IsDead() && IsDrawFrame()) DrawSoftShadow();
}

void CObject::RenderExtra() {
  if (!IsDead() && IsDrawFrame()) DrawExtra();
}

void CObject::RenderAndUpdate() {
  Render();
  Update();
}

void CObject::RenderAt(const d3dx::Vector3& position) {
  const d3dx::Vector3 own = m_Position;
  m_Position = position;
  m_MoveTween.Stop();
  OnPositionChanged();
  Render();
  m_Position = own;
  // This second stop ends any tween started while the object stood at the borrowed position, which
  // could otherwise carry it away from its own.
  m_MoveTween.Stop();
  OnPositionChanged();
}

void CObject::RenderWithMode(int32_t mode) {
  if (mode == 0) Render();
}

// World transforms.

d3dx::Matrix CObject::PoseMatrix(bool mirrored) {
  d3dx::Matrix m;
  if (m_EulerMode) {
    // A parent has no effect on this form, as m_Position is used and not the world position.
    BuildRotationTranslationMatrix(m, m_Rotation.x, m_Rotation.y, m_Rotation.z, m_Position.x, m_Position.y,
                                   m_Position.z);
  } else if (mirrored) {
    BuildOrientationMatrix(m, d3dx::Vec3Normalize(m_Target), &m_Position);
  } else {
    const d3dx::Vector3 direction = *GetDirection();
    BuildOrientationMatrix(m, direction, GetWorldPosition());
  }
  return m;
}

void CObject::SetWorldTransform() { SetDeviceWorldTransform(PoseMatrix(false)); }

void CObject::SetWorldTransformOffset(float rotationX, float rotationY, float rotationZ, float x, float y,
                                      float z) {
  d3dx::Matrix m;
  if (m_EulerMode) {
    BuildRotationTranslationMatrix(m, m_Rotation.x + rotationX, m_Rotation.y + rotationY, m_Rotation.z + rotationZ,
                                   m_Position.x + x, m_Position.y + y, m_Position.z + z);
  } else {
    const d3dx::Vector3 direction = *GetDirection();
    const d3dx::Vector3 position = *GetWorldPosition() + d3dx::Vector3(x, y, z);
    BuildOrientationMatrix(m, direction, &position);
  }
  SetDeviceWorldTransform(m);
}

void CObject::SetWorldTransformWith(const d3dx::Plane& mirror) {
  // The pose comes first and the reflection acts in world space: at the plane y = 0, a vertex
  // posed at (1, 2, 3) lands at (1, -2, 3).
  SetDeviceWorldTransform(PoseMatrix(true) * d3dx::MatrixReflect(mirror));
}

void CObject::SetBillboardTransform(float /*angleX*/, float /*angleY*/, float roll, float offsetX, float offsetY,
                                    float offsetZ) {
  // The inverse of the view's rotation is its transpose.
  const d3dx::Matrix& view = GetDeviceViewTransform();
  d3dx::Matrix inverseView;
  // The transpose is the inverse only while the view has no scale. The view's translation is left
  // out, so the last factor of the product alone places the object.
  for (int r = 0; r < 3; ++r)
    for (int c = 0; c < 3; ++c) inverseView.m[r][c] = view.m[c][r];

  // The roll turns about the current camera's direction; without a camera,
  // about the view's own forward axis.
  d3dx::Vector3 axis(view.m[0][2], view.m[1][2], view.m[2][2]);
  if (CCamera* camera = CurrentCamera) axis = *camera->GetDirection();
  d3dx::Matrix turn;
  // A roll of 0 leaves the matrix as constructed, so the product relies on a default Matrix being
  // the identity. A roll of 0.5 is a quarter turn.
  if (roll != 0.0f && axis != d3dx::Vector3()) turn = d3dx::MatrixRotationAxis(axis, roll * d3dx::kPi);

  const d3dx::Vector3& at = *GetWorldPosition();
  // The offset is applied after the inverse view, so it runs along world axes, and before the
  // roll, so it swings around the object's position with it.
  SetDeviceWorldTransform(inverseView * d3dx::MatrixTranslation(offsetX, offsetY, offsetZ) * turn *
                          d3dx::MatrixTranslation(at.x, at.y, at.z));
}
