/*
 * Walks a viewer cell by cell through a land map and lets the background camera follow. Input
 * becomes a turn or a step; a step goes through TryStep and Move, which check the map, let the
 * walker fall and follow stairs, and only then is the camera sent to the new eye point. The
 * camera's own motion paces the walk, since input is ignored while it still moves. The script
 * commands at the end set the same position and facing directly, without the map checks.
 */
#include "games/DungeonGameController.h"

#include <string>

#include "core/CommandStatement.h"
#include "core/CommandTable.h"
#include "foundation/StdUtils.h"
#include "render/BG.h"
#include "render/BitmapControler.h"
#include "render/Camera.h"
#include "resources/LandMap.h"
#include "resources/ResourceController.h"
#include "resources/ResourceKinds.h"
#include "sound/PlaySound.h"
#include "ui/InputController.h"

CDungeonGameController* g_pDungeonGameController = nullptr;

namespace {

// The background's cell size; the background's own default without one.
float CellSize() { return g_pBG ? g_pBG->m_CellSize : 100.0f; }

}  // namespace

CDungeonGameController::CDungeonGameController() { Kill(); }
CDungeonGameController::~CDungeonGameController() = default;

// Facings are the single bits 1, 2, 4 and 8, so doubling turns right and halving turns left: 4
// becomes 8, then 16 wraps to 1. The same bits are tested against a cell's directionBits.
int32_t CDungeonGameController::TurnRight(int32_t facing) {
  facing *= 2;
  return facing == 16 ? 1 : facing;
}

int32_t CDungeonGameController::TurnLeft(int32_t facing) {
  facing /= 2;
  return facing == 0 ? 8 : facing;
}

d3dx::Vector3 CDungeonGameController::FacingVector(int32_t facing) {
  switch (facing) {
    case kNorth: return {0.0f, 0.0f, 1.0f};
    case kEast: return {1.0f, 0.0f, 0.0f};
    case kSouth: return {0.0f, 0.0f, -1.0f};
    case kWest: return {-1.0f, 0.0f, 0.0f};
    default: return {0.0f, 0.0f, 0.0f};
  }
}

// The height change is ignored and x wins over z: (1, 0, 1) counts as east, and a purely vertical
// move gives 0.
int32_t CDungeonGameController::MoveBit(int32_t dx, int32_t, int32_t dz) {
  if (dx > 0) return kEast;
  if (dx < 0) return kWest;
  if (dz > 0) return kNorth;
  if (dz < 0) return kSouth;
  return 0;
}

d3dx::Vector3 CDungeonGameController::Eye() const {
  const float s = CellSize();
  return {float(m_Position.m_X) * s, (float(m_Position.m_Y) + kEyeHeight) * s, float(m_Position.m_Z) * s};
}

void CDungeonGameController::LoadMap(const char* name) {
  // Cleared first, so a failed load leaves no map at all and every later step is refused.
  m_MapName.clear();
  if (name && g_pResourceController &&
      dynamic_cast<CLandMap*>(g_pResourceController->GetResource(RESOURCE_LAND_MAP, name))) {
    m_MapName = name;
    return;
  }
  GetStdUtils().Report("CDungeonGameController::LoadMap - Land Map Not Found", name ? name : "");
}

// The map is looked up by name at each call instead of keeping a pointer to it.
CLandMap* CDungeonGameController::GetMap() const {
  if (m_MapName.empty() || !g_pResourceController) return nullptr;
  return dynamic_cast<CLandMap*>(g_pResourceController->GetResource(RESOURCE_LAND_MAP, m_MapName.c_str()));
}

// Tries one move and returns the cell the walker ends on after falling, or null with the position
// put back.
LandMapCell* CDungeonGameController::Move(CLandMap& map, int32_t dx, int32_t dy, int32_t dz) {
  const int32_t bit = MoveBit(dx, dy, dz);
  const DungeonPosition before = m_Position;
  m_Position.Set(m_Position.m_X + dx, m_Position.m_Y + dy, m_Position.m_Z + dz);
  // The walker's z grows northwards while the map's rows run the other way, hence the minus sign
  // in each lookup.
  LandMapCell* cell = map.GetCell(m_Position.m_X, m_Position.m_Y, -m_Position.m_Z);
  // directionBits of 0 lets a move in from any side; otherwise the bit of the move must be among
  // them, so a purely vertical move, with bit 0, is refused there.
  if (!cell || !cell->passable || (cell->directionBits > 0 && (cell->directionBits & bit) == 0)) {
    m_Position = before;
    return nullptr;
  }
  // Down through every open layer below. A land map has four layers, so a
  // fall deeper than the bound can only come from a broken map: it stops
  // there, logged, and the walk goes on.
  for (int32_t fallen = 0;; ++fallen) {
    LandMapCell* below = map.GetCell(m_Position.m_X, m_Position.m_Y - 1, -m_Position.m_Z);
    if (!below || !below->passable) break;
    if (fallen == kMaxFallLayers) {
      const std::string where = std::to_string(m_Position.m_X) + ", " + std::to_string(m_Position.m_Y) + ", " +
                                std::to_string(m_Position.m_Z);
      GetStdUtils().Caution("Detected Infinite Fall", where.c_str());
      break;
    }
    --m_Position.m_Y;
    cell = below;
  }
  return cell;
}

// Returns true as soon as the first move succeeds, even if a stair's follow-up is then blocked;
// the walker stays where the last good move left him.
bool CDungeonGameController::TryStep(int32_t dx, int32_t dy, int32_t dz, const char** sound) {
  if (dx == 0 && dy == 0 && dz == 0) return false;
  CLandMap* map = GetMap();
  if (!map) return false;
  LandMapCell* cell = Move(*map, dx, dy, dz);
  if (!cell) return false;
  // Chosen from the cell where the first move ended, falls included, before any stair changes it.
  if (sound) *sound = cell->kind == kOpenKind ? "step" : cell->kind == kStairKind ? "stair" : nullptr;
  // A stair carries the walker on, without a sound of its own; the move
  // that follows may itself end on a stair. Walked as a loop: each
  // follow-up of a stair leaves its row, so the chain ends at the map's edge
  // at the latest.
  for (int32_t bit = MoveBit(dx, dy, dz);;) {
    // The follow-up depends on the direction of arrival, so one stair cell can lead up from one
    // side and down from the other.
    auto next = cell->moves.find(bit);
    if (next == cell->moves.end()) break;
    const LandMapStep step = next->second;
    if (step.dx == 0 && step.dlayer == 0 && step.dy == 0) break;
    // In a step record dlayer is the change of height and dy the change along z, so they go in as
    // Move's dy and dz.
    cell = Move(*map, step.dx, step.dlayer, step.dy);
    if (!cell) break;
    bit = MoveBit(step.dx, step.dlayer, step.dy);
  }
  return true;
}

// Bit 1 of flags moves the camera to the eye point, bit 2 turns its target to the facing; distance
// is the length of the curve's tangents.
void CDungeonGameController::UpdateCamera(int32_t frames, float distance, int32_t flags) {
  CCamera* camera = g_pBackgroundCamera;
  if (!camera) return;
  const d3dx::Vector3 facing = FacingVector(m_Position.m_Facing);
  if (flags & 1) {
    const d3dx::Vector3 tangent = d3dx::Vec3Normalize(facing) * distance;
    camera->MoveAlongCurve(Eye(), tangent, tangent, frames);
  }
  if (flags & 2) camera->SetTarget(facing, frames);
}

void CDungeonGameController::Walk(float sign) {
  const d3dx::Vector3 forward = FacingVector(m_Position.m_Facing) * sign;
  const char* sound = nullptr;
  // The components are exactly -1, 0 or 1, so the casts lose nothing. A facing outside the four
  // gives a zero vector, which TryStep refuses.
  if (!TryStep(int32_t(forward.x), int32_t(forward.y), int32_t(forward.z), &sound)) return;
  if (CCamera* camera = g_pBackgroundCamera) {
    const d3dx::Vector3 tangent = d3dx::Vec3Normalize(FacingVector(m_Position.m_Facing)) * sign;
    // Eye() is read after the step, so one curve covers the step with its falls and stairs.
    camera->MoveAlongCurve(Eye(), tangent, tangent, kStepFrames);
  }
  if (sound) PlaySoundByName(sound);
}

void CDungeonGameController::OnInput(CInputController* input) {
  if (IsDead() || !input) return;
  const CInputState& state = input->GetState(0);
  CCamera* camera = g_pBackgroundCamera;
  // Steps wait for the camera's movement and turns for its target, separately. Without a camera
  // neither waits, and held input acts at each call.
  const bool busy = camera && camera->IsMoving();
  const bool turning = camera && camera->IsTargetMoving();
  if (state.m_Y >= 1 && !busy)
    Walk(1.0f);
  else if (state.m_Y <= -1 && !busy)
    Walk(-1.0f);
  // Comes after the walk, so pressing both at once steps along the old facing and then turns.
  if (state.m_X >= 1 && !turning) {
    m_Position.m_Facing = TurnRight(m_Position.m_Facing);
    if (camera) camera->SetTarget(FacingVector(m_Position.m_Facing), kTurnFrames);
  } else if (state.m_X <= -1 && !turning) {
    m_Position.m_Facing = TurnLeft(m_Position.m_Facing);
    UpdateCamera(kTurnFrames, 0.0f, 2);
  }
}

void CDungeonGameController::OnUpdate() {
  if (IsDead()) return;
  CGameController::OnUpdate();
  CCamera* camera = g_pBackgroundCamera;
  if (!camera || !g_pBitmapControler) return;
  CLight& light = g_pBitmapControler->m_Light;
  // The light takes the camera's place and target at each update, so it shines where the walker
  // looks.
  light.SetTarget(camera->m_Target, 0);
  light.MoveTo(camera->m_Position, 0);
}

// ---------------------------------------------------------------------------
// "System.DGC" rows: showing and hiding select the walk or no game; the
// others place the walker and turn the view, current or not.

namespace {

void Show(const CommandStatement&) { ExecuteGameSetup("Dungeon"); }
void Hide(const CommandStatement&) { ExecuteGameSetup("NULL"); }

void Load(const CommandStatement& s) {
  if (g_pDungeonGameController) g_pDungeonGameController->LoadMap(s.Text(1));
  // The background is given the name even when the walker could not load it.
  if (g_pBG) g_pBG->SetMap(s.Text(1));
}

void SetPosition(const CommandStatement& s) {
  CDungeonGameController* dungeon = g_pDungeonGameController;
  if (!dungeon) return;
  dungeon->m_Position.Set(s.Int(1), s.Int(2), s.Int(3));
  dungeon->UpdateCamera(0, 0.0f, 1);
}

void SetDirection(const CommandStatement& s) {
  CDungeonGameController* dungeon = g_pDungeonGameController;
  if (!dungeon) return;
  // Stored unchecked: it must be one of the four facing bits, or the view direction becomes zero.
  dungeon->m_Position.m_Facing = s.Int(1);
  dungeon->UpdateCamera(0, 0.0f, 2);
}

}  // namespace

void RegisterDungeonGameCommands(CCommandTable& table) {
  table.Group("System")
      .Add("DGC.Show", Show)
      .Add("DGC.Hide", Hide)
      .Add("DGC.Load", Load)
      .Add("DGC.SetPosition", SetPosition)
      .Add("DGC.SetDirection", SetDirection);
}
