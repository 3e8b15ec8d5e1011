// The backgrounds: the scrolling loop, the land-map background with its
// draw-order list, the background controller's camera modes and their
// command rows, drawn on the recording device.
#include <gtest/gtest.h>

#include <algorithm>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "core/Engine.h"
#include "core/SceneAssembleror.h"
#include "games/Player.h"
#include "render/BG.h"
#include "render/BGLoop.h"
#include "render/Camera.h"
#include "resources/LandMap.h"
#include "tests/resources/MeshTestSupport.h"

namespace {

using kelvo_test::MeshFixture;

// A flat square far larger than any view, so that no cell is culled; with
// `materials` 2 its two triangles draw as two subsets.
std::string FloorMesh(int materials) {
  // The two faces share the square's diagonal. The face list ends in 0 or 1: with one material
  // both triangles point at material 0, with two the second triangle gets material 1 and becomes a
  // subset of its own.
  std::string x =
      "xof 0303txt 0032\n"
      "Mesh Floor {\n 4;\n -5000;0;-5000;,\n -5000;0;5000;,\n 5000;0;5000;,\n 5000;0;-5000;;\n"
      " 2;\n 3;0,1,2;,\n 3;0,2,3;;\n"
      " MeshMaterialList {\n  " +
      std::to_string(materials) + ";\n  2;\n  0,\n  " + (materials == 2 ? "1" : "0") + ";;\n";
  // One block is written per material, so the number of blocks agrees with the count declared at
  // the head of the material list.
  for (int i = 0; i < materials; ++i) x += "  Material {\n   1;1;1;1;;\n   0;\n   0;0;0;;\n   0;0;0;;\n  }\n";
  return x + " }\n}\n";
}

// Writes the value low byte first: 9 becomes the bytes 9, 0, 0, 0. The string must already reach
// to at + 3, since indexing does not make it longer. The unsigned cast makes the shift fill with
// zeros for negative values.
void Put32(std::string& b, size_t at, int32_t v) {
  for (int i = 0; i < 4; ++i) b[at + i] = char(uint32_t(v) >> (8 * i));
}

// A land-map layer file of one kind everywhere, mesh name 0 "floor".
std::string LayerFile(int32_t width, int32_t height, int16_t kind) {
  // The zero fill does part of the work: it ends the mesh name and supplies the high byte of each
  // cell. Widening both factors before the product keeps a large map from overflowing 32 bits. A 9
  // by 9 layer takes the header plus 162 bytes.
  std::string b(LandMapFile::kHeaderSize + 2 * size_t(width) * size_t(height), '\0');
  Put32(b, 16, width);
  Put32(b, 20, height);
  // Five bytes are replaced by five, so the string keeps its size and the cells stay where the
  // header size says they are.
  b.replace(28, 5, "floor");
  // Only the low byte of each two-byte cell is set, so this works for kinds 0 to 255.
  for (size_t i = LandMapFile::kHeaderSize; i < b.size(); i += 2) b[i] = char(kind);
  return b;
}

// Command rows and render code reach the loop, the background, the cameras and the player through
// global pointers. The fixture points these at its own objects for each test and puts the former
// values back afterwards, so a test must not leave its own objects in them for later tests.
class BackgroundTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(f.ok());
    GetStdUtils().SetEnabled(true);
    f.r.context.m_BackgroundDraw = true;
    saved_[0] = g_pMainCamera, saved_[1] = g_pBackgroundCamera;
    g_pMainCamera = &mainCamera;
    g_pBackgroundCamera = &bgCamera;
    savedLoop_ = g_pBGLoop, savedBG_ = g_pBG, savedPlayer_ = g_pPlayers[0];
    engine = std::make_unique<CEngine>();
    loop = std::make_unique<CBGLoop>();
    bg = std::make_unique<CBG>();
    g_pBGLoop = loop.get();
    g_pBG = bg.get();
    floor = f.LoadResource("floor", FloorMesh(1));
    // Two materials make this mesh cost two draw calls where the others cost one, so a test can
    // tell from the draw count alone which variant was used.
    low = f.LoadResource("floor_low", FloorMesh(2));
    other = f.LoadResource("other", FloorMesh(1));
  }
  void TearDown() override {
    // The globals are put back before the objects die, so they do not point at a destroyed loop or
    // background.
    g_pBGLoop = savedLoop_, g_pBG = savedBG_, g_pPlayers[0] = savedPlayer_;
    bg.reset();
    loop.reset();
    engine.reset();
    g_pMainCamera = saved_[0], g_pBackgroundCamera = saved_[1];
  }
  void Run(const std::string& line) { interpreter.ExecuteStatement(line.c_str(), nullptr, nullptr); }
  bool Logged(const std::string& text) const { return f.r.Log().find("Report: " + text) != std::string::npos; }
  size_t Draws() const { return f.r.device().CountCalls("DrawIndexedPrimitive"); }
  // The world translation in force at each draw since the log was cleared.
  std::vector<d3dx::Vector3> DrawPlaces() const {
    std::vector<d3dx::Vector3> places;
    d3dx::Vector3 world;
    // Replays the recorded calls in order, remembering the last world matrix and noting its
    // translation at each draw. A mesh with two subsets under one matrix therefore gives the same
    // place twice.
    for (const std::string& c : f.r.device().Calls()) {
      if (c.rfind("SetTransform(World", 0) == 0) {
        std::vector<float> v;
        size_t at = c.find(',');
        while (at != std::string::npos) {
          v.push_back(std::stof(c.substr(at + 1)));
          at = c.find(',', at + 1);
        }
        // The matrix is recorded row by row, so its translation is in elements 12 to 14. A call
        // without exactly 16 numbers leaves the previous place in force.
        if (v.size() == 16) world = d3dx::Vector3(v[12], v[13], v[14]);
      } else if (c.rfind("DrawIndexedPrimitive", 0) == 0) {
        places.push_back(world);
      }
    }
    return places;
  }
  // A four-layer map (-3..0) of that size, every cell showing "floor".
  CLandMap* Map(int32_t width, int32_t height) {
    auto* map = new CLandMap();
    for (int layer = -3; layer <= 0; ++layer) {
      const std::string file = LayerFile(width, height, 0);
      map->ReadLayer(layer, reinterpret_cast<const uint8_t*>(file.data()), file.size());
    }
    // The name given here is the one the "FakeBG.Load" row must use to find the map.
    f.controller->AddResource(RESOURCE_LAND_MAP, RESOURCE_LEVEL, "maze", map);
    return map;
  }

  MeshFixture f{true};  // the sample shaders: the passes need them
  CSceneAssembleror interpreter;
  CCamera mainCamera, bgCamera;
  std::unique_ptr<CEngine> engine;
  std::unique_ptr<CBGLoop> loop;
  std::unique_ptr<CBG> bg;
  CMesh* floor = nullptr;
  CMesh* low = nullptr;
  CMesh* other = nullptr;

 private:
  // Index 0 keeps the main camera, index 1 the background camera.
  CCamera* saved_[2] = {};
  CBGLoop* savedLoop_ = nullptr;
  CBG* savedBG_ = nullptr;
  CPlayer* savedPlayer_ = nullptr;
};

// The scroll of 250 a frame is more than two cells of 100, yet each update takes back only one
// cell, so the offset grows by 150 a frame and exactly one row enters at the front.
TEST_F(BackgroundTest, LoopShiftsAtMostOneRowAFrameFromTheQueueThenTheNextMesh) {
  Run("BGLoop.SetMesh,floor");
  ASSERT_EQ(loop->m_Rows, std::vector<CMesh*>(4, floor));
  Run("BGLoop.SetMesh,other");  // the next-row mesh; the visible rows stay
  EXPECT_EQ(loop->m_Rows, std::vector<CMesh*>(4, floor));
  Run("BGLoop.PushIntermediateMesh,floor_low");
  Run("BGLoop.PushIntermediateMesh,nothing");  // no such mesh: nothing queued
  Run("BGLoop.PushIntermediateMesh,floor");
  ASSERT_EQ(loop->m_Queue.size(), 2u);
  Run("BGLoop.SetScrollVector,0,0,250");
  // Frames one and two use up the queue in the order it was filled, low and then floor. From frame
  // three the queue is empty and the next-row mesh, other, comes in.
  const std::vector<std::vector<CMesh*>> expected = {
      {low, floor, floor, floor}, {floor, low, floor, floor}, {other, floor, low, floor}, {other, other, floor, low}};
  for (int frame = 0; frame < 4; ++frame) {
    loop->Update();
    EXPECT_FLOAT_EQ(loop->m_Offset.z, 150.0f * float(frame + 1)) << "one shift a frame";
    EXPECT_EQ(loop->m_Rows, expected[size_t(frame)]) << frame;
  }
  // An unknown name does more than change the next row: it also empties the rows already visible.
  Run("BGLoop.SetMesh,nothing");
  EXPECT_EQ(loop->m_pMesh, nullptr);
  EXPECT_EQ(loop->m_Rows, std::vector<CMesh*>(4, nullptr));
}

TEST_F(BackgroundTest, LoopWrapsInXAndStopsAtZeroRows) {
  loop->SetMesh(floor);
  loop->m_ScrollVelocity = d3dx::Vector3(150, 0, 0);
  loop->Update();
  EXPECT_FLOAT_EQ(loop->m_Offset.x, 50.0f);
  // From 50 the offset goes to -200 and comes back one cell to -100. The next update reaches -350
  // and ends at -250, not -50, so x too is corrected by one cell an update at most.
  loop->m_ScrollVelocity = d3dx::Vector3(-250, 0, 0);
  loop->Update();
  EXPECT_FLOAT_EQ(loop->m_Offset.x, -100.0f) << "wrapped only when beyond a cell";
  loop->Update();
  EXPECT_FLOAT_EQ(loop->m_Offset.x, -250.0f);

  // The arguments are first and last column, then first and last row. A last row before the first,
  // here 1 to 0, gives no rows.
  Run("BGLoop.SetLimit,-1,2,1,0");
  EXPECT_TRUE(loop->m_Rows.empty());
  f.device().ClearCalls();
  loop->RenderAfterWorld();
  EXPECT_EQ(Draws(), 0u);
  loop->m_ScrollVelocity = d3dx::Vector3(0, 0, 500);
  loop->Update();  // a shift with no rows takes nothing
  EXPECT_TRUE(loop->m_Rows.empty());

  // The column span of 4,000,000,000 does not fit in 32 signed bits. The row range 0 to 3 alone
  // would give four rows, so the empty list shows that the whole command was turned down.
  Run("BGLoop.SetLimit,-2000000000,2000000000,0,3");
  EXPECT_TRUE(loop->m_Rows.empty()) << "a huge range is refused";
  EXPECT_TRUE(Logged("CBGLoop::SetLimit - Range Too Large")) << f.r.Log();
}

TEST_F(BackgroundTest, LoopCellsUseTheLowVariantFarAwayInEveryPass) {
  floor->m_pLowDetail = low;
  loop->SetMesh(floor);
  loop->m_CellSize = d3dx::Vector3(200, 0, 200);
  bgCamera.MoveTo(0, 0, 0, 0);
  bgCamera.UpdateView();  // the current camera, at the origin
  // Cells at -200, 0, 200, 400 in x and z: 300 or more away for 9 of 16.
  int far = 0;
  for (int r = -1; r <= 2; ++r)
    for (int c = -1; c <= 2; ++c) far += std::hypot(200.0f * c, 200.0f * r) >= 300.0f ? 1 : 0;
  f.device().ClearCalls();
  loop->RenderAfterWorld();
  // Cells at 200 in both directions are about 283 away and count as near. Only the 7 cells with
  // 400 in x or z are far, so the count is 9 + 2 * 7 = 23.
  EXPECT_EQ(Draws(), size_t(16 - far + 2 * far)) << "the low variant draws two subsets";
  const std::vector<d3dx::Vector3> places = DrawPlaces();
  ASSERT_FALSE(places.empty());
  EXPECT_EQ(places[0], d3dx::Vector3(-200, 0, -200)) << "first row, first column";
  // (The soft-shadow pass's mode draws only while shadows are on.)
  f.device().ClearCalls();
  loop->RenderDepthEdge();
  EXPECT_EQ(Draws(), size_t(16 + far));
  // Glare only while the controller's glare flag is set.
  f.device().ClearCalls();
  loop->RenderGlare();
  EXPECT_EQ(Draws(), 0u);
  Run("Renderer.SetBGGlareMode,1");
  ASSERT_EQ(engine->m_BGController.m_GlareMode, 1);
  loop->RenderGlare();
  // The log was not cleared between the two glare calls, but the first drew nothing, so this count
  // belongs to the second alone.
  EXPECT_EQ(Draws(), size_t(16 + far));
  // The constant is set once for the pass, not once per cell.
  EXPECT_EQ(f.device().CountCalls("SetVertexShaderConstantF(40"), 1u);
  loop->Kill();
  f.device().ClearCalls();
  loop->RenderAfterWorld();
  EXPECT_EQ(Draws(), 0u) << "hidden";
}

TEST_F(BackgroundTest, LoopAndControllerRowsSetTheirFields) {
  struct Case {
    const char* line;
    int32_t CBGLoop::*field;
    int32_t value;
  } cases[] = {
      {"BGLoop.SetShader,Noop", &CBGLoop::m_ShaderKind, 14},    {"BGLoop.SetShader,Toon", &CBGLoop::m_ShaderKind, 7},
      {"BGLoop.SetZBufferMode,Disable", &CBGLoop::m_ZMode, 0}, {"BGLoop.SetZBufferMode,ReadOnly", &CBGLoop::m_ZMode, 2},
      {"BGLoop.SetZBufferMode,On", &CBGLoop::m_ZMode, 1},      {"BGLoop.SetCullMode,0", &CBGLoop::m_CullMode, 0},
      {"BGLoop.SetCullMode,5", &CBGLoop::m_CullMode, 1},       {"BGLoop.SetBlendMode,Add", &CBGLoop::m_BlendKind, 1},
      {"BGLoop.SetBlendMode,None", &CBGLoop::m_BlendKind, 4},  {"BGLoop.SetBlendMode,Alpha", &CBGLoop::m_BlendKind, 0},
  };
  // The cases share one loop object and run in order. Cull mode 5 is stored as 1, so the field
  // holds a flag and not the number given.
  for (const Case& c : cases) {
    Run(c.line);
    EXPECT_EQ((*loop).*c.field, c.value) << c.line;
  }
  // "Load" is the other spelling of "SetMesh"; a name no mesh has clears.
  for (const char* row : {"BGLoop.Load", "BGLoop.SetMesh"}) {
    Run(std::string(row) + ",floor");
    EXPECT_EQ(loop->m_pMesh, floor) << row;
    // Clearing here also means that the second spelling has to load the mesh itself and cannot
    // pass on what the first one left.
    Run(std::string(row) + ",nothing");
    EXPECT_EQ(loop->m_pMesh, nullptr) << row;
  }
  Run("BGLoop.SetLoopStride,10,0,20");
  EXPECT_EQ(loop->m_CellSize, d3dx::Vector3(10, 0, 20));
  Run("BGLoop.SetCellSize,30,0,40");
  EXPECT_EQ(loop->m_CellSize, d3dx::Vector3(30, 0, 40));
  // Both ends of a range count: rows -2 to 1 make four.
  Run("BGLoop.SetLimit,0,5,-2,1");
  EXPECT_EQ(loop->m_FirstColumn, 0);
  EXPECT_EQ(loop->m_LastColumn, 5);
  EXPECT_EQ(loop->m_Rows.size(), 4u);
  Run("BGLoop.Hide");
  EXPECT_TRUE(loop->IsDead());
  Run("BGLoop.Show");
  EXPECT_FALSE(loop->IsDead());
  loop->Reset();
  EXPECT_EQ(loop->m_BlendKind, 4);
  EXPECT_EQ(loop->m_Rows.size(), 4u);
  EXPECT_EQ(loop->m_CellSize, d3dx::Vector3(100, 0, 100));

  CBGController& c = engine->m_BGController;
  EXPECT_EQ(c.m_CameraMode, 4);
  EXPECT_EQ(c.m_FogNear, 10.0f);
  EXPECT_EQ(c.m_FogFar, 100.0f);
  const std::pair<const char*, int32_t> modes[] = {{"ARM_NONE", 0},       {"ARM_AUTO", 1},
                                                   {"ARM_AUTOY", 1},      {"ARM_AUTOZFROMCOPYPRIMARY", 2},
                                                   {"ARM_AUTOZ", 3},      {"ARM_COPYPRIMARY", 4},
                                                   {"arm_none", 4},       {"", 4}};
  // Going back to mode 4 before each word keeps one case from hiding the next. The lower-case word
  // ends at 4 and not 0, so words are matched with their case.
  for (auto [word, mode] : modes) {
    Run("BG.SetCameraMode,ARM_COPYPRIMARY");
    Run(std::string("BG.SetCameraMode,") + word);
    EXPECT_EQ(c.m_CameraMode, mode) << word;
  }
  Run("BG.SetFogRange,5,50");
  EXPECT_EQ(c.m_FogNear, 5.0f);
  EXPECT_EQ(c.m_FogFar, 50.0f);
  Run("BG.SetCameraPosition,1,2,3,0");
  Run("BG.SetCameraFront,4,5,6,0");
  EXPECT_EQ(c.m_Arm.m_Position, d3dx::Vector3(1, 2, 3));
  EXPECT_EQ(c.m_Arm.m_Target, d3dx::Vector3(4, 5, 6));
  c.Reset();
  EXPECT_EQ(c.m_Arm.m_Position, d3dx::Vector3(0, 30, -5));
  EXPECT_EQ(c.m_Arm.m_Target, d3dx::Vector3(0, 0, 0));
}

TEST_F(BackgroundTest, ControllerModesPlaceTheBackgroundCamera) {
  CBGController& c = engine->m_BGController;
  // An odd position that no mode would produce by itself, so finding it unchanged shows that mode
  // 4 leaves this camera alone.
  bgCamera.MoveTo(7, 7, 7, 0);
  c.UpdateCamera();  // mode 4: the main camera alone
  EXPECT_EQ(bgCamera.m_Position, d3dx::Vector3(7, 7, 7));
  EXPECT_EQ(CurrentCamera, &mainCamera);

  c.SetCameraMode(0);
  c.UpdateCamera();
  EXPECT_EQ(bgCamera.m_Position, d3dx::Vector3(0, 30, -5)) << "at the arm";
  EXPECT_EQ(bgCamera.m_TargetMode, TARGET_POINT);
  EXPECT_EQ(bgCamera.m_Target, d3dx::Vector3(0, 0, 0));
  EXPECT_EQ(bgCamera.GetFov(), 0.5f);
  EXPECT_EQ(CurrentCamera, &bgCamera);

  // Mode 3 follows the first player's x: the angle tweens towards 0.02 x.
  CPlayer player;
  player.MoveTo(50, 0, 0, 0);
  g_pPlayers[0] = &player;
  // Angles count in half turns: 0.02 * 50 = 1 turns the arm (0, 30, -5) to (0, -30, -5). The first
  // camera update starts the tween, the ten controller updates run it to its end, and the second
  // camera update places the camera by the result.
  c.SetCameraMode(3);
  c.UpdateCamera();
  for (int i = 0; i < 10; ++i) c.Update();
  c.UpdateCamera();
  EXPECT_NEAR(c.m_UpVector.z, 1.0f, 1e-4);
  EXPECT_NEAR(bgCamera.m_Position.x, 0.0f, 1e-3) << "the arm turned half a turn about z";
  EXPECT_NEAR(bgCamera.m_Position.y, -30.0f, 1e-3);
  // Mode 2 copies the main camera's pose, turned about z by 0.04 x.
  player.MoveTo(25, 0, 0, 0);
  mainCamera.MoveTo(1, 2, 3, 0);
  mainCamera.SetTarget(1, 0, 0, 0);
  mainCamera.SetAngleOfView(0.25f);
  // Here 0.04 * 25 = 1 is again half a turn. The position is copied as it is, while the direction
  // (1, 0, 0) becomes (-1, 0, 0) and the up vector points down.
  c.SetCameraMode(2);
  c.UpdateCamera();
  for (int i = 0; i < 10; ++i) c.Update();
  c.UpdateCamera();
  EXPECT_NEAR(c.m_UpVector.z, 1.0f, 1e-4);
  EXPECT_EQ(bgCamera.m_Position, d3dx::Vector3(1, 2, 3));
  EXPECT_EQ(bgCamera.m_TargetMode, TARGET_DIRECTION);
  EXPECT_NEAR(bgCamera.m_Target.x, -1.0f, 1e-4) << "the direction turned half a turn";
  EXPECT_NEAR(bgCamera.m_UpVector.y, -1.0f, 1e-4);
  EXPECT_EQ(bgCamera.GetFov(), 0.25f);

  // The player is a local object, so the global must let go of it before the test ends.
  g_pPlayers[0] = nullptr;
  c.SetCameraMode(1);
  c.UpdateCamera();  // no player: the origin is followed, nothing breaks
}

TEST_F(BackgroundTest, DrawOrderListHoldsTheNearCellsOfThreeLayersFarthestFirst) {
  CBG fresh;
  for (const char* line : {"CBG::ResetParameters", "CBG::CreateDrawOrderList", "CBG::CreateDrawOrderList CreateList",
                           "CBG::CreateDrawOrderList Sort"}) {
    // The line end is part of the search, otherwise the plain "CreateDrawOrderList" would also be
    // found inside the longer lines that start with it.
    EXPECT_TRUE(Logged(std::string(line) + "<br>")) << line;
  }
  const std::vector<BGCellRecord>& list = fresh.GetDrawOrderList();
  // Each layer holds the cells with |x| + |z| up to 4, a diamond of 1 + 4 + 8 + 12 + 16 = 41, and
  // there are three layers.
  ASSERT_EQ(list.size(), 123u);
  int perLayer[3] = {};
  auto length = [](const BGCellRecord& r) { return std::sqrt(float(r.x * r.x + r.layer * r.layer + r.z * r.z)); };
  for (size_t i = 0; i < list.size(); ++i) {
    EXPECT_LE(std::abs(list[i].x) + std::abs(list[i].z), 4);
    ++perLayer[list[i].layer + 1];
    if (i) { EXPECT_GE(length(list[i - 1]), length(list[i])) << i; }
  }
  EXPECT_EQ(perLayer[0], 41);
  EXPECT_EQ(perLayer[1], 41);
  EXPECT_EQ(perLayer[2], 41);
  // The farthest cells are four steps along one axis on a neighbouring layer: 16 + 1 = 17.
  EXPECT_EQ(length(list.front()), std::sqrt(17.0f));
  EXPECT_EQ(list.back().x, 0);
  EXPECT_EQ(list.back().layer, 0);
  EXPECT_EQ(list.back().z, 0);
  EXPECT_TRUE(fresh.IsDead()) << "created hidden";
}

// Cells are centred on multiples of the size, and a value halfway goes to the upper cell: 50 gives
// 1 and -150 gives -1. Huge values and NaN end at half the integer range, which leaves room to add
// small cell offsets without overflow.
TEST_F(BackgroundTest, CellOfACameraCoordinate) {
  const std::pair<float, int32_t> cases[] = {{-49.9f, 0}, {-50.1f, -1}, {49.9f, 0}, {50.0f, 1}, {0.0f, 0},
                                             {-150.0f, -1}, {-150.1f, -2}, {1e30f, INT32_MAX / 2}};
  for (auto [v, cell] : cases) EXPECT_EQ(CBG::CellIndex(v, 100.0f), cell) << v;
  EXPECT_EQ(CBG::CellIndex(std::nanf(""), 100.0f), INT32_MIN / 2);
}

TEST_F(BackgroundTest, TileBackgroundDrawsTheCellsAroundTheCamera) {
  Map(9, 9);
  Run("FakeBG.Load,maze");
  ASSERT_NE(bg->GetMap(), nullptr);
  Run("FakeBG.SetMapChipSize,10");
  Run("FakeBG.SetFogRange,1,2");
  EXPECT_EQ(bg->m_FogStart, 1.0f);
  f.device().ClearCalls();
  bg->Render();
  EXPECT_EQ(Draws(), 0u) << "hidden";
  Run("FakeBG.Show");
  EXPECT_EQ(bgCamera.m_Position, d3dx::Vector3()) << "the show puts the camera back";
  // This has to come after the show, which moves the camera to the origin. Cell z runs against
  // world z, so -20 with cells of 10 is cell 2.
  bgCamera.MoveTo(20, 0, -20, 0);  // cell (2, 0, 2)
  f.device().ClearCalls();
  bg->Render();
  const std::vector<d3dx::Vector3> places = DrawPlaces();
  // Two cells to each side of the camera's cell make 5 by 5, all inside the 9 by 9 map.
  ASSERT_EQ(places.size(), 25u);
  EXPECT_EQ(places.front(), d3dx::Vector3(0, 0, 0)) << "cell (0, 0, 0)";
  EXPECT_EQ(places.back(), d3dx::Vector3(40, 0, -40)) << "cell (4, 0, 4)";
  EXPECT_EQ(CurrentCamera, &mainCamera) << "the main camera is set again";

  // Mode 1 on layer 0 of a map of layers -3..0: layers 0 and -1 draw, the
  // layer above does not exist.
  bgCamera.MoveTo(40, 4, -40, 0);  // cell (4, 0, 4)
  Run("FakeBG.SetDrawMode,1");
  f.device().ClearCalls();
  bg->Render();
  const std::vector<d3dx::Vector3> list = DrawPlaces();
  // From the middle cell (4, 4) the diamond of radius 4 just fits the map's 0 to 8, so no cell is
  // lost at the border and two layers give 2 * 41.
  EXPECT_EQ(list.size(), 82u);
  for (const d3dx::Vector3& p : list) EXPECT_TRUE(p.y == 0.0f || p.y == -10.0f) << p.y;
  // Drawn nearest first (the list's order backwards), with the depth test
  // "less" while the cells draw and "less or equal" again after them.
  EXPECT_EQ(list.front(), d3dx::Vector3(40, 0, -40)) << "the camera's own cell first";
  EXPECT_EQ(list.back().y, -10.0f) << "a farthest cell, on the layer below, last";
  const std::vector<std::string>& calls = f.device().Calls();
  const auto first = std::find_if(calls.begin(), calls.end(), [](const std::string& c) {
    return c.rfind("DrawIndexedPrimitive", 0) == 0;
  });
  // The search stops at the first draw, so getting that position back means the state was not set
  // in time.
  const auto less = std::find(calls.begin(), first, "SetRenderState(ZFunc, " + std::to_string(gfx::value::kCmpLess) + ")");
  EXPECT_NE(less, first) << "the depth test is \"less\" before the first cell";
  const auto after = std::find_if(calls.rbegin(), calls.rend(), [](const std::string& c) {
    return c.rfind("DrawIndexedPrimitive", 0) == 0;
  });
  // Searching backwards from the end to the last draw finds the state only if it was set after
  // that draw.
  EXPECT_NE(std::find(calls.rbegin(), after, "SetRenderState(ZFunc, " + std::to_string(gfx::value::kCmpLessEqual) + ")"),
            after)
      << "and \"less or equal\" after the last";

  Run("FakeBG.SetDrawMode,2");
  f.device().ClearCalls();
  bg->Render();
  EXPECT_EQ(Draws(), 0u) << "no such mode";
  Run("FakeBG.Hide");
  EXPECT_TRUE(bg->IsDead());
  Run("FakeBG.Load,nothing");
  EXPECT_EQ(bg->GetMap(), nullptr);
  bg->Reset();
  EXPECT_EQ(bg->m_CellSize, 100.0f);
  EXPECT_TRUE(bg->IsDead());
}

}  // namespace
