/*
 * Turns the first player's position into small angles and poses the background camera with them.
 * Each call of UpdateCamera first advances the arm, then sets the angles for the current mode, and
 * last either swings the arm's position or turns a copy of the main camera's pose. The angles live
 * in the object's own up vector, so they ease towards their goal through the tween of the base
 * class. The camera's view is updated last, once its place, target and up vector are set.
 */
#include "render/BGController.h"

#include <cstring>

#include "games/Player.h"
#include "render/Camera.h"
#include "render/RenderHelpers.h"

namespace {

// The followed unit: the first player, when there is one.
d3dx::Vector3 FollowedPosition() {
  // Without a player or a position the origin is used, which makes every angle derived from it
  // zero.
  CObject* player = g_pPlayers[0];
  if (!player) return d3dx::Vector3();
  const d3dx::Vector3* p = player->GetWorldPosition();
  return p ? *p : d3dx::Vector3();
}

constexpr int32_t kAngleFrames = 6;  // 0.1 s

}  // namespace

CBGController::CBGController() { CBGController::Reset(); }
CBGController::~CBGController() = default;

void CBGController::Reset() {
  CObject::Reset();
  m_CameraMode = kCopyPrimary;
  m_FogNear = 10.0f;
  m_FogFar = 100.0f;
  m_GlareMode = 0;
  m_Arm.Reset();
  m_Arm.MoveTo(0.0f, 30.0f, -5.0f, 0);
  m_Arm.SetTarget(0.0f, 0.0f, 0.0f, 0);
}

int32_t CBGController::CameraModeOf(const char* keyword) {
  struct Name {
    const char* text;
    int32_t mode;
  };
  // Two keywords may share a mode, as "ARM_AUTO" and "ARM_AUTOY" do. Matching is exact, so the
  // order of the entries does not matter.
  static const Name names[] = {{"ARM_NONE", kArmNone},
                               {"ARM_AUTO", kArmAuto},
                               {"ARM_AUTOY", kArmAuto},
                               {"ARM_AUTOZFROMCOPYPRIMARY", kArmAutoZFromCopy},
                               {"ARM_AUTOZ", kArmAutoZ},
                               {"ARM_COPYPRIMARY", kCopyPrimary}};
  for (const Name& n : names) {
    if (keyword && std::strcmp(keyword, n.text) == 0) return n.mode;
  }
  return -1;
}

void CBGController::UpdateCamera() {
  // The arm is advanced in every mode, even where it is not used, so a move begun under one mode
  // goes on under another.
  m_Arm.Update();
  CCamera* main = g_pMainCamera;
  CCamera* background = g_pBackgroundCamera;
  if (m_CameraMode == kCopyPrimary) {
    if (main) main->UpdateView();
    return;
  }
  const d3dx::Vector3 u = FollowedPosition();
  switch (m_CameraMode) {
    case kArmNone:
      SetUpVector(0.0f, 0.0f, 0.0f, 0);
      break;
    case kArmAuto:
      // In units of pi: a player at x = 10 gives 0.02 * 10 = 0.2, a goal of 36 degrees about z.
      SetUpVector(0.005f * u.z, 0.0f, 0.02f * u.x, kAngleFrames);
      break;
    case kArmAutoZFromCopy:
      SetUpVector(0.0f, 0.0f, 0.04f * u.x, kAngleFrames);
      break;
    case kArmAutoZ:
      SetUpVector(0.0f, 0.0f, 0.02f * u.x, kAngleFrames);
      break;
    default:
      break;
  }
  if (!background) return;
  // Taken from the field and not from the goal set above, so the camera follows the eased angle.
  const d3dx::Vector3 a = m_UpVector;
  if (m_CameraMode == kArmAutoZFromCopy) {
    if (!main) return;
    background->MoveTo(*main->GetWorldPosition(), 0);
    // The main camera's target is fetched as a direction, so the mode must be set to match.
    // Direction and up vector are turned by the same angles, which keeps them at the same angle to
    // each other.
    background->SetTargetMode(TARGET_DIRECTION);
    d3dx::Vector3 target;
    main->GetTargetVector(target);
    RotateVectorXYZ(target, a.x, a.y, a.z);
    background->SetTarget(target, 0);
    background->SetAngleOfView(main->GetFov());
    d3dx::Vector3 up = main->m_UpVector;
    RotateVectorXYZ(up, a.x, a.y, a.z);
    background->SetUpVector(up, 0);
    background->UpdateView();
    return;
  }
  if (m_CameraMode != kArmNone && m_CameraMode != kArmAuto && m_CameraMode != kArmAutoZ) return;
  d3dx::Vector3 p = *m_Arm.GetWorldPosition();
  // The position is turned as a vector from the world origin, so the camera swings around the
  // origin and not around the arm's target.
  RotateVectorXYZ(p, a.x, a.y, a.z);
  background->MoveTo(p, 0);
  if (m_CameraMode == kArmAutoZ) {
    d3dx::Vector3 up(0.0f, 1.0f, 0.0f);
    d3dx::Vector3 axis(0.0f, 0.0f, 1.0f);
    if (CurrentCamera) CurrentCamera->GetTargetVector(axis);
    // The roll comes straight from the player's x, without easing. A zero axis gives no direction
    // to turn about, so the up vector then stays upright.
    if (axis != d3dx::Vector3()) RotateVectorAxis(up, axis, 0.1f * u.x);
    background->SetUpVector(up, 0);
  }
  background->SetTargetMode(TARGET_POINT);
  background->SetTarget(m_Arm.m_Target, 0);
  background->SetAngleOfView(0.5f);
  background->UpdateView();
}
