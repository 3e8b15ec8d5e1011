/*
 * Checks how the engine turns a chosen width into the global screen metrics and the scaler that
 * maps virtual coordinates to render pixels. The render resolution command is the step that
 * rebuilds the layout: a new window size waits for it in part, and a maximum width caps it. Widths
 * outside the supported set leave the last setting in place. The final test covers the resource
 * paths built from the engine's directory names.
 */
#include <gtest/gtest.h>

#include "core/Engine.h"
#include "core/ScreenMetrics.h"
#include "core/ScreenScaler.h"
#include "tests/core/EngineTestSupport.h"

namespace {

using kelvo_test::EngineTest;

class EngineScreenTest : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    engine_->Initialize();
  }
  // Looked up through the engine at each call; Initialize has to have run first.
  const ScreenScaler& Scaler() const { return *engine_->m_pScreenScaler; }
};

TEST_F(EngineScreenTest, RenderResolutions) {
  // The centre viewport is three quarters as wide as it is high, and the margin is half of what
  // remains: for 640 by 480, 480 * 3 / 4 = 360 and (640 - 360) / 2 = 140. The scale is the render
  // width over 1024.
  struct Case {
    int width, height, halfW, halfH, margin, widthType;
    ScreenViewport centre;
    float scale;
    int lastVirtualX, firstOutside;
  } cases[] = {
      {640, 480, 320, 240, 140, 0, {140, 0, 360, 480}, 0.625f, 639, 640},
      {800, 600, 400, 300, 175, 1, {175, 0, 450, 600}, 0.78125f, 799, 800},
      {1024, 768, 512, 384, 224, 2, {224, 0, 576, 768}, 1.0f, 1023, 1024},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.width);
    engine_->SetRenderResolution(c.width);
    const ScreenMetrics& m = g_ScreenMetrics;
    EXPECT_EQ(m.renderWidth, c.width);
    EXPECT_EQ(m.renderHeight, c.height);
    EXPECT_EQ(m.halfRenderWidth, c.halfW);
    EXPECT_EQ(m.halfRenderHeight, c.halfH);
    EXPECT_EQ(m.renderMargin, c.margin);
    // Margin of the virtual screen, which stays at 1024 by 768 here: (1024 - 576) / 2 = 224 at any
    // render width.
    EXPECT_EQ(m.virtualMargin, 224);
    EXPECT_EQ(m.renderViewport, (ScreenViewport{0, 0, c.width, c.height}));
    EXPECT_EQ(m.virtualViewport, (ScreenViewport{0, 0, 1024, 768}));
    EXPECT_EQ(m.centreViewport, c.centre);
    EXPECT_EQ(engine_->m_VirtualRect, (EngineRect{0, 0, 1024, 768}));
    EXPECT_EQ(engine_->m_FrameBufferWidthType, c.widthType);
    EXPECT_EQ(Scaler().m_XScale, c.scale);
    EXPECT_EQ(Scaler().m_YScale, c.scale);
    // The last virtual column must land on the last render column: 1023 * 0.625 = 639.375, cut to
    // 639, while 1024 gives 640, the first one outside.
    EXPECT_EQ(Scaler().ToRenderX(1023), c.lastVirtualX);
    EXPECT_EQ(Scaler().ToRenderX(1024), c.firstOutside);
    EXPECT_EQ(Scaler().ToRenderY(767), static_cast<int>(767 * c.scale));
    // Negative positions are cut toward zero, not rounded down: at 800 wide, -8 * 0.78125 = -6.25
    // becomes -6.
    EXPECT_EQ(Scaler().ToRenderX(-8), static_cast<int>(-8 * c.scale));
  }
}

TEST_F(EngineScreenTest, TheScalerBeforeItsFirstRebuildAndWithItsFlagClear) {
  // A scaler that was never rebuilt maps everything to 0, whereas one with its flag clear passes
  // coordinates through unchanged.
  ScreenScaler fresh;
  EXPECT_EQ(fresh.ToRenderX(500), 0);
  EXPECT_EQ(fresh.ToRenderY(500), 0);
  engine_->SetRenderResolution(640);
  engine_->m_pScreenScaler->m_Scaling = 0;
  EXPECT_EQ(Scaler().ToRenderX(1023), 1023);
  EXPECT_EQ(Scaler().ToRenderY(-3), -3);
}

TEST_F(EngineScreenTest, TheMaximumWidthLimitsTheRenderWidth) {
  engine_->SetRenderResolution(1024);
  engine_->SetMaxRenderWidth(800);  // below the render width: lowered at once
  EXPECT_EQ(g_ScreenMetrics.maxRenderHeight, 600);
  EXPECT_EQ(g_ScreenMetrics.renderWidth, 800);
  EXPECT_EQ(Scaler().ToRenderX(1023), 799);
  engine_->SetRenderResolution(1024);  // above the maximum: reduced to it
  EXPECT_EQ(g_ScreenMetrics.renderWidth, 800);
  engine_->SetMaxRenderWidth(1024);  // raising changes nothing until the next command
  EXPECT_EQ(g_ScreenMetrics.renderWidth, 800);
  engine_->SetRenderResolution(1024);
  EXPECT_EQ(g_ScreenMetrics.renderWidth, 1024);
}

TEST_F(EngineScreenTest, TheWindowSizeReachesTheLayoutWithTheNextRenderResolution) {
  engine_->SetRenderResolution(640);
  engine_->SetWindowSize(800);
  const ScreenMetrics& m = g_ScreenMetrics;
  EXPECT_EQ(m.virtualHeight, 600);
  EXPECT_EQ(m.halfVirtualWidth, 400);
  EXPECT_EQ(m.halfVirtualHeight, 300);
  // The virtual sizes change at once, but the margin and the scaler keep their values for 1024
  // until the next render resolution command.
  EXPECT_EQ(m.virtualMargin, 224);
  EXPECT_EQ(Scaler().m_VirtualWidth, 1024);
  // The same width again still rebuilds the layout: the margin becomes (800 - 450) / 2 = 175 and
  // the scale 640 / 800 = 0.8, so 799 maps to 639.
  engine_->SetRenderResolution(640);
  EXPECT_EQ(m.virtualMargin, 175);
  EXPECT_EQ(m.virtualViewport, (ScreenViewport{0, 0, 800, 600}));
  EXPECT_EQ(engine_->m_VirtualRect, (EngineRect{0, 0, 800, 600}));
  EXPECT_EQ(Scaler().m_XScale, 0.8f);
  EXPECT_EQ(Scaler().ToRenderX(799), 639);
}

TEST_F(EngineScreenTest, UnknownWidthsKeepTheLastSetting) {
  SetDebug(true);
  // Render and window widths differ, so a rejected width that fell back to some common default
  // would show in one of them.
  engine_->SetRenderResolution(800);
  engine_->SetWindowSize(1024);
  const ScreenMetrics before = g_ScreenMetrics;
  for (int width : {0, -640, 700, 1280, 4096}) {
    engine_->SetRenderResolution(width);
    engine_->SetMaxRenderWidth(width);
    engine_->SetWindowSize(width);
  }
  const ScreenMetrics& m = g_ScreenMetrics;
  EXPECT_EQ(m.renderWidth, before.renderWidth);
  EXPECT_EQ(m.renderHeight, before.renderHeight);
  EXPECT_EQ(m.maxRenderWidth, before.maxRenderWidth);
  EXPECT_EQ(m.virtualWidth, before.virtualWidth);
  EXPECT_EQ(m.centreViewport, before.centreViewport);
  EXPECT_EQ(engine_->m_FrameBufferWidthType, 1);
  EXPECT_EQ(Scaler().ToRenderX(1023), 799);
  EXPECT_NE(ReadLog().find("Report: CEngine::SetRenderResolution - Invalid Width, kept\t700<br>"),
            std::string::npos);
  EXPECT_NE(ReadLog().find("Report: CEngine::SetWindowSize - Invalid Width, kept\t-640<br>"), std::string::npos);
}

TEST_F(EngineScreenTest, ResourceFolderPaths) {
  const std::string root = GetStdUtils().ProgramFolder() + "resource";
  engine_->m_GameDirectory = "game";
  struct Case {
    void (CEngine::*get)(std::string&, bool) const;
    bool trailing;
    std::string expected;
  } cases[] = {
      {&CEngine::GetResourceDirectoryPath, false, root},
      {&CEngine::GetResourceDirectoryPath, true, root + "\\"},
      {&CEngine::GetGameDirectoryPath, false, root + "\\game"},
      {&CEngine::GetGameDirectoryPath, true, root + "\\game\\"},
      // An empty scene directory still adds its separator.
      {&CEngine::GetSceneDirectoryPath, false, root + "\\"},
      {&CEngine::GetSceneDirectoryPath, true, root + "\\\\"},
  };
  for (const Case& c : cases) {
    // The old text must be replaced, not appended to.
    std::string out = "old";
    (engine_.get()->*c.get)(out, c.trailing);
    EXPECT_EQ(out, c.expected);
  }
}

}  // namespace
