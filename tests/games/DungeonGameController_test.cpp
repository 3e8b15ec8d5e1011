// The dungeon walk: facing bits and turns, steps over small land maps
// (open cells, walls, the map's edge, stairs both ways, holes), the bound on
// a fall, the camera curve and the turns driven by the direction axes, the
// light that follows the camera, and the "System.DGC" rows.
#include "games/DungeonGameController.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "core/Engine.h"
#include "render/BG.h"
#include "render/Camera.h"
#include "resources/LandMap.h"
#include "resources/ResourceController.h"
#include "resources/ResourceKinds.h"
#include "tests/core/AssemblerorTestSupport.h"
#include "tests/support/RecordRenderer.h"
#include "ui/InputController.h"

namespace {

using assembleror_test::InterpreterTest;
using Rows = std::vector<std::string>;
// Layers by number, each a list of rows from row 0: '#' solid, '.' open,
// 'S' stair. Layers not given exist but hold no passable cell.
using Layers = std::map<int32_t, Rows>;

struct Cell {
  int32_t x, y, z;
  bool operator==(const Cell& o) const { return x == o.x && y == o.y && z == o.z; }
};

// GoogleTest uses this operator to print a cell as its three numbers when a comparison fails;
// without it the message would show raw bytes.
std::ostream& operator<<(std::ostream& out, const Cell& c) { return out << c.x << ", " << c.y << ", " << c.z; }

Cell At(const CDungeonGameController& d) { return {d.m_Position.m_X, d.m_Position.m_Y, d.m_Position.m_Z}; }

// A land map of the rows' size with layers first..last.
std::unique_ptr<CLandMap> MakeMap(const Layers& layers, int32_t first = -3, int32_t last = 0) {
  auto map = std::make_unique<CLandMap>();
  // std::map keeps its keys sorted, so this is the lowest layer given. Its row count and the
  // length of its first row set the size of the whole map, so a case must give at least one layer
  // and draw all its layers at the same size.
  const Rows& some = layers.begin()->second;
  // Every layer from first to last is created, including those the case doesn't draw. A fall can
  // therefore meet a layer that exists but is closed, which is a different situation from running
  // out of layers.
  map->CreateLayers(int32_t(some[0].size()), int32_t(some.size()), first, last);
  for (const auto& [layer, rows] : layers) {
    for (size_t r = 0; r < rows.size(); ++r) {
      for (size_t c = 0; c < rows[r].size(); ++c) {
        const char ch = rows[r][c];
        // The cell is addressed by column, layer and row, with the row counted upwards from 0.
        // Walker positions use the negated row as z, so z -2 is row 2 of the drawing. Any
        // character other than '.' and 'S' becomes solid.
        map->GetCell(int32_t(c), layer, int32_t(r))->SetKind(ch == '.' ? 0 : ch == 'S' ? 2 : 1);
      }
    }
  }
  return map;
}

class DungeonTest : public InterpreterTest {
 protected:
  void SetUp() override {
    InterpreterTest::SetUp();
    // Writing this file creates the primary resource folder. It has to exist before the resource
    // controller below is constructed, because the controller scans the folder at that moment.
    dir.Write("resource/kelvo/readme.txt", "");
    // The braces fill the struct by position, so this list must keep the order of the members
    // declared at the end of the class.
    saved_ = {g_pResourceController, g_pBackgroundCamera, g_pBG, g_pDungeonGameController, g_pInputController};
    resources_ = std::make_unique<CResourceController>();
    g_pResourceController = resources_.get();
    g_pBackgroundCamera = &camera;
    bg = std::make_unique<CBG>();
    // EyeOf multiplies by the same 10, so a change here has to be made there too or every expected
    // eye position is off.
    bg->m_CellSize = 10.0f;
    g_pBG = bg.get();
    g_pDungeonGameController = &dungeon;
    g_pInputController = &input;
  }
  void TearDown() override {
    resources_->UnloadLevelResources();
    // The global is put back before the test's controller is destroyed, so it never points at a
    // deleted object.
    g_pResourceController = saved_.resources;
    resources_.reset();
    g_pBackgroundCamera = saved_.camera;
    g_pBG = saved_.bg;
    g_pDungeonGameController = saved_.dungeon;
    g_pInputController = saved_.input;
    InterpreterTest::TearDown();
  }
  // Registers the map as the level resource of that name and loads it.
  void UseMap(const Layers& layers, const char* name = "maze", int32_t first = -3) {
    // release() hands the raw pointer to the resource controller, so the test must not delete the
    // map itself. An ASSERT in a helper returns from the helper only; the calling test still runs
    // on after a failure.
    ASSERT_TRUE(resources_->AddResource(RESOURCE_LAND_MAP, RESOURCE_LEVEL, name, MakeMap(layers, first).release()));
    dungeon.LoadMap(name);
    ASSERT_NE(dungeon.GetMap(), nullptr);
  }
  void Place(Cell c, int32_t facing) {
    // Writes the position directly: nothing is checked against the map and the camera isn't moved,
    // so a case can start anywhere.
    dungeon.m_Position.Set(c.x, c.y, c.z);
    dungeon.m_Position.m_Facing = facing;
  }
  // One frame of input on player slot 0, then one frame of motion.
  void Frame(int32_t x, int32_t y) {
    // The axes are written straight into the input state, so no device is needed. They stay set
    // until the next call, which is how a held direction is played.
    input.m_State[0].m_X = x;
    input.m_State[0].m_Y = y;
    dungeon.OnInput(&input);
    camera.Update();
  }
  void Settle() {
    // The limit of 200 frames leaves ample room for the 60-frame turn, yet ends the loop if the
    // camera never comes to rest.
    for (int i = 0; i < 200 && (camera.IsMoving() || camera.IsTargetMoving()); ++i) camera.Update();
  }
  // The eye sits 0.45 of a cell above the cell's own height. For cell 0, -1, -2 that gives 0, (-1
  // + 0.45) * 10 = -5.5, and -20.
  d3dx::Vector3 EyeOf(Cell c) const { return {c.x * 10.0f, (c.y + 0.45f) * 10.0f, c.z * 10.0f}; }

  CEngine engine;
  std::unique_ptr<CResourceController> resources_;
  CCamera camera;
  std::unique_ptr<CBG> bg;
  CDungeonGameController dungeon;
  CInputController input;

 private:
  struct {
    CResourceController* resources;
    CCamera* camera;
    CBG* bg;
    CDungeonGameController* dungeon;
    CInputController* input;
  } saved_{};
};

void ExpectNear(const d3dx::Vector3& a, const d3dx::Vector3& b, const char* what) {
  EXPECT_NEAR(a.x, b.x, 1e-4f) << what;
  EXPECT_NEAR(a.y, b.y, 1e-4f) << what;
  EXPECT_NEAR(a.z, b.z, 1e-4f) << what;
}

TEST(DungeonFacing, VectorsTurnsAndMoveBits) {
  struct Case {
    int32_t facing;
    d3dx::Vector3 forward;
    int32_t right, left;
  };
  // Facings are single bits in clockwise order: 1 is +z, 2 is +x, 4 is -z and 8 is -x. A right
  // turn doubles the bit and wraps 8 to 1; a left turn halves it and wraps 1 to 8.
  const Case cases[] = {
      {1, {0, 0, 1}, 2, 8},  {2, {1, 0, 0}, 4, 1},  {4, {0, 0, -1}, 8, 2}, {8, {-1, 0, 0}, 1, 4},
      {0, {0, 0, 0}, 0, 8},  // before any command: right keeps 0, left gives 8
      {3, {0, 0, 0}, 6, 1},  // not a facing bit: no vector
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.facing);
    ExpectNear(CDungeonGameController::FacingVector(c.facing), c.forward, "forward");
    EXPECT_EQ(CDungeonGameController::TurnRight(c.facing), c.right);
    EXPECT_EQ(CDungeonGameController::TurnLeft(c.facing), c.left);
  }
  struct Bit {
    int32_t dx, dy, dz, bit;
  };
  // The first two entries move on both x and z, and the x direction decides the bit. The height
  // never counts: a dy of 5 changes nothing, and a purely vertical move gives 0.
  for (const Bit& b : {Bit{1, 0, 1, 2}, Bit{-1, 0, -1, 8}, Bit{0, 5, 1, 1}, Bit{0, 0, -1, 4}, Bit{0, 1, 0, 0}})
    EXPECT_EQ(CDungeonGameController::MoveBit(b.dx, b.dy, b.dz), b.bit) << b.dx << " " << b.dy << " " << b.dz;
}

TEST_F(DungeonTest, StepsOverSmallMaps) {
  // This text is put into the sound pointer before each step. Finding it there afterwards shows
  // that a refused step didn't write to the pointer.
  const char* const kUntouched = "untouched";
  struct Case {
    const char* name;
    Layers layers;
    Cell start;
    int32_t dx, dy, dz;
    bool moved;
    Cell end;
    const char* sound;
  };
  // Trace of the climb along +z: from row 2 of layer -1 the step meets the stair in row 1, rises
  // to layer 0 and goes on to row 0, ending at 0, 0, 0. Trace of the hole: row 1 is open in layers
  // 0, -1 and -2 but solid in -3, so the walker lands in layer -2.
  const Case cases[] = {
      {"into an open cell", {{0, {".", "."}}}, {0, 0, -1}, 0, 0, 1, true, {0, 0, 0}, "step"},
      {"into a wall", {{0, {"#", "."}}}, {0, 0, -1}, 0, 0, 1, false, {0, 0, -1}, kUntouched},
      {"off the map's edge", {{0, {"."}}}, {0, 0, 0}, 0, 0, 1, false, {0, 0, 0}, kUntouched},
      {"up into a layer the map lacks", {{0, {"."}}}, {0, 0, 0}, 0, 1, 0, false, {0, 0, 0}, kUntouched},
      {"no step at all", {{0, {"."}}}, {0, 0, 0}, 0, 0, 0, false, {0, 0, 0}, kUntouched},
      {"sideways into a stair", {{0, {".S"}}}, {0, 0, 0}, 1, 0, 0, false, {0, 0, 0}, kUntouched},
      {"up a stair along +z: one layer up, one cell on",
       {{-1, {"#", "S", "."}}, {0, {".", ".", "#"}}}, {0, -1, -2}, 0, 0, 1, true, {0, 0, 0}, "stair"},
      {"up a stair whose top is blocked: stays on the stair",
       {{-1, {"#", "S", "."}}, {0, {"#", ".", "#"}}}, {0, -1, -2}, 0, 0, 1, true, {0, -1, -1}, "stair"},
      {"along -z through a stair, then down every open layer",
       {{0, {".", "S", "."}}, {-1, {"#", "#", "."}}, {-2, {"#", "#", "."}}}, {0, 0, 0}, 0, 0, -1, true,
       {0, -2, -2}, "stair"},
      {"down from above onto a stair, then on along -z",
       {{0, {".", ".", "#"}}, {-1, {"#", "S", "."}}}, {0, 0, 0}, 0, 0, -1, true, {0, -1, -2}, "stair"},
      {"over a hole: to the lowest open layer in one step",
       {{0, {".", "."}}, {-1, {"#", "."}}, {-2, {"#", "."}}, {-3, {"#", "#"}}}, {0, 0, 0}, 0, 0, -1, true,
       {0, -2, -1}, "step"},
  };
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // All the cases share one resource controller, so a name of its own keeps LoadMap from finding
    // an earlier case's map.
    const std::string name = "map" + std::to_string(n++);
    UseMap(c.layers, name.c_str());
    // The facing stays 1 even for steps along -z or x, since TryStep takes its direction from the
    // arguments.
    Place(c.start, 1);
    const char* sound = kUntouched;
    EXPECT_EQ(dungeon.TryStep(c.dx, c.dy, c.dz, &sound), c.moved);
    EXPECT_EQ(At(dungeon), c.end);
    EXPECT_STREQ(sound, c.sound);
  }
  EXPECT_FALSE(Logged("Detected Infinite Fall"));
}

TEST_F(DungeonTest, WithoutAMapNothingMoves) {
  dungeon.LoadMap("nowhere");
  EXPECT_EQ(dungeon.GetMap(), nullptr);
  EXPECT_TRUE(Logged("CDungeonGameController::LoadMap - Land Map Not Found"));
  Place({0, 0, 0}, 1);
  EXPECT_FALSE(dungeon.TryStep(0, 0, 1, nullptr));
  EXPECT_EQ(At(dungeon), (Cell{0, 0, 0}));
}

TEST_F(DungeonTest, AFallDeeperThanTenLayersStopsAndIsLogged) {
  // A shaft of open cells below row 1; the walker steps into it from row 0.
  struct Case {
    int32_t firstLayer;
    int32_t endLayer;
    bool logged;
  };
  // Both shafts end the walker in layer -10. In the first that is the lowest layer of the map, so
  // the fall ends normally; in the second, layer -11 is open as well, and only the bound stops the
  // fall, which is why that case must be logged.
  for (const Case& c : {Case{-10, -10, false}, Case{-30, -10, true}}) {
    SCOPED_TRACE(c.firstLayer);
    Layers layers;
    for (int32_t layer = c.firstLayer; layer <= 0; ++layer) layers[layer] = {".", "."};
    const std::string name = "shaft" + std::to_string(-c.firstLayer);
    UseMap(layers, name.c_str(), c.firstLayer);
    Place({0, 0, 0}, 4);
    Mark();
    const char* sound = nullptr;
    EXPECT_TRUE(dungeon.TryStep(0, 0, -1, &sound));
    EXPECT_EQ(At(dungeon), (Cell{0, c.endLayer, -1}));
    EXPECT_STREQ(sound, "step");
    EXPECT_EQ(Logged("Detected Infinite Fall"), c.logged);
  }
}

TEST_F(DungeonTest, TheAxesStepAlongTheCurveAndTurnTheView) {
  UseMap({{0, {".", ".", ".", "."}}, {-1, {"#", "#", ".", "#"}}, {-2, {"#", "#", "#", "#"}}});
  // A dead controller takes no input, as the end of this test shows, so it has to be revived
  // before the first frame.
  dungeon.Revive();
  Place({0, 0, -1}, 4);  // row 1, facing -z
  // Forward: one step, the camera on its curve to the new eye.
  Frame(0, 1000);
  EXPECT_EQ(At(dungeon), (Cell{0, -1, -2})) << "row 2 is a hole down to layer -1";
  // The walker's cell changes at once within the step; only the camera needs further frames to
  // catch up.
  EXPECT_TRUE(camera.IsMoving());
  ExpectNear(camera.m_MoveTween.m_Goal, EyeOf({0, -1, -2}), "the curve ends at the eye after the fall");
  ExpectNear(camera.m_MoveTween.m_Tangent1, {0, 0, -1}, "tangents along the facing");
  // Held forward while the camera moves: no second step is queued.
  for (int i = 0; i < 10; ++i) Frame(0, 1000);
  EXPECT_EQ(At(dungeon), (Cell{0, -1, -2}));
  // Input is ignored while the camera moves, so the curve has to finish before the next direction
  // can be tested.
  Settle();
  // Back: against the facing, tangents reversed; the cell behind is solid
  // at layer -1, so the walker stays.
  Frame(0, -1000);
  EXPECT_EQ(At(dungeon), (Cell{0, -1, -2}));
  EXPECT_FALSE(camera.IsMoving());

  // Right: the facing doubles and the target turns to it over 60 frames;
  // while it turns, a second right does nothing.
  Frame(1000, 0);
  EXPECT_EQ(dungeon.m_Position.m_Facing, 8);
  EXPECT_TRUE(camera.IsTargetMoving());
  ExpectNear(camera.m_TargetTween.m_Goal, {-1, 0, 0}, "the target turns to -x");
  Frame(1000, 0);
  EXPECT_EQ(dungeon.m_Position.m_Facing, 8);
  Settle();
  Frame(-1000, 0);
  EXPECT_EQ(dungeon.m_Position.m_Facing, 4);
  Settle();
  ExpectNear(camera.m_Target, {0, 0, -1}, "left turns back to -z");

  // Dead: no input is taken.
  dungeon.Kill();
  Frame(1000, 1000);
  EXPECT_EQ(dungeon.m_Position.m_Facing, 4);
  EXPECT_FALSE(camera.IsMoving());
}

TEST_F(DungeonTest, BackStepsUseReversedTangents) {
  UseMap({{0, {".", ".", "."}}});
  dungeon.Revive();
  // The walker faces +z and backs from row 1 to row 2. Both tangents must then point along the
  // travel, -z, and not along the facing.
  Place({0, 0, -1}, 1);
  Frame(0, -1000);
  EXPECT_EQ(At(dungeon), (Cell{0, 0, -2}));
  ExpectNear(camera.m_MoveTween.m_Tangent1, {0, 0, -1}, "tangent 1");
  ExpectNear(camera.m_MoveTween.m_Tangent2, {0, 0, -1}, "tangent 2");
}

TEST(DungeonLight, TheLightFollowsTheBackgroundCamera) {
  kelvo_test::RecordRenderer r;
  // This test doesn't use the fixture, so it saves and restores the globals itself. The checks in
  // between are all of the EXPECT kind, since an ASSERT would return early and leave the globals
  // pointing at dead locals.
  CBitmapControler* savedRenderer = g_pBitmapControler;
  CCamera* savedCamera = g_pBackgroundCamera;
  CCamera camera;
  g_pBitmapControler = r.renderer.get();
  g_pBackgroundCamera = &camera;
  camera.MoveTo(10.0f, 4.5f, -20.0f, 0);
  camera.SetTarget(1.0f, 0.0f, 0.0f, 0);
  CDungeonGameController dungeon;
  dungeon.Update();
  ExpectNear(r.renderer->m_Light.m_Position, {0, 0, 0}, "nothing while dead");
  dungeon.Revive();
  dungeon.Update();
  ExpectNear(r.renderer->m_Light.m_Position, {10.0f, 4.5f, -20.0f}, "position");
  ExpectNear(r.renderer->m_Light.m_Target, {1, 0, 0}, "target");
  // The light has to be placed at the camera directly; an eased move would make it trail behind.
  EXPECT_FALSE(r.renderer->m_Light.IsMoving());
  g_pBitmapControler = savedRenderer;
  g_pBackgroundCamera = savedCamera;
}

TEST_F(DungeonTest, SystemDGCRows) {
  UseMap({{0, {".", "."}}}, "crypt");
  dungeon.LoadMap("");
  Run("System.DGC.Load,crypt");
  EXPECT_NE(dungeon.GetMap(), nullptr);
  EXPECT_EQ(bg->GetMap(), dungeon.GetMap()) << "the background shows the same land map";
  Run("System.DGC.SetPosition,3,-1,-4");
  // The crypt map has one column and two rows, so this cell lies outside it: the row sets the
  // position without checking the map.
  EXPECT_EQ(At(dungeon), (Cell{3, -1, -4}));
  camera.Update();
  ExpectNear(camera.m_Position, EyeOf({3, -1, -4}), "the eye jumps to the cell");
  Run("System.DGC.SetDirection,2");
  EXPECT_EQ(dungeon.m_Position.m_Facing, 2);
  EXPECT_FALSE(camera.IsTargetMoving());
  ExpectNear(camera.m_Target, {1, 0, 0}, "the view turns at once");
  Run("System.DGC.Load,nothing");
  EXPECT_EQ(dungeon.GetMap(), nullptr);
  // A failed load clears the background's map too, so the two never show different dungeons.
  EXPECT_EQ(bg->GetMap(), nullptr);

  Run("System.DGC.Show");
  // No map is loaded at this point, and Show must select and revive the controller all the same.
  EXPECT_EQ(GetCurrentGameController(), &dungeon);
  EXPECT_FALSE(dungeon.IsDead());
  Run("System.DGC.Hide");
  EXPECT_EQ(GetCurrentGameController(), nullptr);
  EXPECT_FALSE(Logged("Invalid Command"));
}

TEST_F(DungeonTest, AMapFreedByALevelChangeIsNotUsed) {
  UseMap({{0, {".", "."}}}, "crypt");
  resources_->UnloadLevelResources();
  // The controller isn't told about the unload, so GetMap itself has to notice that the map is
  // gone and not return the old pointer.
  EXPECT_EQ(dungeon.GetMap(), nullptr);
  Place({0, 0, 0}, 4);
  // Row 1 was open in the freed map, so the refusal can only come from the missing map.
  EXPECT_FALSE(dungeon.TryStep(0, 0, -1, nullptr));
}

}  // namespace
