// The third-person game's frame on a small height field and a flat floor:
// the probes and their push-out, the ground ray's snap, fall and landings,
// the pitch clamp, the door's trigger and the bounds on its mended paths.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "games/Player.h"
#include "games/TPSGameController.h"
#include "platform/d3dx/Mesh.h"
#include "resources/HeightField.h"
#include "resources/Mesh.h"
#include "tests/support/LogCapture.h"
#include "ui/InputController.h"

namespace {

using d3dx::Vector3;
using Game = CTPSGameController;
using Motion = TPSMotionState;

// A square floor at world height 0 under the whole field (0..10 on x and
// z), as the game draws its world: 0.5 down.
CMesh* FloorMesh() {
  d3dx::Mesh* mesh = nullptr;
  EXPECT_EQ(d3dx::Mesh::CreateFVF(2, 4, d3dx::kMesh32Bit, 0x002, nullptr, &mesh), gfx::kOk);
  uint8_t* v = nullptr;
  mesh->LockVertexBuffer(0, &v);
  const float p[4][3] = {{-1, 0.5f, -1}, {-1, 0.5f, 11}, {11, 0.5f, 11}, {11, 0.5f, -1}};
  std::memcpy(v, p, sizeof p);
  mesh->UnlockVertexBuffer();
  uint32_t* i = nullptr;
  mesh->LockIndexBuffer(0, &i);
  const uint32_t faces[6] = {0, 1, 2, 0, 2, 3};
  std::memcpy(i, faces, sizeof faces);
  mesh->UnlockIndexBuffer();
  auto* resource = new CMesh();
  resource->m_Kind = 0;
  resource->m_pMesh = mesh;
  return resource;
}

class TPSGame : public ::testing::Test {
 protected:
  void SetUp() override {
    saved_ = g_pPlayers[0];
    g_pPlayers[0] = &unit_;
    // Cells 0..9 on x and z, layers 0..2, all open; indices are coordinates.
    field_.CreateCells(0, 9, 0, 2, 0, 9);
    game_.Revive();
    game_.m_pFollowedUnit = &unit_;
    game_.m_Motion.SetUnit(&unit_);
    game_.m_pHeightField = &field_;
    Place({5, 0.009f, 5});
  }
  void TearDown() override {
    game_.m_WorldDrawable.m_pMesh = nullptr;
    delete floor_;
    g_pPlayers[0] = saved_;
  }

  void Block(int x, int y, int z) { field_.GetCell(x, y, z)->blocked = 1; }
  // The unit there, remembered as last frame's position.
  void Place(const Vector3& p) {
    unit_.MoveTo(p, 0);
    game_.StorePreviousPositions();
  }
  void WithFloor() {
    floor_ = FloorMesh();
    game_.m_WorldDrawable.m_pMesh = floor_;
    game_.m_WorldDrawable.MoveTo(0, -0.5f, 0, 0);
  }
  // One frame of the unit with no input: its own motion, then the game's.
  void Frame() {
    unit_.Update();
    game_.OnUpdate();
  }
  // The input of slot 0 for one call of the game's input handler.
  void Input(int32_t x, int32_t y, int32_t mouseDX = 0, int32_t mouseDY = 0, bool jump = false) {
    input_.m_PrevState[0] = input_.m_State[0];
    input_.m_State[0].m_X = x;
    input_.m_State[0].m_Y = y;
    input_.m_State[0].m_MouseDX = mouseDX;
    input_.m_State[0].m_MouseDY = mouseDY;
    input_.m_State[0].m_Buttons[1] = jump ? 1 : 0;
    game_.OnInput(&input_);
  }

  CPlayer* saved_ = nullptr;
  CPlayer unit_;
  CHeightField field_;
  CMesh* floor_ = nullptr;
  Game game_;
  CInputController input_;
};

TEST_F(TPSGame, APointBelongsToTheCellOfItsRoundedCoordinates) {
  const struct {
    Vector3 p;
    int x, y, z;
  } cases[] = {{{0.49f, 0.5f, -0.5f}, 0, 1, -1}, {{1.5f, -1.5f, 2.51f}, 2, -2, 3}, {{-0.49f, 0, 0}, 0, 0, 0}};
  for (const auto& c : cases) {
    const CPosition3D cell = Game::CellOf(c.p);
    EXPECT_EQ(cell.m_X, c.x);
    EXPECT_EQ(cell.m_Y, c.y);
    EXPECT_EQ(cell.m_Z, c.z);
  }
}

TEST_F(TPSGame, ProbesArePushedOutOfBlockedCellsAsTheyCameIn) {
  // Each case: where the unit stood, where it stands now, the cells
  // blocked at layer 0, where it ends.
  const struct {
    const char* what;
    Vector3 from, to;
    std::vector<std::pair<int, int>> blocked;
    Vector3 end;
  } cases[] = {
      {"+x into one blocked cell: back to its near edge", {5.1f, 0, 5}, {5.3f, 0, 5}, {{6, 5}}, {6 - 0.501f - 0.3f, 0, 5}},
      {"-z into a wall row", {5, 0, 4.9f}, {5, 0, 4.6f}, {{4, 4}, {5, 4}, {6, 4}}, {5, 0, 4 + 0.501f + 0.3f}},
      {"diagonal with the cell behind in x open: slides along z", {5.1f, 0, 5.1f}, {5.3f, 0, 5.3f}, {{6, 6}},
       {6 - 0.501f - 0.3f, 0, 5.3f}},
      {"diagonal into an inner corner: back on both axes", {5.1f, 0, 5.1f}, {5.3f, 0, 5.3f},
       {{5, 6}, {6, 5}, {6, 6}}, {6 - 0.501f - 0.3f, 0, 6 - 0.501f - 0.3f}},
      {"outside the grid nothing collides", {-3, 0, 5}, {-2.9f, 0, 5}, {{0, 5}}, {-2.9f, 0, 5}},
  };
  for (const auto& c : cases) {
    field_.CreateCells(0, 9, 0, 2, 0, 9);
    for (auto [x, z] : c.blocked) Block(x, 0, z);
    Place(c.from);
    unit_.MoveTo(c.to, 0);
    game_.UpdateCells();
    EXPECT_NEAR(unit_.m_Position.x, c.end.x, 1e-5f) << c.what;
    EXPECT_NEAR(unit_.m_Position.z, c.end.z, 1e-5f) << c.what;
    for (int i = 0; i < Game::kProbeCount; ++i) {
      const CPosition3D cell = Game::CellOf(unit_.m_Position + Game::ProbeOffset(i));
      EXPECT_FALSE(game_.IsBlocked(cell.m_X, cell.m_Y, cell.m_Z)) << c.what << ", probe " << i;
    }
  }
}

TEST_F(TPSGame, AProbeInsideABlockedCellGoesToTheNearestOpenNeighbour) {
  // Standing still inside cell (5, 0, 5) with x - 1 and z + 1 open: the
  // unit at z = 5.2 is nearer to (5, 0, 6), so it goes out along +z.
  for (auto [x, z] : {std::pair{5, 5}, {6, 5}, {5, 4}}) Block(x, 0, z);
  Place({5.0f, 0, 5.2f});
  const Vector3 q = unit_.m_Position + Game::ProbeOffset(2);  // (4.7, 0, 4.9): cell (5, 0, 5)
  Vector3 resolved;
  ASSERT_TRUE(game_.ResolveProbe(2, Game::CellOf(q), q, unit_.m_Position, &resolved));
  EXPECT_FLOAT_EQ(resolved.z, 5 + 0.501f);
  EXPECT_FLOAT_EQ(resolved.x, q.x);
}

TEST_F(TPSGame, ADiagonalProbeWithBothCellsBehindBlockedReturnsToItsPreviousPoint) {
  for (auto [x, z] : {std::pair{6, 6}, {5, 6}, {6, 5}}) Block(x, 0, z);
  game_.m_ProbeCells[1].Set(5, 0, 5);
  game_.m_ProbePoints[1] = Vector3(5.4f, 0, 5.4f);
  const Vector3 p(5.6f, 0, 5.6f);
  Vector3 resolved;
  ASSERT_TRUE(game_.ResolveProbe(1, Game::CellOf(p), p, Vector3(5.3f, 0, 5.3f), &resolved));
  EXPECT_FLOAT_EQ(resolved.x, 5.4f);
  EXPECT_FLOAT_EQ(resolved.z, 5.4f);
  // With the cell behind in z open instead, it slides along x.
  field_.GetCell(6, 0, 5)->blocked = 0;
  ASSERT_TRUE(game_.ResolveProbe(1, Game::CellOf(p), p, Vector3(5.3f, 0, 5.3f), &resolved));
  EXPECT_FLOAT_EQ(resolved.x, 5.6f);
  EXPECT_FLOAT_EQ(resolved.z, 6 - 0.501f);
}

TEST_F(TPSGame, ALandscapeErrorIsReportedAndTheGameGoesOn) {
  // A cell walled in on all five sides: nowhere to push the probe to.
  for (auto [x, y, z] : {std::tuple{5, 1, 5}, {4, 1, 5}, {6, 1, 5}, {5, 1, 4}, {5, 1, 6}, {5, 0, 5}}) Block(x, y, z);
  Place({5.0f, 1.0f, 5.0f});
  kelvo_test::LogCapture log;
  game_.UpdateCells();
  game_.UpdateCells();
  EXPECT_TRUE(log.HasReport("CTPSGameController::OnUpdate - Landscape Error"));
  const std::string text = log.Text();
  EXPECT_EQ(text.find("Landscape Error"), text.rfind("Landscape Error")) << "once for a run of frames";
  EXPECT_NEAR(unit_.m_Position.x, 5.0f, 1e-5f) << "the unit stays where it was";
  Frame();  // and the frame runs on
}

TEST_F(TPSGame, ProbesPushingAgainstEachOtherStopAfterTheLastPass) {
  // Probe 0 came from the west and probe 1 from the east into the same
  // blocked cell: each push puts the other back in.
  Block(5, 0, 5);
  Place({5.5f, 0, 5.0f});
  game_.m_ProbeCells[0].Set(3, 0, 5);
  game_.m_ProbeCells[1].Set(8, 0, 5);
  game_.m_ProbeCells[2].Set(3, 0, 5);
  game_.m_ProbeCells[3].Set(8, 0, 5);
  unit_.MoveTo(Vector3(5.1f, 0, 5.0f), 0);
  kelvo_test::LogCapture log;
  game_.UpdateCells();
  EXPECT_TRUE(log.HasReport("CTPSGameController::OnUpdate - Collision Passes Exhausted"));
  EXPECT_FLOAT_EQ(unit_.m_Position.x, 5.5f) << "back where it stood";
}

TEST_F(TPSGame, TheGroundSnapsAStepDownAndFallsAtADrop) {
  WithFloor();
  const struct {
    float height;
    int32_t state;
    float y;
  } cases[] = {
      {0.05f, Motion::kIdle, 0.009f},
      {0.099f, Motion::kIdle, 0.009f},
      {0.1f, Motion::kAirborne, 0.1f},
      {-0.2f, Motion::kIdle, 0.009f},  // a step up within the ray's start
  };
  for (const auto& c : cases) {
    game_.m_Motion.m_State = Motion::kIdle;
    Place({5, c.height, 5});
    game_.UpdateGround();
    EXPECT_EQ(game_.m_Motion.m_State, c.state) << c.height;
    EXPECT_NEAR(unit_.m_Position.y, c.y, 1e-5f) << c.height;
  }
}

TEST_F(TPSGame, LandingsAreSoftBelowAFallSpeedOfPointThreeAndHardFromIt) {
  WithFloor();
  const struct {
    float speed;
    int32_t state;
    int32_t recovery;
  } cases[] = {{0.29f, Motion::kIdle, 0}, {0.3f, Motion::kHardLanding, 15}, {0.5f, Motion::kHardLanding, 15}};
  for (const auto& c : cases) {
    game_.m_Motion.m_State = Motion::kAirborne;
    game_.m_Motion.m_RecoveryTimer = 0;
    Place({5, 0.2f, 5});
    unit_.SetVelocity(0, -c.speed, 0, 0);
    game_.UpdateGround();
    EXPECT_EQ(game_.m_Motion.m_State, c.state) << c.speed;
    EXPECT_EQ(game_.m_Motion.m_RecoveryTimer, c.recovery) << c.speed;
    EXPECT_NEAR(unit_.m_Position.y, 0.009f, 1e-5f) << c.speed;
  }
  // Rising through the floor's height does not land.
  game_.m_Motion.m_State = Motion::kAirborne;
  Place({5, 0.05f, 5});
  unit_.SetVelocity(0, 0.2f, 0, 0);
  game_.UpdateGround();
  EXPECT_EQ(game_.m_Motion.m_State, Motion::kAirborne);
}

TEST_F(TPSGame, AHardLandingHoldsTheUnitFifteenFrames) {
  WithFloor();
  game_.m_Motion.m_State = Motion::kAirborne;
  Place({5, 0.2f, 5});
  unit_.SetVelocity(0, -0.3f, 0, 0);
  game_.UpdateGround();
  ASSERT_EQ(game_.m_Motion.m_State, Motion::kHardLanding);
  const float z = unit_.m_Position.z;
  for (int i = 0; i < 14; ++i) {
    Input(0, 10000);
    Frame();
    EXPECT_EQ(game_.m_Motion.m_State, Motion::kHardLanding) << i;
  }
  EXPECT_FLOAT_EQ(unit_.m_Position.z, z) << "no walking while down";
  Frame();
  EXPECT_EQ(game_.m_Motion.m_State, Motion::kIdle);
  Input(0, 10000);
  EXPECT_NEAR(unit_.m_Position.z, z + Game::kWalkStep, 1e-5f);
  EXPECT_EQ(game_.m_Motion.m_State, Motion::kRunning);
}

TEST_F(TPSGame, AJumpRisesFallsUnderGravityAndLandsOnTheFloor) {
  WithFloor();
  Input(0, 0, 0, 0, true);
  ASSERT_EQ(game_.m_Motion.m_State, Motion::kAirborne);
  Vector3 v;
  unit_.GetVelocity(v);
  EXPECT_FLOAT_EQ(v.y, Game::kJumpSpeed);
  float top = 0.0f;
  int frames = 0;
  for (; frames < 200 && game_.m_Motion.m_State == Motion::kAirborne; ++frames) {
    Input(0, 0, 0, 0, true);  // held: no second jump
    Frame();
    top = std::fmax(top, unit_.m_Position.y);
  }
  EXPECT_EQ(game_.m_Motion.m_State, Motion::kIdle) << "a jump from the floor lands softly";
  EXPECT_GT(top, 1.5f);
  EXPECT_NEAR(unit_.m_Position.y, 0.009f, 1e-5f);
  EXPECT_GT(frames, 30);
}

TEST_F(TPSGame, RunningOffTheWorldsEdgeFallsAndEndsBackOnTheLastGround) {
  WithFloor();
  Place({10.5f, 0.009f, 5});
  game_.UpdateGround();  // stands on the floor, whose edge is at x = 11
  ASSERT_EQ(game_.m_Motion.m_State, Motion::kIdle);
  // Running along +x: over the floor it stays at the floor's height; past
  // the edge, with nothing below, it starts to fall there.
  int frames = 0;
  for (; frames < 40 && game_.m_Motion.m_State != Motion::kAirborne; ++frames) {
    Input(10000, 0);
    Frame();
    if (unit_.m_Position.x < 10.9f) EXPECT_NEAR(unit_.m_Position.y, 0.009f, 1e-5f) << frames;
  }
  ASSERT_EQ(game_.m_Motion.m_State, Motion::kAirborne) << "walked on air to x = " << unit_.m_Position.x;
  EXPECT_GT(unit_.m_Position.x, 11.0f - Game::kRayLift);
  const float edge = unit_.m_Position.x;
  // While it falls the input does not move it; far below, it is put back
  // on the last ground it stood on.
  kelvo_test::LogCapture log;
  float lowest = unit_.m_Position.y;
  for (frames = 0; frames < 2000 && !log.HasReport("CTPSGameController::OnUpdate - Detected Infinite Fall"); ++frames) {
    Input(10000, 0);
    Frame();
    lowest = std::fmin(lowest, unit_.m_Position.y);
    if (game_.m_Motion.m_State == Motion::kAirborne) EXPECT_FLOAT_EQ(unit_.m_Position.x, edge) << frames;
  }
  ASSERT_LT(frames, 2000);
  EXPECT_LT(lowest, -Game::kFallLimit / 2) << "it fell";
  EXPECT_EQ(game_.m_Motion.m_State, Motion::kIdle);
  EXPECT_NEAR(unit_.m_Position.y, 0.009f, 1e-5f);
  EXPECT_LT(unit_.m_Position.x, 11.0f);
}

TEST_F(TPSGame, ThePitchStaysWithinItsLimitsWhateverTheMouseDoes) {
  for (int32_t dy : {100000, -100000, 3, -3, 2000000000}) {
    for (int i = 0; i < 3; ++i) {
      Input(0, 0, 17, dy);
      const float pitch = game_.m_CameraHolder.m_Rotation.x;
      EXPECT_GE(pitch, Game::kPitchMin) << dy;
      EXPECT_LE(pitch, Game::kPitchMax) << dy;
    }
  }
  EXPECT_FLOAT_EQ(Game::ClampPitch(0.2f), 0.2f);
  EXPECT_FLOAT_EQ(Game::ClampPitch(std::nanf("")), Game::kPitchMin);
  // The yaw is free.
  game_.m_CameraHolder.m_Rotation.y = 0.0f;
  input_.m_MouseSensitivity = 1.0f;
  Input(0, 0, 1000, 0);
  EXPECT_NEAR(game_.m_CameraHolder.m_Rotation.y, 1000 * Game::kMouseFactor, 1e-6f);
}

TEST_F(TPSGame, RunningFollowsTheInputTurnedByTheOrbitAndFacesThatWay) {
  game_.m_CameraHolder.m_Rotation = Vector3(0.1f, 0.5f, 0.0f);  // a quarter turn
  Input(0, 10000);  // "up": away from the camera, now along +x
  EXPECT_NEAR(unit_.m_Position.x, 5 + Game::kWalkStep, 1e-5f);
  EXPECT_NEAR(unit_.m_Position.z, 5.0f, 1e-5f);
  EXPECT_EQ(game_.m_Motion.m_State, Motion::kRunning);
  EXPECT_NEAR(game_.m_Heading.y, 0.5f, 1e-5f);
  Input(0, 0);
  EXPECT_EQ(game_.m_Motion.m_State, Motion::kIdle);
  EXPECT_EQ(game_.m_Motion.m_IdleTimer, 180) << "three seconds to \"stand\"";
}

TEST_F(TPSGame, ThePortalCellTriggersTheDoorOnceUntilTheUnitLeavesIt) {
  // Without a level controller the door still ends the run.
  auto portal = std::string("this.SetSize,0,8,0,1,0,8\nPortal.Add,next,5,0,6,1,2,3\n");
  ASSERT_TRUE(field_.Build(portal.data(), portal.size()));
  ASSERT_NE(field_.FindPortal(5, 0, 6), nullptr);
  Place({5, 0.009f, 5.4f});
  const auto step = [&](float z) {
    game_.m_Motion.m_State = Motion::kRunning;
    unit_.MoveTo(Vector3(5, 0.009f, z), 0);
    game_.UpdateDoor();
    game_.StorePreviousPositions();
    return game_.m_Motion.m_State == Motion::kIdle;
  };
  EXPECT_TRUE(step(5.6f)) << "in";
  EXPECT_FALSE(step(5.8f)) << "still in";
  EXPECT_FALSE(step(5.4f)) << "out";
  EXPECT_TRUE(step(5.7f)) << "in again";
}

}  // namespace
