/*
 * Runs a scene in which one unit walks, jumps and falls under an orbiting camera. Messages drive
 * the set-up: Setup restores the starting state, and Load binds the scene's mesh, its height field
 * and the unit to follow. OnInput moves the unit without looking at obstacles, and OnUpdate
 * corrects the result, first against the mesh for the ground, then against the height field's
 * blocked cells. StorePreviousPositions keeps where the unit stood at the end of an update, and
 * the wall and door tests compare with it. A door asks for a level change whose placement and view
 * Load reads back.
 */
#include "games/TPSGameController.h"

#include <cmath>

#include "core/CommandStatement.h"
#include "core/CommandTable.h"
#include "core/Frames.h"
#include "core/LevelControler.h"
#include "core/NotifyMessage.h"
#include "foundation/StdUtils.h"
#include "games/Player.h"
#include "render/Camera.h"
#include "render/MeshRayTest.h"
#include "render/RenderContext.h"
#include "render/RenderHelpers.h"
#include "resources/HeightField.h"
#include "resources/Mesh.h"
#include "resources/ResourceController.h"
#include "resources/ResourceKinds.h"
#include "resources/Texture.h"
#include "sound/PlaySound.h"
#include "ui/InputController.h"

CTPSGameController* g_pTPSGameController = nullptr;

namespace {

constexpr float kPi = 3.1415927f;
// The unit's start in the air before a scene places it.
const d3dx::Vector3 kStartPosition(0.0f, 5.0f, -2.0f);
constexpr float kStartPitch = 0.1f;
// The world mesh is drawn this far down.
const d3dx::Vector3 kWorldPosition(0.0f, -0.5f, 0.0f);
constexpr int32_t kWorldShaderKind = 21;
constexpr int32_t kWorldDepthEdgeKind = 19;
constexpr float kHeadingTurnSeconds = 0.05f;
constexpr float kRecentreSeconds = 0.2f;
constexpr float kDoorFadeSeconds = 1.0f;
constexpr int32_t kJumpButton = 1;
constexpr int32_t kRecentreButton = 2;

// Halves go away from zero, 0.5 to 1 and -0.5 to -1, so cells are centred on whole coordinates and
// cell 3 begins at 2.5.
int32_t RoundHalfAway(float v) { return static_cast<int32_t>(std::round(v)); }

int32_t Sign(int32_t v) { return (v > 0) - (v < 0); }

CResource* FindResource(int kind, const char* name) {
  return g_pResourceController ? g_pResourceController->GetResource(kind, name) : nullptr;
}

bool LevelChangePending() { return g_pLevelControler && g_pLevelControler->GetChangeCountdown() > 0; }

float FrameRate() { return g_pRenderContext ? static_cast<float>(g_pRenderContext->m_FrameRate) : 60.0f; }

// Cut to whole frames: 0.2 seconds at 60 frames a second give 12.
int32_t FramesAt(float seconds) { return static_cast<int32_t>(FrameRate() * seconds); }

// The cell centre's distance to a point.
float CentreDistance(int32_t x, int32_t y, int32_t z, const d3dx::Vector3& p) {
  return d3dx::Vec3Length(d3dx::Vector3(float(x), float(y), float(z)) - p);
}

}  // namespace

CTPSGameController::CTPSGameController() {
  m_Motion.SetUnit(nullptr);
  Kill();
}

CTPSGameController::~CTPSGameController() = default;

void CTPSGameController::Warn(bool* shown, const char* message) {
  // The flag belongs to the caller, who clears it to allow the next report; UpdateCells does so
  // after a frame without the error.
  if (*shown) return;
  *shown = true;
  GetStdUtils().Report(message);
}

CPosition3D CTPSGameController::CellOf(const d3dx::Vector3& point) {
  CPosition3D cell;
  cell.Set(RoundHalfAway(point.x), RoundHalfAway(point.y), RoundHalfAway(point.z));
  return cell;
}

d3dx::Vector3 CTPSGameController::ProbeOffset(int probe) {
  // The corners of a square 0.6 wide around the unit, at its own height. The mask keeps an index
  // in range: 5 reads entry 1.
  static const d3dx::Vector3 kOffsets[kProbeCount] = {
      {-0.3f, 0.0f, 0.3f}, {0.3f, 0.0f, 0.3f}, {-0.3f, 0.0f, -0.3f}, {0.3f, 0.0f, -0.3f}};
  return kOffsets[probe & 3];
}

HeightFieldCell* CTPSGameController::CellAt(int32_t x, int32_t y, int32_t z) const {
  return m_pHeightField ? m_pHeightField->GetCell(x, y, z) : nullptr;
}

// A cell that does not exist counts as open, so without a height field nothing blocks.
bool CTPSGameController::IsBlocked(int32_t x, int32_t y, int32_t z) const {
  const HeightFieldCell* cell = CellAt(x, y, z);
  return cell && cell->blocked != 0;
}

float CTPSGameController::ClampPitch(float pitch) {
  if (!(pitch >= kPitchMin)) return kPitchMin;  // a NaN goes to the low end too
  if (pitch > kPitchMax) return kPitchMax;
  return pitch;
}

// -- Messages ---------------------------------------------------------------

void CTPSGameController::Reset() {
  CGameController::Reset();
  NotifyMessage message;
  message.m_Kind = kMessageSetup;
  OnNotify(&message);
}

NotifyMessage* CTPSGameController::OnNotify(NotifyMessage* message) {
  CGameController::OnNotify(message);
  if (!message) return message;
  switch (message->m_Kind) {
    case kMessageSetup:
      Setup();
      break;
    case kMessageLoad:
      Load(message->m_Name.c_str());
      break;
    case kMessageLevelUnload:
      // The level's resources are about to go: nothing of them is kept.
      m_Motion.StopRunLoop();
      m_Motion.m_pRunSound = nullptr;
      m_Motion.m_Footsteps.Clear();
      // With the mesh and the height field null, the ground, cell and door steps of OnUpdate
      // return early until the next Load.
      m_WorldDrawable.m_pMesh = nullptr;
      m_pHeightField = nullptr;
      m_pHelpPicture = m_pCaptionPicture = nullptr;
      break;
    default:
      break;
  }
  return message;
}

void CTPSGameController::Setup() {
  if (CPlayer* unit = g_pPlayers[0]) {
    unit->Revive();
    unit->Reset();
    // The unit turns to face where it runs: it is drawn from its target.
    unit->m_EulerMode = 0;
    unit->MoveTo(kStartPosition, 0);
  }
  m_CameraHolder.RotateTo(kStartPitch, 0.0f, 0.0f, 0);
  m_Heading = d3dx::Vector3(0.0f, 0.0f, 0.0f);
  m_WorldDrawable.m_pMesh = nullptr;
  m_pHeightField = nullptr;
  m_pHelpPicture = dynamic_cast<CTexture*>(FindResource(RESOURCE_TEXTURE, "manual"));
  m_pCaptionPicture = dynamic_cast<CTexture*>(FindResource(RESOURCE_TEXTURE, "shirokuma_string"));
}

void CTPSGameController::Load(const char* scene) {
  if (!scene) scene = "";
  CPlayer* unit = g_pPlayers[0];
  m_Motion.SetUnit(unit);
  if (unit) {
    unit->LoadParameter("kelvo5");
    unit->UpdateMesh();
  }
  if (g_pLevelControler) {
    const CChangeLevelParameters& last = g_pLevelControler->GetLastRequest();
    const d3dx::Vector3& orbit = last.m_Vector3;
    // A zero vector stands for no stored view. UpdateDoor sends the camera's rotation in this
    // field, so the view carries on through a door.
    if (orbit.x != 0.0f || orbit.y != 0.0f || orbit.z != 0.0f) {
      m_CameraHolder.RotateTo(orbit, 0);
    }
    m_Motion.m_State = TPSMotionState::kIdle;
    m_Motion.PlayMotion("idle", 1);
    m_Motion.m_IdleTimer = 0;
    if (last.m_Placement && unit) {
      unit->MoveTo(last.m_Position, 0);
      unit->SetTarget(last.m_Target, 0);
    }
  } else {
    m_Motion.m_State = TPSMotionState::kIdle;
    m_Motion.PlayMotion("idle", 1);
    m_Motion.m_IdleTimer = 0;
  }
  m_pFollowedUnit = unit;
  // Has to follow the placement above: UpdateDoor acts on a change of cell, so a unit put down in
  // a door's cell does not set that door off while it stays there.
  StorePreviousPositions();
  // One name finds both the mesh and the height field. If either is missing its pointer is null
  // and the steps that need it are skipped.
  m_WorldDrawable.m_pMesh = dynamic_cast<CMesh*>(FindResource(RESOURCE_MESH, scene));
  m_WorldDrawable.m_ShaderKind = kWorldShaderKind;
  m_WorldDrawable.m_DepthEdgeKind = kWorldDepthEdgeKind;
  m_WorldDrawable.MoveTo(kWorldPosition, 0);
  m_pHeightField = dynamic_cast<CHeightField*>(FindResource(RESOURCE_HEIGHT_FIELD, scene));
  m_Motion.m_Footsteps.BindResources();
  m_Motion.StopRunLoop();
  m_Motion.m_pRunSound = nullptr;
  m_HasLastGround = false;
  m_LandscapeErrorShown = false;
  if (unit) {
    // The placement serves as the last ground, so a unit that falls before touching any has a
    // point to return to.
    m_LastGround = unit->m_Position;
    m_HasLastGround = true;
  }
  if (m_pHeightField) m_pHeightField->StartObjectSounds();
}

void CTPSGameController::StorePreviousPositions() {
  if (!m_pFollowedUnit) return;
  const d3dx::Vector3 position = m_pFollowedUnit->m_Position;
  // Position and probes have to come from the same moment: ResolveProbe works out the direction of
  // entry from the probes, and UpdateCells falls back to the position.
  m_PreviousPosition = position;
  m_PreviousCell = CellOf(position);
  for (int i = 0; i < kProbeCount; ++i) {
    m_ProbePoints[i] = position + ProbeOffset(i);
    m_ProbeCells[i] = CellOf(m_ProbePoints[i]);
  }
}

// -- The frame --------------------------------------------------------------

void CTPSGameController::OnUpdate() {
  m_CameraHolder.Update();
  CPlayer* unit = m_pFollowedUnit;
  if (!unit) return;
  if (m_Motion.m_IdleTimer > 0 && --m_Motion.m_IdleTimer == 0) m_Motion.PlayMotion("stand", 1);
  if (m_Motion.m_RecoveryTimer > 0 && --m_Motion.m_RecoveryTimer == 0) m_Motion.Idle(1);
  if (m_Motion.m_State == TPSMotionState::kAirborne) {
    d3dx::Vector3 v;
    unit->GetVelocity(v);
    // Taken off once per update with no time factor, so speeds count units per update, as
    // UpdateGround assumes when it compares one with a height.
    v.y -= kGravity;
    unit->SetVelocity(&v);
  }
  // The order matters. The ground step may change the unit's height and so the cells its probes
  // are in; the door step needs the corrected position and the previous cell, so the positions are
  // stored after it; the camera comes last to show where the unit ended up.
  UpdateGround();
  UpdateCells();
  UpdateCellUnderUnit();
  UpdateDoor();
  StorePreviousPositions();
  UpdateCamera();
}

void CTPSGameController::UpdateGround() {
  CPlayer* unit = m_pFollowedUnit;
  const CMesh* world = m_WorldDrawable.m_pMesh;
  if (!unit || !world) return;
  const d3dx::Vector3 down = g_pRenderContext ? g_pRenderContext->m_DownVector : d3dx::Vector3(0.0f, -1.0f, 0.0f);
  // The mesh's triangles where the drawable puts them.
  d3dx::Matrix pose;
  BuildRotationTranslationMatrix(pose, m_WorldDrawable.m_Rotation.x, m_WorldDrawable.m_Rotation.y,
                                 m_WorldDrawable.m_Rotation.z, m_WorldDrawable.m_Position.x,
                                 m_WorldDrawable.m_Position.y, m_WorldDrawable.m_Position.z);
  // The ray starts above the unit so that ground slightly higher than its position is still hit.
  const d3dx::Vector3 origin = unit->m_Position + d3dx::Vector3(0.0f, kRayLift, 0.0f);
  float distance = 0.0f;
  const bool airborne = m_Motion.m_State == TPSMotionState::kAirborne;
  if (!IntersectRayMeshResource(*world, pose, origin, down, &distance)) {
    // Nothing below is a drop of any height: a unit that walks off the
    // world's edge starts to fall, as at a drop, instead of walking on air.
    if (!airborne) {
      // Idle and then a jump with no speed given turns a walking unit into a falling one; the
      // limit check below is for units already in the air.
      m_Motion.Idle(1);
      m_Motion.Jump(nullptr);
      return;
    }
    // Falling with no ground under it, it would fall for ever.
    if (m_HasLastGround && unit->m_Position.y < m_LastGround.y - kFallLimit) {
      GetStdUtils().Report("CTPSGameController::OnUpdate - Detected Infinite Fall");
      unit->MoveTo(m_LastGround, 0);
      m_Motion.Idle(1);
    }
    return;
  }
  // Height above the ground without the lift, negative when the unit is below the surface: with a
  // lift of 1, a distance of 0.8 gives -0.2.
  const float h = distance - kRayLift;
  d3dx::Vector3 v;
  unit->GetVelocity(v);
  // How far the unit may drop in one update, at least one step of gravity. With v.y at -0.3 a
  // height of 0.2 counts as reached now, before the next move takes the unit through the surface.
  const float f = std::fmax(std::fabs(v.y), kGravity);
  d3dx::Vector3 ground = unit->m_Position;
  ground.y = ground.y + kGroundClearance - h;
  if (h < f) {
    if (airborne && v.y > 0.0f) return;  // still rising through it
    if (airborne) {
      m_Motion.Land(ground, f);
    } else {
      unit->MoveTo(ground, 0);
    }
    m_LastGround = ground;
    m_HasLastGround = true;
  } else if (h < kStepDown) {
    // A drop of f or more but under kStepDown keeps a walking unit on the ground, so going down a
    // slope or a low step does not start a fall.
    unit->MoveTo(ground, 0);
    m_LastGround = ground;
    m_HasLastGround = true;
  } else if (!airborne) {
    m_Motion.Idle(1);
    m_Motion.Jump(nullptr);
  }
}

bool CTPSGameController::ResolveProbe(int probe, const CPosition3D& c, const d3dx::Vector3& p,
                                      const d3dx::Vector3& unit, d3dx::Vector3* resolved) {
  const CPosition3D& previous = m_ProbeCells[probe & 3];
  const int32_t sx = Sign(c.m_X - previous.m_X);
  const int32_t sz = Sign(c.m_Z - previous.m_Z);
  d3dx::Vector3 out = p;
  // Puts the point kPushOut from the cell's centre on the side it came from. Going from x cell 3
  // into 4, a push of 0.51 gives 3.49, which is cell 3 again; a push of 0.5 would round back into
  // 4.
  auto pushX = [&](int32_t s) { out.x = float(c.m_X) - float(s) * kPushOut; };
  auto pushZ = [&](int32_t s) { out.z = float(c.m_Z) - float(s) * kPushOut; };
  if (sx != 0 && sz != 0) {
    // Diagonal: slide along the side whose cell behind is open.
    if (!IsBlocked(c.m_X - sx, c.m_Y, c.m_Z)) {
      // Going from (2, 5) to (3, 6) in x and z: with (2, 6) open, x goes back and the z movement
      // is kept; failing that, an open (3, 5) lets x be kept instead.
      pushX(sx);
    } else if (!IsBlocked(c.m_X, c.m_Y, c.m_Z - sz)) {
      pushZ(sz);
    } else {
      out = m_ProbePoints[probe & 3];
    }
  } else if (sx != 0) {
    pushX(sx);
  } else if (sz != 0) {
    pushZ(sz);
  } else {
    // Inside the same cell as before: out into the nearest open neighbour.
    struct Neighbour {
      int32_t dx, dy, dz;
    };
    // A change of height alone also ends up here, since x and z are the same as before. The list
    // has no way up, so the unit leaves sideways or downward.
    static const Neighbour kNeighbours[5] = {{-1, 0, 0}, {1, 0, 0}, {0, 0, -1}, {0, 0, 1}, {0, -1, 0}};
    int best = -1;
    float bestDistance = kNeighbourReach;
    for (int i = 0; i < 5; ++i) {
      const Neighbour& n = kNeighbours[i];
      const HeightFieldCell* cell = CellAt(c.m_X + n.dx, c.m_Y + n.dy, c.m_Z + n.dz);
      // Unlike in IsBlocked, a cell that does not exist is refused here: the way out has to lead
      // into a known open cell.
      if (!cell || cell->blocked) continue;
      const float d = CentreDistance(c.m_X + n.dx, c.m_Y + n.dy, c.m_Z + n.dz, unit);
      // Measured from the unit, not the probe. The limit starts at kNeighbourReach, which rules
      // out farther cells, and on a tie the earlier entry stays.
      if (d < bestDistance) {
        best = i;
        bestDistance = d;
      }
    }
    if (best < 0) {
      out = m_ProbePoints[probe & 3];
      *resolved = out;
      return false;
    }
    const Neighbour& n = kNeighbours[best];
    if (n.dx != 0) out.x = float(c.m_X) + float(n.dx) * kPushOut;
    if (n.dz != 0) out.z = float(c.m_Z) + float(n.dz) * kPushOut;
    if (n.dy != 0) out.y = float(c.m_Y) + float(n.dy) * kPushOut;
  }
  *resolved = out;
  return true;
}

void CTPSGameController::UpdateCells() {
  CPlayer* unit = m_pFollowedUnit;
  if (!unit || !m_pHeightField) return;
  bool moved = true;
  bool landscapeError = false;
  // Each push moves the whole unit and may put another probe into a wall, so passes repeat until
  // one moves nothing or the limit is reached.
  for (int pass = 0; moved && pass < kMaxCellPasses; ++pass) {
    moved = false;
    for (int i = 0; i < kProbeCount; ++i) {
      const d3dx::Vector3 p = unit->m_Position + ProbeOffset(i);
      const CPosition3D c = CellOf(p);
      if (!IsBlocked(c.m_X, c.m_Y, c.m_Z)) continue;
      d3dx::Vector3 resolved;
      if (!ResolveProbe(i, c, p, unit->m_Position, &resolved)) {
        Warn(&m_LandscapeErrorShown, "CTPSGameController::OnUpdate - Landscape Error");
        landscapeError = true;
      }
      const d3dx::Vector3 delta = resolved - p;
      // A fallback point can equal the present one; counting that as a move would keep the passes
      // running to no effect.
      if (delta.x == 0.0f && delta.y == 0.0f && delta.z == 0.0f) continue;
      unit->MoveTo(unit->m_Position + delta, 0);
      moved = true;
    }
  }
  // Reported again only after a frame without it.
  if (!landscapeError) m_LandscapeErrorShown = false;
  // Still pushed about after the last pass: back where it stood before.
  if (moved) {
    GetStdUtils().Report("CTPSGameController::OnUpdate - Collision Passes Exhausted");
    unit->MoveTo(m_PreviousPosition, 0);
  }
}

void CTPSGameController::UpdateCellUnderUnit() {
  CPlayer* unit = m_pFollowedUnit;
  if (!unit || !m_pHeightField) return;
  const CPosition3D c = CellOf(unit->m_Position);
  const HeightFieldCell* cell = CellAt(c.m_X, c.m_Y, c.m_Z);
  const float brightness = cell ? cell->shade[0] : 1.0f;
  // OnInput passes this on to Run, so it needs a value even where there is no cell: kind 0, with
  // full brightness.
  m_GroundKind = cell ? cell->blueZero : 0;
  if (CSimpleMesh* model = unit->GetModel()) {
    model->m_Color.r = model->m_Color.g = model->m_Color.b = brightness;
  }
}

void CTPSGameController::UpdateDoor() {
  CPlayer* unit = m_pFollowedUnit;
  if (!unit || !m_pHeightField) return;
  const CPosition3D c = CellOf(unit->m_Position);
  if (c.m_X == m_PreviousCell.m_X && c.m_Y == m_PreviousCell.m_Y && c.m_Z == m_PreviousCell.m_Z) return;
  const CHeightFieldPortal* portal = m_pHeightField->FindPortal(c.m_X, c.m_Y, c.m_Z);
  if (!portal || LevelChangePending()) return;
  PlaySoundByName("door", &unit->m_Position, false, true, true);
  CChangeLevelParameters request;
  request.Reset();
  request.m_Name = portal->m_Name;
  const d3dx::Vector3 target = *unit->GetDirection();
  // The place comes from the portal and the facing from the unit, so it goes on looking the way it
  // entered.
  request.SetPlacement(&portal->m_Position, &target);
  request.m_FadeTime = kDoorFadeSeconds;
  request.m_Vector3 = m_CameraHolder.m_Rotation;
  if (g_pLevelControler) g_pLevelControler->ExecuteChangeLevel(&request);
  m_Motion.Idle(1);
}

// -- Input and camera -------------------------------------------------------

void CTPSGameController::OnInput(CInputController* input) {
  CPlayer* unit = m_pFollowedUnit;
  if (!input || IsDead() || LevelChangePending() || !unit) return;
  const CInputState& state = input->GetState(0);
  const CInputState& before = input->GetPrevState(0);
  d3dx::Vector3& orbit = m_CameraHolder.m_Rotation;
  const float turn = input->m_MouseSensitivity * kMouseFactor;
  orbit.y += float(state.m_MouseDX) * turn;
  orbit.x += float(state.m_MouseDY) * input->m_MouseSign * turn;
  orbit.x = ClampPitch(orbit.x);

  const float rangeX = input->m_AxisRange.m_X != 0 ? float(input->m_AxisRange.m_X) : 1.0f;
  const float rangeY = input->m_AxisRange.m_Y != 0 ? float(input->m_AxisRange.m_Y) : 1.0f;
  d3dx::Vector3 a(float(state.m_X) / rangeX, 0.0f, float(state.m_Y) / rangeY);
  // Turns the stick's direction by the camera's yaw, so that forward means away from the camera.
  RotateVectorY(a, orbit.y);
  const bool moving = state.m_X != 0 || state.m_Y != 0;
  const d3dx::Vector3 step = d3dx::Vec3Normalize(a) * kWalkStep;

  if (m_Motion.m_State != TPSMotionState::kAirborne && m_Motion.m_State != TPSMotionState::kHardLanding) {
    unit->MoveTo(unit->m_Position + step, 0);
    if (!moving) {
      m_Motion.Idle(1);
    } else {
      m_Motion.Run(m_GroundKind);
      const float ax = float(state.m_X), ay = float(state.m_Y);
      const float l = std::sqrt(ax * ax + ay * ay);
      // acos alone covers half a circle; a negative asin marks the other half, so t runs from 0 to
      // 2 pi. The stick is off centre in this branch, so l is above 0.
      float t = std::acos(std::fmax(-1.0f, std::fmin(1.0f, ax / l)));
      if (std::asin(std::fmax(-1.0f, std::fmin(1.0f, ay / l))) < 0.0f) t = 2.0f * kPi - t;
      // Angles here count half turns, hence the division by pi. Stick (0, 1) has t = pi / 2 and
      // gives the camera's own yaw, (1, 0) gives orbit.y + 0.5 and (0, -1) gives orbit.y - 1.
      m_Heading = d3dx::Vector3(0.0f, orbit.y - t / kPi + 0.5f, 0.0f);
      d3dx::Vector3 look(0.0f, 0.0f, 1.0f);
      RotateVectorXYZ(look, m_Heading.x, m_Heading.y, m_Heading.z);
      unit->SetTarget(look, FramesAt(kHeadingTurnSeconds));
      m_CameraHolder.RotateTo(m_CameraHolder.m_Rotation, 0);
    }
  }
  // Just the press counts, so holding the button does not ask for another jump. The step is added
  // so that a jump from a run keeps its direction.
  if (state.m_Buttons[kJumpButton] && !before.m_Buttons[kJumpButton]) {
    const d3dx::Vector3 jump = d3dx::Vector3(0.0f, kJumpSpeed, 0.0f) + step;
    m_Motion.Jump(&jump);
  }
  if (state.m_Buttons[kRecentreButton]) {
    // m_Heading.y is the yaw of the last run, so the camera swings round behind the unit while its
    // pitch stays.
    m_CameraHolder.RotateTo(m_CameraHolder.m_Rotation.x, m_Heading.y, m_CameraHolder.m_Rotation.z,
                            FramesAt(kRecentreSeconds));
  }
  UpdateCamera();
}

void CTPSGameController::UpdateCamera() {
  CPlayer* unit = m_pFollowedUnit;
  if (!unit || unit->IsDead() || !g_pMainCamera) return;
  d3dx::Vector3 offset(0.0f, 0.0f, -kCameraDistance);
  const d3dx::Vector3& r = m_CameraHolder.m_Rotation;
  // The offset starts straight behind on the z axis and turns with the holder, so the camera keeps
  // kCameraDistance from the unit at any angle.
  RotateVectorXYZ(offset, r.x, r.y, r.z);
  const d3dx::Vector3 position = unit->m_Position;
  g_pMainCamera->MoveTo(position + offset, 0);
  g_pMainCamera->SetTargetMode(TARGET_POINT);
  g_pMainCamera->SetTarget(position + d3dx::Vector3(0.0f, kLookHeight, 0.0f), 0);
  g_pMainCamera->Update();
}

// -- Drawing ----------------------------------------------------------------

void CTPSGameController::DrawWorld() { m_WorldDrawable.Draw(); }

void CTPSGameController::DrawDepthEdge() { m_WorldDrawable.RenderDepthEdge(); }

void CTPSGameController::Draw2D() {
  const int32_t width = g_pRenderContext ? g_pRenderContext->m_VirtualWidth : 1024;
  const int32_t height = g_pRenderContext ? g_pRenderContext->m_VirtualHeight : 768;
  if (m_pHelpPicture) m_pHelpPicture->Draw2DAt(4, 4, 1.0f, 1.0f, 1.0f, 1.0f);
  // With the fallback size of 1024 by 768 the caption lands at 768, 704.
  if (m_pCaptionPicture) m_pCaptionPicture->Draw2DAt(width - 256, height - 64, 1.0f, 1.0f, 1.0f, 1.0f);
}

// -- Rows -------------------------------------------------------------------

namespace {

// "TPSGC.Load", scene: only while the game is current.
void LoadRow(const CommandStatement& s) {
  const char* scene = s.ReportedText(1);
  CTPSGameController* game = g_pTPSGameController;
  if (!game || GetCurrentGameController() != game) return;
  // Goes through OnNotify, as Reset does, so the base class sees the message before the scene
  // loads.
  NotifyMessage message;
  message.m_Kind = CTPSGameController::kMessageLoad;
  message.m_Name = scene;
  game->OnNotify(&message);
}

}  // namespace

void RegisterTPSGameCommands(CCommandTable& table) { table.AddGroup(4, "TPSGC").Add("Load", LoadRow); }
