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
#include "render/BuiltinShaders.h"
#include "render/Camera.h"
#include "resources/CommonResources.h"
#include "resources/LandMap.h"
#include "resources/Mesh.h"
#include "resources/ResourceController.h"
#include "resources/Texture.h"
#include "tests/resources/ResourceTestSupport.h"
#include "tests/support/GlRenderer.h"
#include "tests/support/MeshWhiteStage.h"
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
  // Both cameras at `eye`, upright, looking at `target`.
  void LookFrom(const d3dx::Vector3& eye, const d3dx::Vector3& target) {
    for (CCamera* c : {&mainCamera, &bgCamera}) {
      c->MoveTo(eye.x, eye.y, eye.z, 0);
      c->SetTargetMode(TARGET_POINT);
      c->SetTarget(target.x, target.y, target.z, 0);
      c->SetUpVector(0, 1, 0, 0);
      c->SetAngleOfView(0.8f);
    }
  }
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
    LookFrom(pose.eye, pose.target);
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

// The cells leave out their materials whose faces all turn their backs to
// the eye, which the counter-clockwise cull drops whole. Every material of
// every cell drawn (as before) must give the same picture, pixel for pixel:
// in the dungeon (mode 1) from each open cell in the four directions and
// slanting up and down, from the cells' edges and inside a wall; over the
// tile map (mode 0) from above and low over it.
TEST_F(BackgroundsGlFullSize, TheMaterialsTurnedAwayLeftOutGiveThePictureOfEveryMaterial) {
  Run("FakeBG.SetMapChipSize,10");
  Run("FakeBG.SetFogRange,8,40");
  Run("FakeBG.Show");
  struct Pose {
    const char* map;
    d3dx::Vector3 eye, target;
  };
  std::vector<Pose> poses;
  Run("FakeBG.Load,dungeon");
  CLandMap* dungeon = bg->GetMap();
  ASSERT_NE(dungeon, nullptr);
  for (int32_t layer = -2; layer <= 0; ++layer) {
    for (int32_t row = 0; row < dungeon->GetHeight(); ++row) {
      for (int32_t column = 0; column < dungeon->GetWidth(); ++column) {
        if (dungeon->GetCellMesh(column, layer, row)) continue;
        const d3dx::Vector3 eye(float(column) * 10, float(layer) * 10 + 4.5f, -float(row) * 10);
        const d3dx::Vector3 ahead[] = {{0, 0, 10}, {10, 0, 0}, {0, 0, -10}, {-10, 0, 0}, {3, -4, 10}, {-10, 5, -2}};
        for (const d3dx::Vector3& a : ahead) poses.push_back({"dungeon", eye, eye + a});
      }
    }
  }
  ASSERT_GT(poses.size(), 100u) << "the open cells of three layers";
  const Pose more[] = {
      {"dungeon", {10, -5.5f, -74.99f}, {10, -5.5f, -60}},  // at a wall, along the walls beside
      {"dungeon", {14.99f, -9.99f, -70}, {40, -3, -75}},    // at a cell's corner, low
      {"dungeon", {15, -5.5f, -65}, {15, -5.5f, -30}},      // on the cells' edges
      {"dungeon", {20, -5.5f, -60}, {20, -5.5f, -40}},      // inside a wall
      {"dungeon", {40, -2.5f, -17}, {40, 2, -10}},          // on the stair
      {"tiles", {40, 4, -40}, {20, -2, -60}},
      {"tiles", {30, 6, -30}, {50, -2, -45}},
      {"tiles", {40, 80, -40}, {40, 0, -41}},
      {"tiles", {25, 1, -35}, {60, 1, -35}},
  };
  poses.insert(poses.end(), std::begin(more), std::end(more));
  gfx::Device* d = gl.renderer->GetDevice();
  uint32_t leftOut = 0;
  for (size_t n = 0; n <= poses.size(); ++n) {
    // Last, the first pose again with the device's cull off behind the
    // renderer's back (which still counts on its counter-clockwise cull):
    // every material is drawn then.
    const bool cullOff = n == poses.size();
    const Pose& pose = poses[cullOff ? 0 : n];
    if (cullOff) d->SetRenderState(gfx::RenderState::CullMode, gfx::value::kCullNone);
    SCOPED_TRACE(::testing::Message() << pose.map << ", eye " << pose.eye.x << ", " << pose.eye.y << ", "
                                      << pose.eye.z << ", towards " << pose.target.x << ", " << pose.target.y << ", "
                                      << pose.target.z);
    const bool near = std::string(pose.map) == "dungeon";
    Run(std::string("FakeBG.Load,") + pose.map);
    Run(near ? "FakeBG.SetDrawMode,1" : "FakeBG.SetDrawMode,0");
    LookFrom(pose.eye, pose.target);
    Frame();
    const std::vector<uint32_t> drawn = gl.Pixels(0, 0, Width(), Height());
    if (!cullOff) leftOut += bg->GetMaterialsLeftOut();

    // Every material of the cells, in the order the background draws them.
    d->Clear(0, nullptr, gfx::kClearTarget | gfx::kClearZBuffer, 0xFF000000u, 1.0f, 0);
    d->BeginScene();
    bgCamera.UpdateView();
    const d3dx::Vector3 eye = *bgCamera.GetWorldPosition();
    const int32_t cx = CBG::CellIndex(eye.x, 10), cy = CBG::CellIndex(eye.y, 10), cz = -CBG::CellIndex(eye.z, 10);
    std::vector<BGCellRecord> cells;
    if (near) {
      const std::vector<BGCellRecord>& list = bg->GetDrawOrderList();
      for (auto r = list.rbegin(); r != list.rend(); ++r) cells.push_back({cx + r->x, cy + r->layer, cz + r->z});
      d->SetRenderState(gfx::RenderState::ZFunc, gfx::value::kCmpLess);
    } else {
      for (int32_t r = cz - 2; r <= cz + 2; ++r)
        for (int32_t c = cx - 2; c <= cx + 2; ++c) cells.push_back({c, 0, r});
    }
    for (const BGCellRecord& cell : cells) {
      CMesh* mesh = bg->GetMap()->GetCellMesh(cell.x, cell.layer, cell.z);
      if (!mesh) continue;
      const d3dx::Vector3 at(float(cell.x) * 10, float(cell.layer) * 10, -float(cell.z) * 10);
      bg->SetWorldTransformOffset(0, 0, 0, at.x, at.y, at.z);
      mesh->Draw(7, d3dx::Vec3Length(at - eye), 1.0f, nullptr, 4, 1, 1, bg->m_FogStart, bg->m_FogEnd, 0.0, &at.x, 0,
                 0.0f, 3, 0, 1.0f);
    }
    d->SetRenderState(gfx::RenderState::ZFunc, gfx::value::kCmpLessEqual);
    mainCamera.UpdateView();
    d->EndScene();
    const std::vector<uint32_t> reference = gl.Pixels(0, 0, Width(), Height());

    ASSERT_EQ(drawn.size(), size_t(Width() * Height()));
    int differing = 0;
    for (size_t i = 0; i < drawn.size(); ++i) differing += drawn[i] != reference[i];
    EXPECT_EQ(differing, 0);
    if (cullOff) {
      // Faces turned away show inside a wall seen from its cell's middle.
      const auto lit = std::count_if(drawn.begin(), drawn.end(), [](uint32_t c) { return c != 0; });
      EXPECT_GT(lit, Width() * Height() / 4);
    }
  }
  d->SetRenderState(gfx::RenderState::CullMode, gfx::value::kCullCCW);
  EXPECT_GT(leftOut, poses.size()) << "materials are left out";
}

// The cells' meshes have no textures: mode 7 draws them with the stage
// "colour x texture 0" where the white texture would be the second factor,
// and reads the toon ramp at its one point without a mip filter. Each cell
// drawn the way before (the two-texture stage for every material and the
// linear mip filter) must give the same picture, pixel for pixel.
class BackgroundsGlCells : public BackgroundsGlFullSize {
 protected:
  void SetUp() override {
    BackgroundsGlFullSize::SetUp();
    Run("FakeBG.SetMapChipSize,10");
    Run("FakeBG.Show");
  }
  void Pose(const char* map, const d3dx::Vector3& eye, const d3dx::Vector3& target) {
    Run(std::string("FakeBG.Load,") + map);
    LookFrom(eye, target);
  }
  // The 5 x 5 cells of draw mode 0, as the background draws them.
  std::vector<uint32_t> Drawn() {
    Frame();
    return gl.Pixels(0, 0, Width(), Height());
  }
  // The same cells, each material by the two-texture stage with the white
  // texture and the linear mip filter at every stage.
  std::vector<uint32_t> TheTwoTextureWay() {
    gfx::Device* d = gl.renderer->GetDevice();
    d->Clear(0, nullptr, gfx::kClearTarget | gfx::kClearZBuffer, 0xFF000000u, 1.0f, 0);
    d->BeginScene();
    bgCamera.UpdateView();
    const d3dx::Vector3 eye = *bgCamera.GetWorldPosition();
    const int32_t cx = CBG::CellIndex(eye.x, 10), cz = -CBG::CellIndex(eye.z, 10);
    for (int32_t r = cz - 2; r <= cz + 2; ++r) {
      for (int32_t c = cx - 2; c <= cx + 2; ++c) {
        CMesh* mesh = bg->GetMap()->GetCellMesh(c, 0, r);
        if (!mesh) continue;
        // The cells the draw leaves out, outside the view volume.
        const BoundingSphere& sphere = mesh->m_Bounds.sphere;
        const d3dx::Vector3 centre(sphere.x + float(c) * 10, sphere.y, sphere.z - float(r) * 10);
        if (!bgCamera.IsSphereVisible(centre, sphere.radius)) continue;
        bg->SetWorldTransformOffset(0, 0, 0, float(c) * 10, 0, -float(r) * 10);
        mesh->ApplyDrawMode(7, 4, 1, 1, bg->m_FogStart, bg->m_FogEnd, 0.0f, 3, 1.0f, 0, 1.0f);
        kelvo_test::DrawMaterialsWithWhiteStage(gl, *mesh, 7);
      }
    }
    gl.renderer->SetFog(0.0f, 0.0f);
    gl.renderer->SetTextureStage(-1, nullptr, 1, 1);
    mainCamera.UpdateView();
    d->EndScene();
    return gl.Pixels(0, 0, Width(), Height());
  }
  static int Differing(const std::vector<uint32_t>& a, const std::vector<uint32_t>& b) {
    int n = 0;
    for (size_t i = 0; i < a.size() && i < b.size(); ++i) n += a[i] != b[i];
    return n + int(a.size() > b.size() ? a.size() - b.size() : b.size() - a.size());
  }
  // Every texel of the common texture's level set to the colour.
  void Fill(const char* name, uint32_t firstLevel, uint32_t colour) {
    CTexture* t = controller->GetCommonResources().Texture(name);
    ASSERT_NE(t, nullptr);
    gfx::Texture* texture = t->GetTexture();
    ASSERT_NE(texture, nullptr);
    for (uint32_t level = firstLevel; level < texture->GetLevelCount(); ++level) {
      gfx::SurfaceDesc desc;
      ASSERT_FALSE(gfx::Failed(texture->GetLevelDesc(level, desc)));
      gfx::LockedRect locked;
      ASSERT_FALSE(gfx::Failed(texture->LockRect(level, locked, nullptr, 0)));
      for (uint32_t y = 0; y < desc.height; ++y)
        std::fill_n(reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(locked.bits) + size_t(y) * size_t(locked.pitch)),
                    desc.width, colour);
      texture->UnlockRect(level);
    }
  }
};

TEST_F(BackgroundsGlCells, TheOneTextureStageGivesThePictureOfTheTwoTextureStage) {
  struct Case {
    const char* map;
    d3dx::Vector3 eye, target;
    float fogStart, fogEnd;
  };
  const Case cases[] = {
      {"tiles", {40, 4, -40}, {20, -2, -60}, 0, 0},
      {"tiles", {30, 6, -30}, {50, -2, -45}, 0, 0},
      {"dungeon", {10, -5.5f, -70}, {10, -5.5f, 0}, 8, 40},
      {"dungeon", {10, -5.5f, -70}, {-20, -7, -40}, 8, 40},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.map << ", eye " << c.eye.x << ", " << c.eye.y << ", " << c.eye.z
                                      << ", fog " << c.fogStart << " to " << c.fogEnd);
    Run("FakeBG.SetFogRange," + std::to_string(c.fogStart) + "," + std::to_string(c.fogEnd));
    Pose(c.map, c.eye, c.target);
    ASSERT_NE(bg->GetMap(), nullptr);
    const std::vector<uint32_t> drawn = Drawn(), reference = TheTwoTextureWay();
    ASSERT_EQ(drawn.size(), size_t(Width() * Height()));
    const auto lit = std::count_if(reference.begin(), reference.end(), [](uint32_t p) { return p != 0; });
    EXPECT_GT(lit, Width() * Height() / 4) << "the cells fill much of the picture";
    EXPECT_EQ(Differing(drawn, reference), 0);
  }
}

// A "white" that is not white everywhere, and a first mip level other than
// the base at the toon ramp's stage, keep the reads they change.
TEST_F(BackgroundsGlCells, AWhiteThatIsNotWhiteAndAFirstLevelPastTheBaseKeepTheirReads) {
  Pose("tiles", {40, 4, -40}, {20, -2, -60});
  const std::vector<uint32_t> plain = TheTwoTextureWay();

  Fill("white", 0, 0xFFC08040u);
  const std::vector<uint32_t> tinted = TheTwoTextureWay();
  EXPECT_GT(Differing(tinted, plain), Width() * Height() / 4) << "the fixture shows the second factor";
  EXPECT_EQ(Differing(Drawn(), tinted), 0);
  Fill("white", 0, 0xFFFFFFFFu);
  EXPECT_EQ(Differing(Drawn(), plain), 0);

  // The toon ramp's smaller levels black, and the first level read the
  // second: the reference reads black where the ramp sets the colour.
  Fill("toon", 1, 0xFF000000u);
  gfx::Device* d = gl.renderer->GetDevice();
  d->SetSamplerState(0, gfx::SamplerState::MaxMipLevel, 1);
  const std::vector<uint32_t> secondLevel = TheTwoTextureWay();
  EXPECT_GT(Differing(secondLevel, plain), Width() * Height() / 4) << "the fixture shows the level read";
  EXPECT_EQ(Differing(Drawn(), secondLevel), 0);
  d->SetSamplerState(0, gfx::SamplerState::MaxMipLevel, 0);
  EXPECT_EQ(Differing(Drawn(), plain), 0) << "the base level alone is read at the ramp's point";
}

// Where the toon ramp is white at the point mode 7 reads it, the cells are
// drawn with their colour alone; a ramp that is not white there, in one
// texel of the linear filter's four or wholly, keeps its read.
TEST_F(BackgroundsGlCells, ARampNotWhiteAtItsPointKeepsItsRead) {
  Pose("tiles", {40, 4, -40}, {20, -2, -60});
  const std::vector<uint32_t> plain = TheTwoTextureWay();
  EXPECT_EQ(Differing(Drawn(), plain), 0);
  gfx::Device* d = gl.renderer->GetDevice();
  auto lastShader = [&] {
    gfx::PixelShader* bound = nullptr;
    d->GetPixelShader(&bound);
    if (bound) bound->Release();
    return bound;
  };
  EXPECT_EQ(lastShader(), gl.renderer->Shaders().PixelShader(PS_NOOP_COPYV0))
      << "the sample's program and ramp: the cells drawn by their colour";

  CTexture* toon = controller->GetCommonResources().Texture("toon");
  ASSERT_NE(toon, nullptr);
  gfx::Texture* texture = toon->GetTexture();
  gfx::SurfaceDesc desc;
  ASSERT_FALSE(gfx::Failed(texture->GetLevelDesc(0, desc)));
  ASSERT_EQ(desc.width, 64u) << "the sample's ramp: (0.99, 0.5) reads texels 62 and 63 of rows 1 and 2";
  auto setTexel = [&](uint32_t x, uint32_t y, uint32_t colour) {
    gfx::LockedRect locked;
    ASSERT_FALSE(gfx::Failed(texture->LockRect(0, locked, nullptr, 0)));
    reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(locked.bits) + size_t(y) * size_t(locked.pitch))[x] = colour;
    texture->UnlockRect(0);
  };
  setTexel(62, 1, 0xFF000000u);
  const std::vector<uint32_t> oneTexel = TheTwoTextureWay();
  EXPECT_GT(Differing(oneTexel, plain), Width() * Height() / 4) << "the fixture shows the one texel";
  EXPECT_EQ(Differing(Drawn(), oneTexel), 0);
  setTexel(62, 1, 0xFFFFFFFFu);
  setTexel(61, 1, 0xFF000000u);  // outside the four: not read
  EXPECT_EQ(Differing(TheTwoTextureWay(), plain), 0);
  EXPECT_EQ(Differing(Drawn(), plain), 0);
  setTexel(61, 1, 0xFFFFFFFFu);

  Fill("toon", 0, 0xFFC08040u);
  const std::vector<uint32_t> tinted = TheTwoTextureWay();
  EXPECT_GT(Differing(tinted, plain), Width() * Height() / 4);
  EXPECT_EQ(Differing(Drawn(), tinted), 0);
  EXPECT_NE(lastShader(), gl.renderer->Shaders().PixelShader(PS_NOOP_COPYV0));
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
