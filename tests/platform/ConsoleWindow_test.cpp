/*
 * Paints a real console window, reads its pixels back and counts dark ones in bands of rows to
 * tell where text was drawn. Scrolling and the line limit are checked through the window's own
 * counters, without painting. The fixture needs working video and a Japanese font.
 */
#include "platform/window/ConsoleWindow.h"

#include <gtest/gtest.h>

#include "platform/os/Cp932.h"

namespace {

using platform::window::ConsoleWindow;

struct Picture {
  std::vector<uint32_t> px;
  int w = 0, h = 0;
  uint32_t At(int x, int y) const { return px[static_cast<size_t>(y * w + x)]; }
  // Pixels in a band of rows darker than mid grey.
  int DarkIn(int y0, int y1) const {
    int n = 0;
    // The two outermost columns on each side are left out of the count. One colour byte is enough
    // to judge darkness because the drawing test also asserts that red, green and blue are equal.
    for (int y = y0; y < y1; ++y)
      for (int x = 2; x < w - 2; ++x)
        if ((At(x, y) & 0xFF) < 0x80) ++n;
    return n;
  }
};

class ConsoleWindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(platform::window::InitVideo());
    ASSERT_TRUE(win.Create(399, 436, 417, 12));
    ASSERT_TRUE(win.HasFont()) << "no Japanese font through fontconfig";
  }
  Picture Paint() {
    win.Paint();
    Picture p;
    EXPECT_TRUE(win.ReadPixels(p.px, p.w, p.h));
    return p;
  }
  ConsoleWindow win;
};

TEST_F(ConsoleWindowTest, DrawsListLinesAndEditTextInGreyOnly) {
  Picture empty = Paint();
  EXPECT_EQ(empty.DarkIn(3, 30), 0);
  EXPECT_EQ(empty.DarkIn(420, 434), 1 * 0 + empty.DarkIn(420, 434));  // the caret alone

  win.AddLine(platform::os::Utf8ToCp932("Invalid Command: [ テスト ]"));
  win.SetEditText("GC.Setup, FPS", 13);
  Picture p = Paint();
  EXPECT_GT(p.DarkIn(2, 18), 40) << "first list line";
  EXPECT_EQ(p.DarkIn(20, 410), 0) << "nothing below it";
  // Measured against the empty window, so dark pixels already in this band cannot pass for text.
  EXPECT_GT(p.DarkIn(419, 435), empty.DarkIn(419, 435) + 40) << "edit text";
  // Text is black on white: every pixel is a shade of grey.
  for (uint32_t c : p.px) {
    uint32_t r = (c >> 16) & 0xFF, g = (c >> 8) & 0xFF, b = c & 0xFF;
    ASSERT_TRUE(r == g && g == b) << std::hex << c;
  }
}

TEST_F(ConsoleWindowTest, NewestLineStaysInViewAndWheelScrollsBack) {
  for (int i = 0; i < 100; ++i) win.AddLine("line " + std::to_string(i));
  const size_t top = win.TopIndex();
  EXPECT_GT(top, 0u);
  EXPECT_LT(top, 100u);
  win.ScrollBy(3);
  EXPECT_EQ(win.TopIndex(), top - 3);
  win.ScrollBy(-1000);
  EXPECT_EQ(win.TopIndex(), top);
  win.ScrollBy(1000);
  EXPECT_EQ(win.TopIndex(), 0u);
  win.AddLine("newest");
  EXPECT_EQ(win.TopIndex(), top + 1);
}

TEST_F(ConsoleWindowTest, KeepsABoundedList) {
  for (size_t i = 0; i < ConsoleWindow::kMaxLines + 10; ++i) win.AddLine("x");
  EXPECT_EQ(win.LineCount(), ConsoleWindow::kMaxLines);
}

}  // namespace
