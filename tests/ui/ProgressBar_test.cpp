#include "ui/ProgressBar.h"

#include <gtest/gtest.h>

namespace {

// Draws (and so times) the bar for n frames, updating it as the frame does.
void Frames(CProgressBar& bar, int n) {
  for (int i = 0; i < n; ++i) {
    bar.Update();
    bar.Draw2D();
  }
}

TEST(ProgressBar, HiddenUntilARangeThenFillsByValue) {
  CProgressBar bar;
  EXPECT_TRUE(bar.IsDead());
  bar.SetRange(1, 4, "texture\\", "sub", nullptr);
  EXPECT_FALSE(bar.IsDead());
  EXPECT_EQ(bar.m_Caption, "texture\\");
  EXPECT_EQ(bar.m_SubCaption1, "sub");
  EXPECT_EQ(bar.m_SubCaption2, "");
  EXPECT_FLOAT_EQ(bar.FillFraction(), 0.25f);
  bar.Step(nullptr);
  EXPECT_EQ(bar.m_Value, 2);
  EXPECT_EQ(bar.m_Caption, "");
  EXPECT_EQ(bar.m_FlashLength, 0);
}

TEST(ProgressBar, AFullRangeFlashesThirtyFramesThenFadesOutAndDies) {
  CProgressBar bar;
  bar.SetRange(5, 5);
  EXPECT_EQ(bar.m_FlashLength, CProgressBar::kFlashLength);
  Frames(bar, 15);
  // Half-way the colour has reached white and the bar is full.
  float r = 0, g = 0, b = 0;
  bar.FlashColor(r, g, b);
  EXPECT_FLOAT_EQ(r, 1.0f);
  EXPECT_FLOAT_EQ(bar.FillFraction(), 1.0f);
  Frames(bar, 15);
  EXPECT_EQ(bar.m_FlashLength, 0);
  EXPECT_EQ(bar.GetState(), OBJECT_ENDING);
  Frames(bar, CProgressBar::kEndFade + 2);
  EXPECT_TRUE(bar.IsDead());
}

TEST(ProgressBar, AfterAResetTheBarIsFullWithoutFlashingUntilTheNextStep) {
  CProgressBar bar;
  bar.m_Rect.Set(16, 744, 896, 8);
  bar.SetRange(0, 3);
  bar.Reset();
  EXPECT_EQ(bar.m_Rect.m_X, 0);
  EXPECT_EQ(bar.m_Rect.m_Width, 896);  // the size stays
  EXPECT_FLOAT_EQ(bar.FillFraction(), 1.0f);
  EXPECT_EQ(bar.m_FlashLength, 0);
  bar.Step("x");
  EXPECT_EQ(bar.m_FlashLength, CProgressBar::kFlashLength);
  // A step past the maximum starts the flash again from its beginning.
  Frames(bar, 10);
  bar.Step("y");
  EXPECT_EQ(bar.m_FlashCounter, 0);
  EXPECT_EQ(bar.m_FlashLength, CProgressBar::kFlashLength);
}

// Steps that go on after the flash (during the fade) or a negative value
// never fill past either end of the bar.
TEST(ProgressBar, TheFillStaysInsideTheBar) {
  CProgressBar bar;
  bar.SetRange(3, 3);
  Frames(bar, CProgressBar::kFlashLength);
  ASSERT_EQ(bar.GetState(), OBJECT_ENDING);
  bar.m_FlashLength = 0;  // the fade, without a new flash
  bar.m_Value = 7;
  EXPECT_FLOAT_EQ(bar.FillFraction(), 1.0f);
  bar.SetPosition(-2);
  EXPECT_FLOAT_EQ(bar.FillFraction(), 0.0f);
}

}  // namespace

namespace {

TEST(ProgressBar, ALoadingFrameIsDueOnlyForANewLookAfterARefresh) {
  constexpr int64_t kMs = 1000000;
  CProgressBar bar;
  bar.m_Rect.m_X = 16, bar.m_Rect.m_Y = 744, bar.m_Rect.m_Width = 896, bar.m_Rect.m_Height = 8;
  bar.SetRange(0, 1000, nullptr);
  EXPECT_TRUE(bar.LoadingFrameDue(0));  // nothing drawn yet
  bar.NoteLoadingFrame(0);
  // One step of a thousand over 896 pixels leaves the fill where it was.
  bar.Step(nullptr);
  EXPECT_FALSE(bar.LoadingFrameDue(100 * kMs));
  bar.Step(nullptr);  // now the fill moves by a pixel
  EXPECT_FALSE(bar.LoadingFrameDue(10 * kMs));  // within a refresh of the last frame
  EXPECT_TRUE(bar.LoadingFrameDue(17 * kMs));
  bar.NoteLoadingFrame(17 * kMs);
  EXPECT_FALSE(bar.LoadingFrameDue(40 * kMs));
  // A new caption is a new look.
  bar.Step("texture\\");
  bar.m_Value = 2;
  EXPECT_TRUE(bar.LoadingFrameDue(40 * kMs));
  bar.NoteLoadingFrame(40 * kMs);
  // The completion flash moves every frame.
  bar.SetRange(5, 5, "texture\\");
  bar.NoteLoadingFrame(60 * kMs);
  EXPECT_TRUE(bar.LoadingFrameDue(80 * kMs));
}

}  // namespace
