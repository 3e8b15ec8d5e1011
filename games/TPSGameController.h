#pragma once
#include <cstdint>

#include "core/GameController.h"
#include "core/Position.h"
#include "games/TPSMotionState.h"
#include "platform/d3dx/Math.h"
#include "render/SimpleMesh.h"

class CHeightField;
class CPlayer;
class CTexture;
struct HeightFieldCell;

// The third-person walking game: player unit 0 runs over a world mesh where
// the direction input points, seen from a camera that orbits behind it under
// the mouse. It jumps, falls and lands on the mesh (a ray straight down), is
// kept out of the blocked cells of the height field of the same name by four
// probes around it, and changes level when it steps into a portal cell.
class CTPSGameController : public CGameController {
 public:
  static constexpr int kProbeCount = 4;
  // The most collision passes of one frame: two probes pushing against
  // each other must not hold the frame.
  static constexpr int kMaxCellPasses = 8;
  // A fall this far below the last ground is taken as a fall without end.
  static constexpr float kFallLimit = 100.0f;
  // World units per frame along the input direction.
  static constexpr float kWalkStep = 0.075f;
  static constexpr float kJumpSpeed = 0.2f;
  static constexpr float kGravity = 0.01f;
  // The ground ray starts this far above the unit.
  static constexpr float kRayLift = 0.5f;
  // The unit stands this far above the ground it hits.
  static constexpr float kGroundClearance = 0.009f;
  // Ground this far below or more is a drop the unit falls down.
  static constexpr float kStepDown = 0.1f;
  // A push out of a blocked cell ends this far beyond its centre line.
  static constexpr float kPushOut = 0.501f;
  // Open neighbours farther than this are not pushed into.
  static constexpr float kNeighbourReach = 10.0f;
  static constexpr float kPitchMin = 0.05f;
  static constexpr float kPitchMax = 0.4f;
  static constexpr float kMouseFactor = 0.00035f;
  static constexpr float kCameraDistance = 2.0f;
  static constexpr float kLookHeight = 1.0f;

  // Message codes of the notification operation.
  static constexpr int32_t kMessageLoad = 3;
  static constexpr int32_t kMessageLevelUnload = 4;
  static constexpr int32_t kMessageSetup = 12;

  // Dead until it is set up.
  CTPSGameController();
  ~CTPSGameController() override;

  // 12: set-up; 3: load the scene of the message's name; 4: the level's
  // resources go, so the scene's are forgotten.
  NotifyMessage* OnNotify(NotifyMessage* message) override;
  void OnUpdate() override;
  // The base reset, then the set-up message to itself.
  void Reset() override;
  // The help picture top left and the caption picture bottom right.
  void Draw2D() override;
  void DrawDepthEdge() override;
  void OnInput(CInputController* input) override;
  void DrawWorld() override;
  // The main camera behind the unit, turned by the camera holder's
  // rotation, looking at a point above the unit.
  virtual void UpdateCamera();

  // The steps of the set-up and the load.
  void Setup();
  void Load(const char* scene);
  void StorePreviousPositions();

  // One frame's steps on the followed unit (OnUpdate runs them in order).
  void UpdateGround();
  void UpdateCells();
  void UpdateCellUnderUnit();
  void UpdateDoor();

  // The cell of a point: its coordinates rounded half away from zero.
  static CPosition3D CellOf(const d3dx::Vector3& point);
  static d3dx::Vector3 ProbeOffset(int probe);
  // The height field's cell there, or null (also without a height field).
  HeightFieldCell* CellAt(int32_t x, int32_t y, int32_t z) const;
  bool IsBlocked(int32_t x, int32_t y, int32_t z) const;
  // Where the probe at `point`, now in the blocked cell `cell`, is pushed
  // to; `unit` is the unit's position. False when no open cell is near
  // ("Landscape Error"): the point then is the probe's previous point.
  bool ResolveProbe(int probe, const CPosition3D& cell, const d3dx::Vector3& point, const d3dx::Vector3& unit,
                    d3dx::Vector3* resolved);
  // The camera holder's pitch kept within kPitchMin .. kPitchMax.
  static float ClampPitch(float pitch);

  CPosition3D m_ProbeCells[kProbeCount];
  d3dx::Vector3 m_ProbePoints[kProbeCount];
  d3dx::Vector3 m_PreviousPosition;
  CPosition3D m_PreviousCell;
  CPlayer* m_pFollowedUnit = nullptr;  // player slot 0 once a scene is loaded
  CObject m_CameraHolder;              // its rotation is the camera's orbit (units of pi)
  d3dx::Vector3 m_Heading;             // the unit's heading (0, h, 0), units of pi
  CHeightField* m_pHeightField = nullptr;  // the resource manager's
  TPSMotionState m_Motion;
  CSimpleMesh m_WorldDrawable;
  CTexture* m_pHelpPicture = nullptr;
  CTexture* m_pCaptionPicture = nullptr;
  // The ground kind of the cell under the unit (1 dirt).
  int32_t m_GroundKind = 0;
  // Where the unit last stood on the world mesh, for a fall without end.
  d3dx::Vector3 m_LastGround;
  bool m_HasLastGround = false;
  // "Landscape Error" is reported once for a run of frames that have it.
  bool m_LandscapeErrorShown = false;

 private:
  void Warn(bool* shown, const char* message);
};

// The one instance, created and deleted by the engine object.
extern CTPSGameController* g_pTPSGameController;
