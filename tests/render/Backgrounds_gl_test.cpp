// The sample's background level on the OpenGL device, headless: the tile
// background of its land map and the scrolling ground of its loop, drawn
// from above and read back.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "core/Engine.h"
#include "core/SceneAssembleror.h"
#include "render/BG.h"
#include "render/BGLoop.h"
#include "render/Camera.h"
#include "resources/LandMap.h"
#include "resources/Mesh.h"
#include "resources/ResourceController.h"
#include "tests/resources/ResourceTestSupport.h"
#include "tests/support/GlRenderer.h"
#include "tests/support/TempFolder.h"

namespace {

using kelvo_test::SampleFile;

constexpr int kWidth = 64, kHeight = 48;
const std::string kLevel = "resource/stage/bgdemo/";

class BackgroundsGl : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(gl.Start("backgrounds", Width(), Height()));
    gl.context.m_BackgroundDraw = true;
    folder = std::make_unique<kelvo_test::ResourceGameFolder>();
    for (const char* file : {"mesh/tile_floor.x", "mesh/tile_wall.x", "mesh/tile_stair.x", "mesh/ground.x",
                             "mesh/ground_low.x", "landmap/tiles/0.txt", "landmap/tiles/-1.txt"}) {
      const std::string bytes = SampleFile(kLevel + file);
      ASSERT_FALSE(bytes.empty()) << file << ": run tools/make_backgrounds.py";
      folder->Write(std::string("resource/kelvo/") + file, bytes);
    }
    folder->Write("resource/kelvo/landmap/tiles.txt", SampleFile(kLevel + "landmap/tiles.txt"));
    // The dungeon's corridors, for the order of the near cells.
    const std::string dungeon = "resource/stage/dungeon/";
    for (const char* file : {"mesh/dungeon_block.x", "mesh/dungeon_stair.x", "landmap/dungeon.txt",
                             "landmap/dungeon/0.txt", "landmap/dungeon/-1.txt", "landmap/dungeon/-2.txt",
                             "landmap/dungeon/-3.txt"}) {
      const std::string bytes = SampleFile(dungeon + file);
      ASSERT_FALSE(bytes.empty()) << file << ": run tools/make_dungeon.py";
      folder->Write(std::string("resource/kelvo/") + file, bytes);
    }
    // The toon shading of the cells reads the sample's common textures.
    for (const char* texture : {"white", "black", "toon"}) {
      folder->Write(std::string("resource/kelvo/texture/") + texture + ".png",
                    SampleFile(std::string("resource/sample/texture/") + texture + ".png"));
    }
    controller = std::make_unique<CResourceController>();
    g_pResourceController = controller.get();
    for (int kind : {RESOURCE_TEXTURE, RESOURCE_MESH, RESOURCE_LAND_MAP}) controller->Load_core(kind, RESOURCE_PRIMARY);
    controller->BindCommonResources();
    ASSERT_NE(controller->GetResource(RESOURCE_LAND_MAP, "tiles"), nullptr);
    engine = std::make_unique<CEngine>();
    g_pMainCamera = &mainCamera;
    g_pBackgroundCamera = &bgCamera;
    mainCamera.Reset();
    bg = std::make_unique<CBG>();
    loop = std::make_unique<CBGLoop>();
    g_pBG = bg.get();
    g_pBGLoop = loop.get();
    Aim(mainCamera);
    Aim(bgCamera);
    Run("BG.SetFogRange,0,0");
  }
  // The picture's size; the render size of the sample for the edges
  // where cells meet.
  virtual int Width() const { return kWidth; }
  virtual int Height() const { return kHeight; }
  void TearDown() override {
    g_pBG = nullptr;
    g_pBGLoop = nullptr;
    bg.reset();
    loop.reset();
    engine.reset();
    g_pMainCamera = g_pBackgroundCamera = nullptr;
    CurrentCamera = nullptr;
    g_pResourceController = nullptr;
    controller.reset();
    folder.reset();
  }
  // Straight down on the cell (4, 4) of the map, row 0 at the top.
  static void Aim(CCamera& c) {
    c.MoveTo(40, 80, -40, 0);
    c.SetTargetMode(TARGET_POINT);
    c.SetTarget(40, 0, -40, 0);
    c.SetUpVector(0, 0, 1, 0);
    c.SetAngleOfView(0.3f);
  }
  void Run(const std::string& line) { interpreter.ExecuteStatement(line.c_str(), nullptr, nullptr); }
  void Frame() {
    gfx::Device* d = gl.renderer->GetDevice();
    d->Clear(0, nullptr, gfx::kClearTarget | gfx::kClearZBuffer, 0xFF000000u, 1.0f, 0);
    d->BeginScene();
    mainCamera.UpdateView();
    loop->RenderAfterWorld();
    bg->Render();
    d->EndScene();
  }
  // The pixel over a world point of the ground (x, z), for the camera above.
  uint32_t Over(float x, float z) {
    const int px = int(kWidth / 2 + (x - 40.0f) / 54.4f * (kWidth / 2));
    const int py = int(kHeight / 2 - (z + 40.0f) / 40.8f * (kHeight / 2));
    return gl.Pixel(px, py);
  }
  static int R(uint32_t c) { return int((c >> 16) & 0xFF); }
  static int G(uint32_t c) { return int((c >> 8) & 0xFF); }
  static int B(uint32_t c) { return int(c & 0xFF); }

  kelvo_test::GlRenderer gl;
  std::unique_ptr<kelvo_test::ResourceGameFolder> folder;
  std::unique_ptr<CResourceController> controller;
  std::unique_ptr<CEngine> engine;
  CSceneAssembleror interpreter;
  CCamera mainCamera, bgCamera;
  std::unique_ptr<CBG> bg;
  std::unique_ptr<CBGLoop> loop;
};

TEST_F(BackgroundsGl, TheTileBackgroundShowsTheFiveByFiveCellsUnderTheCamera) {
  Run("FakeBG.Load,tiles");
  Run("FakeBG.SetMapChipSize,10");
  Run("FakeBG.Show");
  EXPECT_EQ(bgCamera.m_Position, d3dx::Vector3()) << "the show puts the camera back at the origin";
  Aim(bgCamera);
  Frame();
  const uint32_t wall = Over(40, -40), stair = Over(50, -20), floor = Over(30, -30), outside = Over(10, -10);
  EXPECT_GT(R(wall), G(wall) + 40) << std::hex << wall;   // cell (4, 4): a red wall
  EXPECT_GT(B(stair), R(stair) + 40) << std::hex << stair;  // cell (5, 2): a blue stair
  EXPECT_GT(R(floor), 120) << std::hex << floor;           // cell (3, 3): a pale floor
  EXPECT_GT(G(floor), 120);
  EXPECT_EQ(outside, 0u) << "cell (1, 1) lies outside the 5 x 5 cells";
  Run("FakeBG.Hide");
  Frame();
  EXPECT_EQ(Over(40, -40), 0u);
}

// Mode 1 draws the list's cells nearest first with the depth test "less";
// the list's own order, farthest first with "less or equal", must give the
// same picture, pixel for pixel, along the edges where cells meet at one
// depth too: in the dungeon's corridors (along one, across the walls, into
// a turn) and over the tile map, slanting down.
class BackgroundsGlFullSize : public BackgroundsGl {
 protected:
  int Width() const override { return 640; }
  int Height() const override { return 480; }
};

TEST_F(BackgroundsGlFullSize, TheNearCellsGiveThePictureOfTheListsFarthestFirstOrder) {
  Run("FakeBG.SetMapChipSize,10");
  Run("FakeBG.SetFogRange,8,40");
  Run("FakeBG.Show");
  Run("FakeBG.SetDrawMode,1");
  struct Pose {
    const char* map;
    d3dx::Vector3 eye, target;
  };
  const Pose poses[] = {
      {"dungeon", {10, -5.5f, -70}, {10, -5.5f, 0}},
      {"dungeon", {10, -5.5f, -70}, {60, -5.5f, -70}},
      {"dungeon", {10, -5.5f, -70}, {-20, -7, -40}},
      {"tiles", {40, 4, -40}, {20, -2, -60}},
  };
  gfx::Device* d = gl.renderer->GetDevice();
  for (const Pose& pose : poses) {
    SCOPED_TRACE(::testing::Message() << pose.map << ", eye " << pose.eye.x << ", " << pose.eye.y << ", " << pose.eye.z
                                      << ", towards " << pose.target.x << ", " << pose.target.y << ", "
                                      << pose.target.z);
    Run(std::string("FakeBG.Load,") + pose.map);
    ASSERT_NE(bg->GetMap(), nullptr);
    for (CCamera* c : {&mainCamera, &bgCamera}) {
      c->MoveTo(pose.eye.x, pose.eye.y, pose.eye.z, 0);
      c->SetTargetMode(TARGET_POINT);
      c->SetTarget(pose.target.x, pose.target.y, pose.target.z, 0);
      c->SetUpVector(0, 1, 0, 0);
      c->SetAngleOfView(0.8f);
    }
    Frame();
    const std::vector<uint32_t> drawn = gl.Pixels(0, 0, Width(), Height());

    // The list's order, each cell as the background draws it.
    d->Clear(0, nullptr, gfx::kClearTarget | gfx::kClearZBuffer, 0xFF000000u, 1.0f, 0);
    d->BeginScene();
    bgCamera.UpdateView();
    const d3dx::Vector3 eye = *bgCamera.GetWorldPosition();
    const int32_t cx = CBG::CellIndex(eye.x, 10), cy = CBG::CellIndex(eye.y, 10), cz = -CBG::CellIndex(eye.z, 10);
    int cells = 0;
    for (const BGCellRecord& r : bg->GetDrawOrderList()) {
      CMesh* mesh = bg->GetMap()->GetCellMesh(cx + r.x, cy + r.layer, cz + r.z);
      if (!mesh) continue;
      ++cells;
      const d3dx::Vector3 at(float(cx + r.x) * 10, float(cy + r.layer) * 10, -float(cz + r.z) * 10);
      bg->SetWorldTransformOffset(0, 0, 0, at.x, at.y, at.z);
      mesh->Draw(7, d3dx::Vec3Length(at - eye), 1.0f, nullptr, 4, 1, 1, bg->m_FogStart, bg->m_FogEnd, 0.0, &at.x, 0,
                 0.0f, 3, 0, 1.0f);
    }
    mainCamera.UpdateView();
    d->EndScene();
    const std::vector<uint32_t> reference = gl.Pixels(0, 0, Width(), Height());

    ASSERT_EQ(drawn.size(), size_t(Width() * Height()));
    EXPECT_GT(cells, 20) << "many cells behind each other";
    const auto lit = std::count_if(reference.begin(), reference.end(), [](uint32_t c) { return c != 0; });
    EXPECT_GT(lit, Width() * Height() / 4) << "the cells fill much of the picture";
    int differing = 0;
    for (size_t i = 0; i < drawn.size(); ++i) differing += drawn[i] != reference[i];
    EXPECT_EQ(differing, 0);
  }
}

TEST_F(BackgroundsGl, TheLoopGroundScrollsAlongZ) {
  Run("BGLoop.SetMesh,ground");
  Run("BGLoop.SetCellSize,10,0,10");
  Run("BGLoop.SetLimit,-2,10,-10,2");
  Run("BGLoop.SetScrollVector,0,0,5");
  Frame();
  // A cell's near half (z - 5 .. z) is the light stripe, its far half dark.
  const uint32_t light = Over(42, -42.5f), dark = Over(42, -37.5f);
  EXPECT_GT(G(light), R(light)) << std::hex << light;
  EXPECT_GT(G(light), G(dark) + 20) << std::hex << light << " " << dark;
  loop->Update();  // half a cell on: the stripes trade places
  Frame();
  EXPECT_GT(G(Over(42, -37.5f)), G(Over(42, -42.5f)) + 20);
}

}  // namespace
