#include "resources/HeightField.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include "resources/HeightFieldScript.h"
#include "resources/LoadingWorkers.h"
#include "tests/platform/ImageTestFiles.h"
#include "tests/resources/ResourceTestSupport.h"
#include "tests/support/LogCapture.h"

namespace {

using kelvo_test::LogCapture;
using kelvo_test::ResourceGameFolder;

class HeightFieldTest : public ::testing::Test {
 protected:
  void Write(const std::string& relative, const std::string& bytes) {
    folder_.Write("resource/kelvo/heightfield/" + relative, bytes);
  }
  void WritePicture(const std::string& name, const d3dx::ArgbImage& picture) {
    const image_test::Bytes png = image_test::WritePng(picture);
    Write(name + ".png", std::string(png.begin(), png.end()));
  }
  void Load(const std::string& script) {
    Write("field.idx", script);
    field_.SetPath("heightfield\\field", nullptr);
    EXPECT_EQ(field_.Load(), 0);
  }
  const HeightFieldCell& Cell(int x, int y, int z) {
    const int32_t* b = field_.GetGrid().Bounds();
    HeightFieldCell* cell = field_.GetCell(x - b[0], y - b[2], z - b[4]);
    static HeightFieldCell none;
    EXPECT_NE(cell, nullptr) << x << "," << y << "," << z;
    return cell ? *cell : none;
  }

  ResourceGameFolder folder_;
  CHeightField field_;
};

TEST_F(HeightFieldTest, SetSizeMakesTheGridWithABlockedBoxInAFreeBorder) {
  Load("this.SetSize,0,3,0,1,0,2\n");
  const HeightFieldGrid& grid = field_.GetGrid();
  ASSERT_TRUE(grid.IsAllocated());
  EXPECT_EQ(std::vector<int32_t>(grid.Bounds(), grid.Bounds() + 6), (std::vector<int32_t>{-1, 4, -1, 2, -1, 3}));
  EXPECT_EQ(grid.SizeX(), 6);
  EXPECT_EQ(grid.SizeY(), 4);
  EXPECT_EQ(grid.SizeZ(), 5);
  int blocked = 0;
  for (int y = -1; y <= 2; ++y)
    for (int z = -1; z <= 3; ++z)
      for (int x = -1; x <= 4; ++x) {
        const HeightFieldCell& c = Cell(x, y, z);
        const bool inside = x >= 0 && x <= 3 && y >= 0 && y <= 1 && z >= 0 && z <= 2;
        EXPECT_EQ(c.blocked != 0, inside) << x << "," << y << "," << z;
        blocked += c.blocked;
        EXPECT_EQ(c.shade[0], 1.0f);
      }
  EXPECT_EQ(blocked, 4 * 2 * 3);
  // Indices count from the minima: x fastest, then z, then y.
  EXPECT_EQ(field_.GetCell(0, 0, 0), &const_cast<HeightFieldCell&>(Cell(-1, -1, -1)));
  for (auto [x, y, z] : {std::tuple{-1, 0, 0}, {6, 0, 0}, {0, 4, 0}, {0, 0, 5}, {0, -1, 0}}) {
    EXPECT_EQ(field_.GetCell(x, y, z), nullptr) << x << "," << y << "," << z;
  }
}

TEST_F(HeightFieldTest, APictureFillsItsLayerFromItsColours) {
  // Row 0 (the top) is the highest z of the picture.
  WritePicture("field0", image_test::Picture(4, 3,
                                             {0xFFFF0000, 0xFF000000, 0xFFFF00FF, 0xFF00FF10,  //
                                              0xFF008000, 0xFF80FF00, 0xFF000001, 0xFFFFFFFF,  //
                                              0xFF000000, 0xFF000000, 0xFF000000, 0xFF00FF00}));
  Load("this.SetSize,0,3,0,1,0,2\n");
  struct Case {
    int x, z;
    bool blocked;
    float shade;
    int blueZero;
  } cases[] = {
      {0, 2, true, 0.0f, 1},          // red blocks
      {1, 2, false, 0.0f, 1},         // black frees
      {2, 2, false, 0.0f, 1},         // magenta is the colour key: read as zero
      {3, 2, false, 1.0f, 0},         // green 255 with some blue
      {0, 1, false, 128 / 255.0f, 1},  //
      {1, 1, true, 1.0f, 1},          //
      {2, 1, false, 0.0f, 0},         //
      {3, 1, true, 1.0f, 0},          //
      {3, 0, false, 1.0f, 1},         //
  };
  for (const Case& c : cases) {
    const HeightFieldCell& cell = Cell(c.x, 0, c.z);
    EXPECT_EQ(cell.blocked != 0, c.blocked) << c.x << "," << c.z;
    EXPECT_NEAR(cell.shade[0], c.shade, 1e-5) << c.x << "," << c.z;
    EXPECT_EQ(cell.shade[1], cell.shade[0]);
    EXPECT_EQ(cell.shade[2], cell.shade[0]);
    EXPECT_EQ(cell.shade[3], 1.0f);
    EXPECT_EQ(cell.blueZero, c.blueZero) << c.x << "," << c.z;
  }
  EXPECT_TRUE(Cell(0, 1, 0).blocked) << "layer 1 is not read (y1 - 1 = 0)";
  EXPECT_FALSE(Cell(-1, 0, 0).blocked) << "the border stays free";
}

TEST_F(HeightFieldTest, PortalsAndObjectsInScriptOrder) {
  LogCapture log;
  Load("Portal.Add,stage2,1,0,2,10.5,0,-3\n"
       "Portal.Add,stage3,1,0,2,0,0,0\n"
       "this.SetSize,0,3,0,1,0,2\r\n"
       "Object.Add,1,2,3,waterfall\n"
       "Object.Add,4,5,6\n"
       "portal.add,lower,0,0,0,0,0,0\n"
       "Portal.Add,short\n");
  ASSERT_EQ(field_.GetPortals().size(), 3u);
  const CHeightFieldPortal* p = field_.FindPortal(1, 0, 2);
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(p->m_Name, "stage2") << "the first portal of the cell";
  EXPECT_EQ(p->m_Position, d3dx::Vector3(10.5f, 0.0f, -3.0f));
  EXPECT_EQ(field_.FindPortal(2, 0, 1), nullptr);
  EXPECT_EQ(field_.FindPortal(0, 0, 0)->m_Name, "short") << "missing values read as 0";
  EXPECT_TRUE(log.HasReportStartingWith("GetValueInt - Invalid ID"));
  EXPECT_TRUE(log.HasReportStartingWith("GetValueFloat - Invalid ID"));
  EXPECT_TRUE(log.HasReportStartingWith("GetValue - Invalid ID"));

  ASSERT_EQ(field_.GetObjects().size(), 2u);
  EXPECT_EQ(field_.GetObjects()[0]->m_Name, "waterfall");
  EXPECT_EQ(field_.GetObjects()[0]->m_Position, d3dx::Vector3(1, 2, 3));
  EXPECT_EQ(field_.GetObjects()[1]->m_Name, "");
  // No such sound effects: nothing plays, no copy is held.
  field_.StartObjectSounds();
  for (const auto& object : field_.GetObjects()) EXPECT_EQ(object->m_pSound, nullptr);
  EXPECT_TRUE(log.HasReport("this.SetSize,0,3,0,1,0,2")) << "each line is logged";

  field_.Unload();
  EXPECT_FALSE(field_.GetGrid().IsAllocated());
  EXPECT_TRUE(field_.GetPortals().empty());
  EXPECT_TRUE(field_.GetObjects().empty());
}

TEST_F(HeightFieldTest, AliasesAreFollowedBoundedAndLoopsSkipped) {
  // Layers 0..3: an alias to a picture, a self-alias, a loop, a chain one
  // alias longer than the bound.
  WritePicture("red", image_test::Flat(1, 1, 0xFFFF0000));
  WritePicture("clear", image_test::Flat(1, 1, 0xFF000000));
  Write("field0.txt", "Comment,x\nSetAlias, red \nSetAlias,clear\n");
  Write("field1.txt", "SetAlias,field1\n");
  Write("field2.txt", "SetAlias,loopb\n");
  Write("loopb.txt", "SetAlias,field2\n");
  for (int i = 0; i < CHeightField::kMaxAliasHops; ++i) {
    Write("hop" + std::to_string(i) + ".txt", "SetAlias,hop" + std::to_string(i + 1) + "\n");
  }
  WritePicture("hop" + std::to_string(CHeightField::kMaxAliasHops), image_test::Flat(1, 1, 0xFF000000));
  Write("field3.txt", "SetAlias,hop1\n");  // 16 aliases from field3 to the picture: followed
  Write("field4.txt", "SetAlias,hop0\n");  // 17: refused
  Write("field5.txt", "no alias here\n");
  LogCapture log;
  Load("this.SetSize,0,0,0,6,0,0\n");
  // A 1 x 1 picture fills x = 0, z = 0 - 1 + 1 = 0 of its layer.
  EXPECT_TRUE(Cell(0, 0, 0).blocked) << "field0 -> red";
  EXPECT_TRUE(Cell(0, 1, 0).blocked) << "self-alias: skipped, the box stays";
  EXPECT_TRUE(Cell(0, 2, 0).blocked) << "loop: skipped";
  EXPECT_FALSE(Cell(0, 3, 0).blocked) << "a chain of 16 aliases reaches its picture";
  EXPECT_TRUE(Cell(0, 4, 0).blocked) << "17 aliases are too many";
  EXPECT_TRUE(Cell(0, 5, 0).blocked) << "a text without SetAlias gives no picture";
  EXPECT_TRUE(log.HasReportStartingWith("CHeightField::Load - Alias Loop, Layer Skipped"));
  EXPECT_TRUE(log.HasReportStartingWith("CHeightField::Load - Alias Chain Too Long, Layer Skipped"));
  EXPECT_TRUE(log.HasReport("CHeightField::Load - Layer Text Without SetAlias, Layer Skipped", "heightfield\\field5"));
}

TEST_F(HeightFieldTest, HostileScriptsAndPicturesLeaveTheFieldSound) {
  LogCapture log;
  Write("field0.png", "not a picture");
  for (const char* script : {"this.SetSize,-2147483648,2147483647,0,1,0,1\n", "this.SetSize,0,100000,0,100000,0,1\n",
                             "this.SetSize,0,2147483647,0,0,0,0\n"}) {
    Load(script);
    EXPECT_FALSE(field_.GetGrid().IsAllocated()) << script;
    EXPECT_EQ(field_.GetCell(0, 0, 0), nullptr);
  }
  EXPECT_TRUE(log.HasReportStartingWith("CHeightField::Load - Field Too Large, Not Built"));
  // An inverted box holds no cells, and says so; an unreadable picture is skipped.
  Load("this.SetSize,5,0,0,1,3,0\n");
  EXPECT_EQ(field_.GetGrid().CellCount(), 0u);
  EXPECT_EQ(field_.GetCell(0, 0, 0), nullptr);
  EXPECT_TRUE(log.HasReportStartingWith("CHeightField::Load - Inverted Size, Empty Box"));
  Load("this.SetSize,0,1,0,1,0,1\n");
  EXPECT_TRUE(log.HasReportStartingWith("CHeightField::Load - Unreadable Layer Picture"));
  EXPECT_TRUE(Cell(0, 0, 0).blocked);
  // A picture too large to decode in good time (4000 x 4000 here), for
  // its own layer and for one whose alias names it: each layer says so and
  // keeps its box.
  const image_test::Bytes huge =
      image_test::ClaimPngSize(image_test::WritePng(image_test::Flat(4, 4, 0xFF000000)), 4000, 4000);
  Write("field0.png", std::string(huge.begin(), huge.end()));
  Write("field1.txt", "SetAlias,field0\n");
  Load("this.SetSize,0,1,0,2,0,1\n");
  EXPECT_TRUE(log.HasReport("CHeightField::Load - Layer Picture Too Large (at most 4096 a side and 4194304 pixels)",
                            "heightfield\\field0"))
      << log.Text();
  EXPECT_TRUE(Cell(0, 0, 0).blocked);
  EXPECT_TRUE(Cell(0, 1, 0).blocked);
}

// In a loading pass a worker builds the field (reading, decoding and
// filling) and the main thread takes it over: the same field as a whole
// load, also for layers whose aliases name one picture; a script without
// size is said when the field is taken over, and leaves it empty.
TEST_F(HeightFieldTest, ALoadingWorkerBuildsTheFieldAndTheMainThreadTakesItOver) {
  WritePicture("shared", image_test::Picture(2, 1, {0xFFFF0000, 0xFF00FF00}));
  Write("field0.txt", "SetAlias,shared\n");
  Write("field1.txt", "SetAlias,shared\n");
  Write("field2.png", [] {
    const image_test::Bytes png = image_test::WritePng(image_test::Flat(2, 1, 0xFF000000));
    return std::string(png.begin(), png.end());
  }());
  const std::string script = "this.SetSize,0,1,0,3,0,0\nPortal.Add,door,1,2,0,0,0,0\n";
  Load(script);
  CHeightField onWorker;
  onWorker.SetPath("heightfield\\field", nullptr);
  {
    CLoadingWorkers workers(1);
    CThreadElement* job = onWorker.BeginLoad();
    ASSERT_NE(job, nullptr);
    workers.Add(&onWorker, job);
    workers.WaitForAll();
    EXPECT_FALSE(onWorker.GetGrid().IsAllocated()) << "taken over only on the main thread";
    ASSERT_TRUE(workers.Finish(&onWorker, nullptr));
  }
  const HeightFieldGrid& a = field_.GetGrid();
  const HeightFieldGrid& b = onWorker.GetGrid();
  ASSERT_TRUE(b.IsAllocated());
  EXPECT_EQ(std::vector<int32_t>(a.Bounds(), a.Bounds() + 6), std::vector<int32_t>(b.Bounds(), b.Bounds() + 6));
  ASSERT_EQ(a.CellCount(), b.CellCount());
  int differing = 0, blocked = 0;
  for (int64_t y = 0; y < a.SizeY(); ++y)
    for (int64_t z = 0; z < a.SizeZ(); ++z)
      for (int64_t x = 0; x < a.SizeX(); ++x) {
        const HeightFieldCell* p = const_cast<HeightFieldGrid&>(a).Get(x, y, z);
        const HeightFieldCell* q = const_cast<HeightFieldGrid&>(b).Get(x, y, z);
        differing += p->blocked != q->blocked || p->shade[1] != q->shade[1] || p->blueZero != q->blueZero;
        blocked += q->blocked;
      }
  EXPECT_EQ(differing, 0);
  // Of the box's 2 x 4 cells, layers 0 and 1 (the shared picture) free
  // x = 1, layer 2 frees both.
  EXPECT_EQ(blocked, 2 * 4 - 1 - 1 - 2);
  EXPECT_NE(onWorker.FindPortal(1, 2, 0), nullptr);

  LogCapture log;
  Write("field.idx", "Portal.Add,a,0,0,0,0,0,0\n");
  CLoadingWorkers workers(1);
  workers.Add(&onWorker, onWorker.BeginLoad());
  workers.WaitForAll();
  EXPECT_EQ(log.Text().find("Caution"), std::string::npos) << "not on the worker";
  ASSERT_TRUE(workers.Finish(&onWorker, nullptr));
  EXPECT_FALSE(onWorker.GetGrid().IsAllocated());
  EXPECT_NE(log.Text().find("Caution: CHeightField::Load - Invalid Script (not Initialized)\theightfield\\field"),
            std::string::npos)
      << log.Text();
}

TEST_F(HeightFieldTest, NoScriptGivesAnEmptyFieldAndAScriptWithoutSizeIsLeftOutWithACaution) {
  LogCapture log;
  WritePicture("plain", image_test::Flat(2, 2, 0xFFFF0000));
  CHeightField picture;
  picture.SetPath("heightfield\\plain", nullptr);
  EXPECT_EQ(picture.Load(), 0);
  EXPECT_FALSE(picture.GetGrid().IsAllocated());
  // A field that was built before is emptied, not kept half-valid.
  Load("this.SetSize,0,1,0,1,0,1\n");
  ASSERT_TRUE(field_.GetGrid().IsAllocated());
  Load("Portal.Add,a,0,0,0,0,0,0\n");
  EXPECT_FALSE(field_.GetGrid().IsAllocated());
  EXPECT_EQ(field_.FindPortal(0, 0, 0), nullptr);
  EXPECT_NE(log.Text().find("Caution: CHeightField::Load - Invalid Script (not Initialized)\theightfield\\field"),
            std::string::npos)
      << log.Text();
}

TEST(HeightFieldGridTest, PicturePitchIsHonoured) {
  HeightFieldGrid grid;
  ASSERT_TRUE(grid.Create(-1, 2, -1, 1, -1, 2));
  // Two texels a row, rows 12 bytes apart: the padding must not be read.
  const uint8_t bits[] = {0, 0, 255, 255, 0, 0, 0, 255, 0, 0, 255, 255,  //
                          0, 0, 0, 255,   0, 0, 255, 255, 0, 0, 255, 255};
  grid.FillLayer(1, bits, 2, 2, 12);
  EXPECT_TRUE(grid.Get(1, 1, 2)->blocked);
  EXPECT_FALSE(grid.Get(2, 1, 2)->blocked);
  EXPECT_FALSE(grid.Get(1, 1, 1)->blocked);
  EXPECT_TRUE(grid.Get(2, 1, 1)->blocked);
  EXPECT_FALSE(grid.Get(3, 1, 2)->blocked) << "no third texel";
  grid.FillLayer(1, bits, 4, 2, 12);  // a pitch too small for the width is refused
  EXPECT_FALSE(grid.Get(3, 1, 2)->blocked);
}

}  // namespace

namespace {

// A box empty along x but spanning most of the 32-bit range along y and z
// makes a grid with no cells to block: it comes back at once instead of
// walking every (y, z) pair.
TEST(HeightFieldGridTest, ABoxEmptyAlongOneAxisIsNotWalked) {
  HeightFieldGrid grid;
  const int32_t box[6] = {2, -212, -2147483531, 2147480000, -5, 2147480000};
  const auto start = std::chrono::steady_clock::now();
  grid.CreateFromBox(box);
  // Walking the pairs would take years; ten seconds is room for a loaded
  // machine.
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(10));
  EXPECT_EQ(grid.CellCount(), 0u);
}

}  // namespace
