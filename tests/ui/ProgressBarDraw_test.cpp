// The loading bar's picture on the recording device: the shaded
// background, the fill by value with its corner colours, the outline.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "platform/gfx/record/RecordResources.h"
#include "render/BitmapControler.h"
#include "render/VertexRecords.h"
#include "tests/support/RecordRenderer.h"
#include "tests/support/TextureResources.h"
#include "ui/ProgressBar.h"

namespace {

using kelvo_test::VerticesOf;

TEST(ProgressBarDraw, BackgroundFillAndOutlineFollowTheValue) {
  kelvo_test::TextureResources resources;
  kelvo_test::RecordRenderer r;
  ASSERT_TRUE(r.Create());
  g_pBitmapControler = r.renderer.get();
  CProgressBar bar;
  bar.m_Rect.Set(16, 100, 200, 8);
  bar.SetRange(1, 4);
  r.device().ClearCalls();
  bar.Draw2D();

  const auto& draws = r.device().Draws();
  ASSERT_GE(draws.size(), 3u);
  const auto background = VerticesOf<TLVertex>(draws[0]);
  ASSERT_EQ(background.size(), 4u);
  EXPECT_EQ(background[0].diffuse, 0x77000000u);
  EXPECT_EQ(background[0].x, 16.0f);
  EXPECT_EQ(background[3].x, 216.0f);
  EXPECT_EQ(background[3].y, 108.0f);

  // A quarter filled; the bottom right corner is white, the top left darker.
  const auto fill = VerticesOf<TLVertex>(draws[1]);
  ASSERT_EQ(fill.size(), 4u);
  EXPECT_EQ(fill[1].x, 66.0f);
  EXPECT_EQ(fill[3].diffuse, 0xBFFFFFFFu);
  EXPECT_EQ(fill[1].diffuse, 0xBF3F7FBFu);
  EXPECT_EQ(fill[0].diffuse, 0xBF00003Fu);

  EXPECT_EQ(draws[2].type, gfx::PrimitiveType::LineStrip);
  const auto outline = VerticesOf<TLVertex>(draws[2]);
  ASSERT_EQ(outline.size(), 5u);
  EXPECT_EQ(outline[2].x, 216.0f);
  EXPECT_EQ(outline[4].x, outline[0].x);
  EXPECT_EQ(outline[0].diffuse, 0xFF000000u);
  g_pBitmapControler = nullptr;
}

}  // namespace
