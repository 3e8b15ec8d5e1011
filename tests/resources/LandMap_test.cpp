/*
 * Builds layer files byte by byte, loads them through CLandMap and compares the cells, meshes and
 * size that come out with what the bytes said. The fixture supplies a game folder and a resource
 * controller holding the meshes, and installs that controller as the global one for the length of
 * a test. A test writes layers numbered -3 to 0, calls Load, then asks for cells by x, layer and
 * y. Malformed files must leave a usable map behind, so those tests also look at the log. One test
 * feeds the same bytes straight to LandMapFile, without a map.
 */
#include "resources/LandMap.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <tuple>
#include <memory>
#include <string>
#include <vector>

#include "resources/Mesh.h"
#include "resources/ResourceController.h"
#include "resources/ResourceKinds.h"
#include "tests/resources/ResourceTestSupport.h"
#include "tests/support/LogCapture.h"

namespace {

using kelvo_test::LogCapture;
using kelvo_test::ResourceGameFolder;

// Writes the lowest byte first: 100000 (0x000186A0) becomes A0 86 01 00. The cast to unsigned lets
// negative sizes go through the same shifts, so -5 becomes FB FF FF FF.
void Put32(std::string& b, size_t at, int32_t v) {
  for (int i = 0; i < 4; ++i) b[at + i] = char(uint32_t(v) >> (8 * i));
}

// One layer file: the header with the size and up to sixteen mesh names,
// then the cell kinds.
std::string LayerFile(int32_t width, int32_t height, const std::vector<std::string>& names,
                      const std::vector<int16_t>& kinds) {
  // The zero fill matters: unused name fields read as empty names, and shorter names get their
  // terminating NUL from it. The length follows the number of kinds, not width times height, which
  // lets tests declare more cells than they store.
  std::string b(LandMapFile::kHeaderSize + 2 * kinds.size(), '\0');
  Put32(b, 16, width);
  Put32(b, 20, height);
  for (size_t n = 0; n < names.size() && n < 16; ++n) {
    // The last name field is four bytes shorter. It starts at 28 + 260 * 15 = 3928 and ends at
    // 4184, where the cells begin, so a 260 byte copy there would run past the header.
    const size_t field = n == 15 ? 256 : 260;
    std::memcpy(&b[28 + 260 * n], names[n].data(), std::min(names[n].size(), field));
  }
  for (size_t i = 0; i < kinds.size(); ++i) {
    b[LandMapFile::kHeaderSize + 2 * i] = char(uint16_t(kinds[i]));
    b[LandMapFile::kHeaderSize + 2 * i + 1] = char(uint16_t(kinds[i]) >> 8);
  }
  return b;
}

// A primary folder with the mesh resources "tile0" .. "tile5" (registered,
// not loaded) and the land map "maze" whose layer files the tests write.
class LandMapTest : public ::testing::Test {
 protected:
  // The controller becomes the global one before the map is used, and TearDown puts the old one
  // back before the members are destroyed, so the global does not point at a dead controller.
  // meshes_ keeps the raw pointers so that tests can compare identities.
  void SetUp() override {
    folder_.Write("resource/kelvo/landmap/maze.txt", "the maze\n");
    controller_ = std::make_unique<CResourceController>();
    saved_ = g_pResourceController;
    g_pResourceController = controller_.get();
    for (int i = 0; i <= 5; ++i) {
      auto* mesh = new CMesh();
      meshes_.push_back(mesh);
      controller_->AddResource(RESOURCE_MESH, RESOURCE_PRIMARY, "tile" + std::to_string(i), mesh);
    }
    map_.SetPath("landmap\\maze", nullptr);
  }
  void TearDown() override { g_pResourceController = saved_; }
  void Layer(int layer, const std::string& bytes) {
    folder_.Write("resource/kelvo/landmap/maze/" + std::to_string(layer) + ".txt", bytes);
  }

  ResourceGameFolder folder_;
  std::unique_ptr<CResourceController> controller_;
  CResourceController* saved_ = nullptr;
  std::vector<CMesh*> meshes_;
  CLandMap map_;
};

// A cell's kind is the index into this list. Kinds 3 and 4 meet empty names although tile3 and
// tile4 are registered, and kind 6 meets a name that no resource has.
const std::vector<std::string> kNames = {"tile0", "tile1", "tile2", "", "", "tile5", "nothing"};

TEST_F(LandMapTest, TwoByOneMapInFortyOneEightyEightBytesReadsEveryLayer) {
  for (int layer = -3; layer <= 0; ++layer) {
    // Layer 0 gets a different second cell, so a mix-up between layers shows up in the kinds. The
    // size is 4184 header bytes plus two cells of two bytes each.
    const std::string file = LayerFile(2, 1, kNames, {int16_t(2), int16_t(layer == 0 ? 5 : 1)});
    ASSERT_EQ(file.size(), 4188u);
    Layer(layer, file);
  }
  EXPECT_EQ(map_.Load(), 1);
  EXPECT_EQ(map_.GetWidth(), 2);
  EXPECT_EQ(map_.GetHeight(), 1);
  ASSERT_EQ(map_.GetMeshes().size(), 16u);
  for (int layer = -3; layer <= 0; ++layer) {
    LandMapCell* stair = map_.GetCell(0, layer, 0);
    ASSERT_NE(stair, nullptr) << layer;
    EXPECT_EQ(stair->kind, 2);
    EXPECT_EQ(map_.GetCellMesh(0, layer, 0), meshes_[2]);
    EXPECT_EQ(map_.GetCell(1, layer, 0)->kind, layer == 0 ? 5 : 1);
  }
  EXPECT_EQ(map_.GetCellMesh(1, 0, 0), meshes_[5]) << "kind 5 shows mesh name 5";
  EXPECT_EQ(map_.GetCellMesh(1, -1, 0), meshes_[1]);

  // Outside the map or its layers there is no cell.
  for (auto [x, layer, y] : {std::tuple{-1, 0, 0}, {2, 0, 0}, {0, 0, 1}, {0, 0, -1}, {0, 1, 0}, {0, -4, 0}}) {
    EXPECT_EQ(map_.GetCell(x, layer, y), nullptr) << x << "," << layer << "," << y;
    EXPECT_EQ(map_.GetCellMesh(x, layer, y), nullptr);
  }
}

TEST_F(LandMapTest, KindsDecidePassingStairsAndMeshes) {
  // Kinds in file order: the mesh names 0, 1, 2 exist, 3 is empty, 6 names
  // no mesh, 16 and -1 are beyond the list.
  const std::vector<int16_t> kinds = {0, 1, 2, -1, 3, 6, 16, 5};
  Layer(0, LayerFile(8, 1, kNames, kinds));
  map_.Load();
  struct Case {
    int16_t kind;
    bool passable;
    bool stair;
    CMesh* mesh;
  };
  // Having a mesh and being passable are separate: kinds 1 and 5 show a mesh but block, and only 0
  // and 2 of these let a walker through.
  const Case cases[] = {{0, true, false, meshes_[0]},  {1, false, false, meshes_[1]}, {2, true, true, meshes_[2]},
                        {-1, false, false, nullptr},   {3, false, false, nullptr},    {6, false, false, nullptr},
                        {16, false, false, nullptr},   {5, false, false, meshes_[5]}};
  for (int x = 0; x < 8; ++x) {
    const Case& c = cases[x];
    LandMapCell* cell = map_.GetCell(x, 0, 0);
    ASSERT_NE(cell, nullptr);
    EXPECT_EQ(cell->kind, c.kind);
    EXPECT_EQ(cell->passable != 0, c.passable) << c.kind;
    EXPECT_EQ(map_.GetCellMesh(x, 0, 0), c.mesh) << c.kind;
    if (c.stair) {
      // The moves are keyed by direction bit, not by position: two entries, found under 1 and 4.
      // Bit 1 climbs one layer while y grows, bit 4 stays on the layer while y shrinks.
      EXPECT_EQ(cell->directionBits, 1 | 4);
      ASSERT_EQ(cell->moves.size(), 2u);
      EXPECT_EQ(cell->moves[1].dx, 0);
      EXPECT_EQ(cell->moves[1].dlayer, 1);
      EXPECT_EQ(cell->moves[1].dy, 1);
      EXPECT_EQ(cell->moves[4].dx, 0);
      EXPECT_EQ(cell->moves[4].dlayer, 0);
      EXPECT_EQ(cell->moves[4].dy, -1);
    } else {
      EXPECT_EQ(cell->directionBits, 0);
      EXPECT_TRUE(cell->moves.empty());
    }
  }
}

TEST_F(LandMapTest, MissingLayersExistWithEmptyCells) {
  Layer(-1, LayerFile(3, 2, kNames, {1, 1, 1, 1, 1, 1}));
  Layer(0, LayerFile(3, 2, kNames, {0, 0, 0, 0, 0, 2}));
  map_.Load();
  for (int layer : {-3, -2}) {
    ASSERT_TRUE(map_.HasLayer(layer));
    // The far corner of the 3 x 2 map, so the layer must have its full size although only layers
    // -1 and 0 have files.
    LandMapCell* cell = map_.GetCell(2, layer, 1);
    ASSERT_NE(cell, nullptr);
    EXPECT_EQ(cell->kind, -1);
    EXPECT_EQ(cell->passable, 0);
    EXPECT_EQ(map_.GetCellMesh(2, layer, 1), nullptr);
  }
  // x 2, y 1 gives index 2 + 3 * 1 = 5, the sixth kind in the file.
  EXPECT_EQ(map_.GetCell(2, 0, 1)->kind, 2) << "index x + width y";
  EXPECT_EQ(map_.GetCell(0, -1, 1)->kind, 1);
}

TEST_F(LandMapTest, ShortAndBrokenFiles) {
  LogCapture log;
  // Layer -3 is only 100 bytes: it counts as missing, and -2 sizes the map.
  Layer(-3, std::string(100, '\x7f'));
  // Layer -2 declares 3 x 2 cells but holds two and a half.
  std::string shortCells = LayerFile(3, 2, kNames, {1, 2});
  // Half of a third cell. Its byte must be dropped: completed with a zero it would read as kind 1.
  shortCells += '\x01';
  Layer(-2, shortCells);
  // Layer -1 declares a different size: the first file's size holds.
  Layer(-1, LayerFile(1, 1, kNames, {1}));
  map_.Load();
  EXPECT_EQ(map_.GetWidth(), 3);
  EXPECT_EQ(map_.GetHeight(), 2);
  EXPECT_TRUE(log.HasReportStartingWith("CLandMap::Load - File Shorter Than Its Header"));
  EXPECT_TRUE(log.HasReportStartingWith("CLandMap::Load - Short Cell Data"));
  EXPECT_TRUE(log.HasReportStartingWith("CLandMap::Load - Layer Size Differs From The First"));
  EXPECT_EQ(map_.GetCell(0, -3, 0)->kind, -1);
  EXPECT_EQ(map_.GetCell(0, -2, 0)->kind, 1);
  EXPECT_EQ(map_.GetCell(1, -2, 0)->kind, 2);
  EXPECT_EQ(map_.GetCell(0, -1, 0)->kind, 1);
  EXPECT_EQ(map_.GetCell(0, 0, 0)->kind, -1) << "layer 0 has no file";
  // The cells past a file's data stay as they were: no mesh, not passable
  // (floor there would let a walker into cells the map never had).
  const struct {
    // In layer -2 these are index 2, which has only half its bytes, and indices 3 and 5, which
    // have none. In layer -1 they lie outside the file's single cell.
    int x, layer, y;
  } unread[] = {{2, -2, 0}, {0, -2, 1}, {2, -2, 1}, {1, -1, 0}, {2, -1, 1}};
  for (const auto& c : unread) {
    const LandMapCell* cell = map_.GetCell(c.x, c.layer, c.y);
    ASSERT_NE(cell, nullptr);
    EXPECT_EQ(cell->kind, -1) << c.x << "," << c.layer << "," << c.y;
    EXPECT_EQ(cell->passable, 0) << c.x << "," << c.layer << "," << c.y;
    EXPECT_EQ(map_.GetCellMesh(c.x, c.layer, c.y), nullptr);
  }
}

TEST_F(LandMapTest, FilesThatCannotSizeTheMap) {
  struct Case {
    const char* what;
    std::string file;
  } cases[] = {
      {"100 bytes", std::string(100, '\0')},
      {"one byte short of the header", std::string(LandMapFile::kHeaderSize - 1, '\0')},
      {"too many cells", LayerFile(100000, 100000, kNames, {})},
      {"negative size", LayerFile(-5, 3, kNames, {1, 1})},
  };
  // Each case needs a new map, because a map keeps its size through Unload and an earlier case
  // could hide a failure.
  for (const Case& c : cases) {
    CLandMap map;
    map.SetPath("landmap\\maze", nullptr);
    for (int layer = -3; layer <= 0; ++layer) Layer(layer, c.file);
    LogCapture log;
    // Load returns 1 even when nothing could be read, so callers have to look at the width or
    // HasLayer to learn whether there is a map.
    EXPECT_EQ(map.Load(), 1) << c.what;
    EXPECT_TRUE(log.HasReportStartingWith("CLandMap::Load - ")) << c.what << ": no log line";
    EXPECT_EQ(map.GetWidth(), 0) << c.what;
    for (int layer = -3; layer <= 0; ++layer) EXPECT_EQ(map.GetCell(0, layer, 0), nullptr) << c.what;
  }
  CLandMap none;
  none.SetPath("landmap\\nothing", nullptr);
  EXPECT_EQ(none.Load(), 1);
  EXPECT_FALSE(none.HasLayer(0));
  EXPECT_EQ(none.GetCellMesh(0, 0, 0), nullptr);
}

TEST_F(LandMapTest, MeshNamesStayInsideTheirFields) {
  // Name 0 fills its whole field without a NUL; name 15 fills its 256 bytes
  // and the cells follow at once.
  std::vector<std::string> names(16);
  // The next field holds "tile1" and the cell after name 15 is 0x4141, the letters "AA". A reader
  // running over either field would return a longer name.
  names[0] = std::string(260, 'a');
  names[1] = "tile1";
  names[15] = std::string(256, 'b');
  const std::string file = LayerFile(1, 1, names, {0x4141});
  LandMapFile reader;
  ASSERT_EQ(reader.Read(reinterpret_cast<const uint8_t*>(file.data()), file.size()), LandMapFile::kOk);
  EXPECT_EQ(reader.MeshName(0), std::string(260, 'a'));
  EXPECT_EQ(reader.MeshName(1), "tile1");
  EXPECT_EQ(reader.MeshName(15), std::string(256, 'b'));
  EXPECT_EQ(reader.Kind(0), 0x4141);
  // The reader answers 0 here, which as a cell kind is passable floor. The map leaves unread cells
  // at -1 instead, so this 0 must not be taken for a stored cell.
  EXPECT_EQ(reader.Kind(1), 0) << "past the data";
}

TEST_F(LandMapTest, UnloadKeepsTheSizeAndLoadBuildsAgain) {
  Layer(0, LayerFile(2, 2, kNames, {1, 2, 0, 5}));
  map_.Load();
  map_.Unload();
  EXPECT_EQ(map_.GetWidth(), 2);
  EXPECT_EQ(map_.GetCell(0, 0, 0), nullptr);
  map_.Load();
  EXPECT_EQ(map_.GetCell(1, 0, 1)->kind, 5);
  map_.CreateLayers(-1, 4, 0, 0);
  EXPECT_EQ(map_.GetWidth(), 2) << "a negative size changes nothing";
  // The last two arguments are the first and last layer, both included, and layers above 0 are
  // allowed. New cells start with kind -1.
  map_.CreateLayers(1, 1, 3, 4);
  EXPECT_EQ(map_.GetCell(0, 4, 0)->kind, -1);
}

}  // namespace
