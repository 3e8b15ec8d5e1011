// The statistics overlay's lines, the performance counter list, the debug
// buffer names and the back-buffer captures on the recording device.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "core/Engine.h"
#include "render/BitmapControler.h"
#include "tests/support/RecordRenderer.h"

namespace {

using kelvo_test::RecordRenderer;

// The kind decides which of the three values follows the label: 0 the integer, 1 the float, 2 the
// text. Other kinds show nothing, whatever the values hold.
PerformanceCounter* Counter(int32_t kind, const char* label, int32_t i, float f, const char* text) {
  auto* c = new PerformanceCounter;
  c->kind = kind;
  c->label = label;
  c->intValue = i;
  c->floatValue = f;
  c->textValue = text;
  return c;
}

// Lines are 19 apart: the fixed four stand at 11, 30, 49 and 68. Counters start at 106, which
// leaves the place at 87 free. The x position is counted in a width of 1024, not in the 640 pixels
// of the back buffer.
TEST(RendererStats, FourLinesAndOneLinePerCounter) {
  RecordRenderer r;
  ASSERT_TRUE(r.Create());
  CBitmapControler& bc = *r.renderer;
  int32_t fps = 59, drawn = 12, culled = 3;
  // The settings hold pointers, so these locals must outlive every call of BuildStatsLines.
  bc.m_Settings.framesPerSecond = &fps;
  bc.m_Settings.drawnMeshes = &drawn;
  bc.m_Settings.culledMeshes = &culled;
  std::vector<RendererTextLine> lines = bc.BuildStatsLines();
  ASSERT_EQ(lines.size(), 4u);
  const struct {
    const char* text;
    int32_t y;
  } fixed[] = {{"59fps", 11}, {"VideoRAM 0kb", 30}, {"Object 12", 49}, {"Culled 3", 68}};
  for (size_t i = 0; i < 4; ++i) {
    EXPECT_EQ(lines[i].text, fixed[i].text);
    EXPECT_EQ(lines[i].y, fixed[i].y);
    EXPECT_EQ(lines[i].x, 1024 - 12);
    EXPECT_EQ(lines[i].alignment, 1);
    EXPECT_EQ(lines[i].font, 0);
  }
  bc.m_PerformanceCounters.Add(Counter(0, "Speed ", 42, 0, ""));
  bc.m_PerformanceCounters.Add(Counter(1, "Ratio ", 0, 0.5f, ""));
  bc.m_PerformanceCounters.Add(Counter(2, "Phase ", 0, 0, "run"));
  bc.m_PerformanceCounters.Add(Counter(9, "Hidden", 1, 1, "x"));
  bc.m_PerformanceCounters.Add(Counter(2, "A label far too long ", 0, 0, "for the line"));
  lines = bc.BuildStatsLines();
  ASSERT_EQ(lines.size(), 9u);
  EXPECT_EQ(lines[4].text, "Speed 42");
  EXPECT_EQ(lines[4].y, 106);
  EXPECT_EQ(lines[5].text, "Ratio 0.500000");
  EXPECT_EQ(lines[5].y, 125);
  EXPECT_EQ(lines[6].text, "Phase run");
  EXPECT_EQ(lines[6].y, 144);
  // A counter of unknown kind still takes up a line, so the counters after it keep their places.
  EXPECT_EQ(lines[7].text, "");
  // The limit applies to label and value together: the label has 21 characters, which leaves room
  // for one letter of the text.
  EXPECT_EQ(lines[8].text, "A label far too long f");  // 22 characters
}

TEST(RendererStats, DrawStatsHandsTheLinesToTheTextDrawing) {
  RecordRenderer r;
  // Static, because the hook's lambda captures nothing and can still reach a static local. It is
  // cleared in case the test runs more than once in a process.
  static std::vector<std::string> drawn;
  drawn.clear();
  g_RendererHooks.DrawStatsText = [](const std::vector<RendererTextLine>& lines) {
    for (const RendererTextLine& line : lines) drawn.push_back(line.text);
  };
  EXPECT_EQ(r.renderer->DrawStats(), 1);  // no device
  ASSERT_TRUE(r.Create());
  r.renderer->m_PerformanceCounters.Add(Counter(5, "skipped", 0, 0, ""));
  EXPECT_EQ(r.renderer->DrawStats(), 0);
  // The fifth counter's kind shows nothing: its line is empty.
  EXPECT_EQ(drawn, (std::vector<std::string>{"0fps", "VideoRAM 0kb", "Object 0", "Culled 0", ""}));
  // A late frame skips the overlay: the result is 1, as without a device, and the list stays at
  // five because the hook was not called again.
  r.context.m_LateFrame = true;
  EXPECT_EQ(r.renderer->DrawStats(), 1);
  EXPECT_EQ(drawn.size(), 5u);
  // The hook is global and would otherwise stay installed for later tests.
  g_RendererHooks.DrawStatsText = nullptr;
}

// The fixture's renderer starts where the engine's first frame does, whatever
// an earlier test of the executable drew outside the engine's frames.
TEST(RendererStats, AFreshFixtureShowsNoMeshesDrawnOrCulled) {
  // Leftover counts are planted before the fixture is built, so the zeros below show that it does
  // not carry them over.
  g_FrameStatistics[0] = 155;
  g_FrameStatistics[1] = 7;
  RecordRenderer r;
  ASSERT_TRUE(r.Create());
  const std::vector<RendererTextLine> lines = r.renderer->BuildStatsLines();
  ASSERT_GE(lines.size(), 4u);
  EXPECT_EQ(lines[2].text, "Object 0");
  EXPECT_EQ(lines[3].text, "Culled 0");
}

// Remove returns the index at which the counter was found, or the count when it is not in the
// list: 1 for b, then 2 for the stranger in a list of two. Null gives 0, the same as the first
// entry, so the result alone does not prove a removal. Later entries move up, which puts c at
// index 1.
TEST(RendererStats, RemovingACounter) {
  CPerformanceCounters list;
  PerformanceCounter* a = Counter(0, "a", 0, 0, "");
  PerformanceCounter* b = Counter(0, "b", 0, 0, "");
  PerformanceCounter* c = Counter(0, "c", 0, 0, "");
  list.Add(a);
  list.Add(b);
  list.Add(c);
  EXPECT_EQ(list.Remove(nullptr), 0u);
  EXPECT_EQ(list.Remove(b), 1u);
  ASSERT_EQ(list.Count(), 2u);
  EXPECT_EQ(list.At(1), c);
  PerformanceCounter stranger;
  EXPECT_EQ(list.Remove(&stranger), 2u);
  EXPECT_EQ(list.Count(), 2u);
}

// Names are matched with their case, so "glarebuffer" gets 0, the result for an unknown name. Two
// different names share kind 1.
TEST(RendererStats, DebugDumpNames) {
  const struct {
    const char* name;
    int32_t kind;
  } cases[] = {{"SoftShadowBuffer", 7}, {"EdgeBuffer", 6},       {"SuperLowBuffer", 5}, {"EnvBuffer", 1},
               {"CubeMapBuffer", 1},    {"ShadowBuffer", 2},     {"ReflectionBuffer", 3}, {"GlareBuffer", 4},
               {"glarebuffer", 0},      {"", 0}};
  for (const auto& c : cases) EXPECT_EQ(CBitmapControler::DebugDumpKindFromName(c.name), c.kind) << c.name;
}

TEST(RendererStats, SaveBackBufferWritesThePartAsked) {
  RecordRenderer r;
  ASSERT_TRUE(r.Create());
  // Paint the back buffer: one known pixel at (3, 2).
  gfx::Surface* back = nullptr;
  r.device().GetBackBuffer(0, 0, &back);
  gfx::LockedRect lr;
  ASSERT_EQ(back->LockRect(lr, nullptr, 0), gfx::kOk);
  // The pitch counts bytes, so the row is found through a byte pointer before indexing whole
  // 32-bit pixels.
  static_cast<uint32_t*>(static_cast<void*>(static_cast<uint8_t*>(lr.bits) + 2 * lr.pitch))[3] = 0xFF102030u;
  back->UnlockRect();
  back->Release();
  // Right and bottom are excluded: columns 2 to 5 and rows 1 to 3, hence 4 x 3 pixels.
  const gfx::Rect part{2, 1, 6, 4};
  ASSERT_TRUE(r.renderer->SaveBackBuffer((r.folder.Path() + "part.bmp").c_str(), &part));
  const std::string bmp = r.folder.Read("part.bmp");
  // 4 x 3 pixels, rows of 12 bytes, bottom-up.
  ASSERT_EQ(bmp.size(), 54u + 3 * 12);
  EXPECT_EQ(static_cast<uint8_t>(bmp[18]), 4);
  EXPECT_EQ(static_cast<uint8_t>(bmp[22]), 3);
  // (3, 2) is column 1, row 1 of the part; stored bottom-up, row 1 of
  // three stays row 1.
  const size_t at = 54 + 1 * 12 + 1 * 3;
  // The file stores blue, green, red, so 0x102030 appears as 30, 20, 10 and the alpha byte is
  // dropped.
  EXPECT_EQ(static_cast<uint8_t>(bmp[at]), 0x30);
  EXPECT_EQ(static_cast<uint8_t>(bmp[at + 1]), 0x20);
  EXPECT_EQ(static_cast<uint8_t>(bmp[at + 2]), 0x10);
  // Without a device nothing is written.
  RecordRenderer none;
  EXPECT_FALSE(none.renderer->SaveBackBuffer((none.folder.Path() + "x.bmp").c_str(), nullptr));
  EXPECT_FALSE(none.folder.Exists("x.bmp"));
}

// Paints the whole back buffer in one colour.
void Paint(RecordRenderer& r, uint32_t color) {
  // GetBackBuffer hands out a reference, which is released at the end. The loops assume the
  // fixture's back buffer of 640 x 480.
  gfx::Surface* back = nullptr;
  r.device().GetBackBuffer(0, 0, &back);
  gfx::LockedRect lr;
  back->LockRect(lr, nullptr, 0);
  for (int y = 0; y < 480; ++y)
    for (int x = 0; x < 640; ++x)
      static_cast<uint32_t*>(static_cast<void*>(static_cast<uint8_t*>(lr.bits) + y * lr.pitch))[x] = color;
  back->UnlockRect();
  back->Release();
}

// Snapshots are named by a time stamp in whole seconds, so two in one second share a file name.
// The first picture is blue and the second green, which lets the bytes tell which one was kept.
TEST(RendererStats, ASnapshotInTheSameSecondReplacesTheFirst) {
  RecordRenderer r;
  ASSERT_TRUE(r.Create());
  std::string before, after;
  size_t files = 0;
  for (int attempt = 0; attempt < 3; ++attempt) {
    CStdUtils::GetTimeStamp(before);
    Paint(r, 0xFF0000FFu);
    r.renderer->SaveSnapshot();
    Paint(r, 0xFF00FF00u);
    r.renderer->SaveSnapshot();
    CStdUtils::GetTimeStamp(after);
    // Equal stamps on both sides prove that both saves fell in one second. If the second changed,
    // the folder is removed so that files from this attempt are not counted in the next.
    if (before == after) break;
    std::filesystem::remove_all(r.folder.Path() + "snapshot");
  }
  // This also ends the test before the loop below would open a folder that the last failed attempt
  // has removed.
  ASSERT_EQ(before, after) << "three attempts each crossed a second";
  for (const auto& e : std::filesystem::directory_iterator(r.folder.Path() + "snapshot")) {
    ++files;
    EXPECT_EQ(e.path().filename().string(), after + ".bmp");
    const std::string bmp = r.folder.Read("snapshot/" + after + ".bmp");
    ASSERT_EQ(bmp.size(), 54u + 640u * 480u * 3u);
    EXPECT_EQ(static_cast<uint8_t>(bmp[54]), 0x00);  // blue of the second picture
    EXPECT_EQ(static_cast<uint8_t>(bmp[55]), 0xFF);  // green
  }
  EXPECT_EQ(files, 1u);
}

}  // namespace
