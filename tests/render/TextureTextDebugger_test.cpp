// The texture text debugger: dead until shown, its timing run with the log
// on and off, and its rows.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "render/TextureTextDebugger.h"
#include "resources/Texture.h"
#include "tests/core/AssemblerorTestSupport.h"
#include "tests/render/OverlayTestSupport.h"

namespace {

using overlay_test::OverlayTest;

// Checks the debugger by what it leaves behind: recorded draws, log text and texels in its
// texture. The timing tests note the log's length first and look only at what the run added, since
// making the debugger may log too. Count steps one character past each hit, so overlapping hits
// count as well. The last test reaches the same object through script commands and the global
// pointer.
size_t Count(const std::string& text, const std::string& what) {
  size_t n = 0;
  for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
  return n;
}

class Debugger : public OverlayTest {};

TEST_F(Debugger, DrawsTheWholeTextureOnlyWhileShown) {
  CTextureTextDebugger d;
  EXPECT_TRUE(d.IsDead());
  ASSERT_NE(d.GetTexture()->GetTexture(), nullptr);
  EXPECT_EQ(d.GetTexture()->GetWidth(), 1024);
  d.Render2D();
  EXPECT_TRUE(Draws().empty());
  d.Revive();
  d.Render2D();
  ASSERT_EQ(Draws().size(), 1u);
  QuadVertex q[4];
  std::memcpy(q, Draws()[0].vertices.data(), sizeof q);
  EXPECT_EQ(q[0].x, 0.0f);
  // The right edge is the texture's width mapped to the screen, not 1024 pixels as such.
  EXPECT_EQ(q[3].x, static_cast<float>(g_pBitmapControler->MapX(1024)));
}

TEST_F(Debugger, TheTimingRunReportsEachCountAndThreePeriodsInOrder) {
  CTextureTextDebugger d;
  const size_t before = r.Log().size();
  d.Benchmark();
  const std::string log = r.Log().substr(before);
  EXPECT_EQ(Count(log, "Report: LineCount = "), 23u);
  // After each count: the lock, the lines and the unlock, each a period.
  size_t at = 0;
  for (int n = 1; n <= 23; ++n) {
    // The search position only moves forward, so each find also proves the order. The closing tag
    // ends the number: without it, 1 would also match 10 to 19.
    at = log.find("Report: LineCount = " + std::to_string(n) + "<br>", at);
    ASSERT_NE(at, std::string::npos) << n;
    for (const char* step : {"BeginTextUpdate", "DrawTextAA", "EndTextUpdate"}) {
      const std::string name = std::string("CTextureTextDebugger::") + step;
      at = log.find("BeginPeriod: " + name, at);
      ASSERT_NE(at, std::string::npos) << n << step;
      at = log.find("EndPeriod: ", at);
      ASSERT_NE(at, std::string::npos) << n << step;
      // The first mention of the name after the end mark must directly follow a tab, which ties
      // that end to the period just begun.
      EXPECT_EQ(log.find(name, at), log.find("\t" + name, at) + 1) << n << step;
    }
  }
  // The last run leaves 23 lines of 32: ink down to the 23rd.
  CTexture& t = *d.GetTexture();
  t.BeginTextUpdate(false);
  const uint32_t* bits = t.GetLockedTexture();
  const int pitch = t.GetLockedPitch() / 4;
  bool lastLine = false;
  for (int y = 32 * 22; y < 32 * 23 && bits && !lastLine; ++y)
    for (int x = 0; x < 512 && !lastLine; ++x) lastLine = bits[y * pitch + x] != 0;
  t.EndTextUpdate();
  EXPECT_TRUE(lastLine);
}

TEST_F(Debugger, WithTheLogOffOnlyTheDrawingRuns) {
  CTextureTextDebugger d;
  r.log->SetEnabled(false);
  const size_t before = r.Log().size();
  d.Benchmark();
  EXPECT_EQ(r.Log().size(), before);
  // The log belongs to the fixture, so it is switched on again before teardown.
  r.log->SetEnabled(true);
}

class DebuggerRows : public assembleror_test::InterpreterTest {};

TEST_F(DebuggerRows, ShowHideAndUpdate) {
  CTextureTextDebugger d;
  CTextureTextDebugger* saved = g_pTextureTextDebugger;
  // The commands act on the global debugger. The old pointer is put back at the end, before the
  // local object goes away.
  g_pTextureTextDebugger = &d;
  Run("TextureTextDebugger.Show");
  EXPECT_FALSE(d.IsDead());
  Run("TextureTextDebugger.Update");
  // Update runs the timing, whose last count is 23.
  EXPECT_TRUE(Logged("LineCount = 23"));
  Run("TextureTextDebugger.Hide");
  EXPECT_TRUE(d.IsDead());
  EXPECT_FALSE(Logged("Invalid Command"));
  g_pTextureTextDebugger = saved;
}

}  // namespace
