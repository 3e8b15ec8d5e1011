#pragma once
#include <cstdint>
#include <string>

#include "core/GameController.h"
#include "platform/d3dx/Math.h"

class CCommandTable;
class CLandMap;
struct LandMapCell;

// The walker's place in the dungeon: the facing bit (1 +z, 2 +x, 4 -z,
// 8 -x) and the cell. y is the land-map layer; the land-map row of cell z
// is -z.
struct DungeonPosition {
  int32_t m_Facing = 0;
  int32_t m_X = 0;
  int32_t m_Y = 0;
  int32_t m_Z = 0;

  void Set(int32_t x, int32_t y, int32_t z) {
    m_X = x;
    m_Y = y;
    m_Z = z;
  }
};

// The dungeon walk: a first-person walk from cell to cell through a land
// map that the land-map background draws, seen through the background
// camera. Up and down step one cell along or against the facing, left and
// right turn by a quarter; a stair carries the walker on to the next cell,
// and a walker over an open cell falls down layer by layer. Each step
// plays "step" or "stair". The renderer's light follows the camera.
class CDungeonGameController : public CGameController {
 public:
  // Facing bits.
  static constexpr int32_t kNorth = 1;  // +z
  static constexpr int32_t kEast = 2;   // +x
  static constexpr int32_t kSouth = 4;  // -z
  static constexpr int32_t kWest = 8;   // -x
  // Cell kinds of the land map that the walk tells apart.
  static constexpr int16_t kOpenKind = 0;
  static constexpr int16_t kStairKind = 2;
  // Frames of a step's camera curve and of a quarter turn.
  static constexpr int32_t kStepFrames = 72;
  static constexpr int32_t kTurnFrames = 60;
  // The most layers one step may fall; a deeper fall is stopped there and
  // logged ("Detected Infinite Fall").
  static constexpr int32_t kMaxFallLayers = 10;
  // The eye's height in a cell, in cells.
  static constexpr float kEyeHeight = 0.45f;

  // Dead, facing 0, at cell (0, 0, 0), no land map.
  CDungeonGameController();
  ~CDungeonGameController() override;

  // The base update, then the renderer's light takes the background
  // camera's target and position at once. Nothing while dead.
  void OnUpdate() override;
  // The direction axes of player slot 0: forward and back step while the
  // camera is still, left and right turn while it is not turning. Nothing
  // while dead.
  void OnInput(CInputController* input) override;

  // The land map becomes the land-map resource of that name; none when
  // there is no such resource.
  void LoadMap(const char* name);
  // The land map, looked up again by name each time, so that a level
  // change that frees the map leaves none rather than a stale one.
  CLandMap* GetMap() const;

  // One step by (dx, dy, dz): true when the walker moved. The target cell
  // must exist and be passable and, when it restricts entry, allow the
  // step's move bit; the walker then falls while the cell below is
  // passable, names the cell's sound ("step" or "stair", when `sound` is
  // given) and takes the cell's follow-up move for the bit, if any.
  bool TryStep(int32_t dx, int32_t dy, int32_t dz, const char** sound);
  // Flag 1: the background camera moves along a curve to the current
  // cell's eye, both tangents the facing vector x distance; flag 2: its
  // target becomes the facing vector. Over `frames` frames.
  void UpdateCamera(int32_t frames, float distance, int32_t flags);

  // The turns of the left and right input: right doubles the facing (16
  // wraps to 1), left halves it (0 wraps to 8).
  static int32_t TurnRight(int32_t facing);
  static int32_t TurnLeft(int32_t facing);
  // The forward vector of a facing bit; (0, 0, 0) for any other value.
  static d3dx::Vector3 FacingVector(int32_t facing);
  // The move bit of a step: 2 for dx > 0, 8 for dx < 0, else 1 for dz > 0,
  // 4 for dz < 0, else 0.
  static int32_t MoveBit(int32_t dx, int32_t dy, int32_t dz);
  // The eye of the current cell: (x, y + 0.45, z) x the background's cell
  // size.
  d3dx::Vector3 Eye() const;

  DungeonPosition m_Position;

 private:
  // One move without its follow-up; the cell reached, or null when the
  // move was refused (the walker is back where it was).
  LandMapCell* Move(CLandMap& map, int32_t dx, int32_t dy, int32_t dz);
  // A step along the facing vector times `sign` (+1 forward, -1 back),
  // with the camera curve and the step sound when it moved.
  void Walk(float sign);

  std::string m_MapName;  // empty: no land map
};

// The one instance, created and deleted by the engine object.
extern CDungeonGameController* g_pDungeonGameController;

// The "System.DGC" rows.
void RegisterDungeonGameCommands(CCommandTable& table);
