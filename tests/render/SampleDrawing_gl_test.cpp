// The sample game's drawing command file on the OpenGL device, headless:
// its picture and its two lines of text, run through the resource manager,
// the interpreter and the 2D lists as at start-up, read back from a frame.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>

#include "core/DrawGuard.h"
#include "core/SceneAssembleror.h"
#include "core/ScreenScaler.h"
#include "foundation/StdUtils.h"
#include "platform/window/Window.h"
#include "render/BitmapControler.h"
#include "render/RenderContext.h"
#include "render/SimpleTextTextures2D.h"
#include "render/SimpleTextures2D.h"
#include "resources/RendererResourceLookup.h"
#include "resources/ResourceController.h"
#include "tests/resources/ResourceTestSupport.h"
#include "tests/support/TempFolder.h"
#include "tests/support/GfxTestDevice.h"

namespace {

using kelvo_test::SampleFile;

using kelvo_test::ColorNear;

class SampleDrawingGl : public ::testing::Test {
 protected:
  void SetUp() override {
    log.SetEnabled(true);
    g_pRenderContext = &context;
    folder.Write("resource/kelvo/texture/demo_picture.png", SampleFile("resource/sample/texture/demo_picture.png"));
    folder.Write("demo_drawing.txt", SampleFile("demo_drawing.txt"));
    // The built-in shaders, as the engine has them.
    const char* dir = std::getenv("KELVO_SAMPLE_DIR");
    for (const char* kind : {"vsh", "psh"})
      for (const auto& f : std::filesystem::directory_iterator(std::string(dir ? dir : "sample") + "/resource/kelvo/" + kind))
        folder.Write(std::string("resource/kelvo/") + kind + "/" + f.path().filename().string(),
                     SampleFile(std::string("resource/kelvo/") + kind + "/" + f.path().filename().string()));
    previousQuery = SetForegroundQuery([] { return true; });
    g_pRendererResources = &lookup;
    ASSERT_TRUE(window.Create("sample drawing test", 0, 0, 640, 480, false, true));
    bc = std::make_unique<CBitmapControler>();
    g_pBitmapControler = bc.get();
    ASSERT_TRUE(bc->Initialize(&window, 640, 480, false, false));
    scaler.Rebuild(640, 480, 1024, 768);
    bc->m_pScaler = &scaler;
    controller = std::make_unique<CResourceController>();
    controller->LoadDirectory(RESOURCE_PRIMARY, folder.EnginePath("resource\\kelvo").c_str(), nullptr);
    for (int kind : {0, 4, 8}) controller->Load_core(kind, RESOURCE_PRIMARY);
    g_pSimpleTextures2DFront = &front;
    g_pSimpleTextTextures2D = &panels;
    g_pSceneAssembleror = &interpreter;
  }
  void TearDown() override {
    g_pSceneAssembleror = nullptr;
    g_pSimpleTextures2DFront = nullptr;
    g_pSimpleTextTextures2D = nullptr;
    front.Clear();
    panels.Clear();
    controller.reset();
    bc.reset();
    g_pBitmapControler = nullptr;
    g_pRendererResources = nullptr;
    SetForegroundQuery(previousQuery);
    g_pRenderContext = nullptr;
  }
  uint32_t At(int x, int y) { return kelvo_test::SurfacePixel(bc->GetDevice(), x, y) & 0x00FFFFFF; }
  // Pixels of a rectangle brighter than mid-grey in every channel.
  int Ink(int x0, int y0, int x1, int y1) { return kelvo_test::BrightPixels(bc->GetDevice(), x0, y0, x1, y1); }

  kelvo_test::ResourceGameFolder folder;
  CStdUtils log;
  CRenderContext context;
  CRendererResourceLookup lookup;
  ForegroundQuery previousQuery = nullptr;
  platform::window::Window window;
  std::unique_ptr<CBitmapControler> bc;
  ScreenScaler scaler;
  std::unique_ptr<CResourceController> controller;
  CSimpleTextures2D front;
  CSimpleTextTextures2D panels;
  CSceneAssembleror interpreter;
};

TEST_F(SampleDrawingGl, ThePictureAndBothLinesOfTextShow) {
  interpreter.ExecuteBatchFile("demo_drawing.txt");
  ASSERT_EQ(front.Children().size(), 1u);
  ASSERT_EQ(panels.Children().size(), 1u);

  bc->SetBackColor(0.0f, 0.0f, 0.0f, 0.0f);
  bc->BeginScene();
  bc->End3DScene(1);
  front.RenderAndUpdate();
  panels.Render2D();
  bc->EndScene();
  EXPECT_TRUE(bc->Present());

  // The 128 x 128 picture at (64, 112) virtual, below the corner menu:
  // (40, 70) - (120, 150) in pixels, a white frame around a red and a
  // sky-blue half.
  EXPECT_TRUE(ColorNear(At(60, 110), 0xFF0000u, 12)) << std::hex << At(60, 110);
  EXPECT_TRUE(ColorNear(At(100, 110), 0x00A0FFu, 12)) << std::hex << At(100, 110);
  EXPECT_TRUE(ColorNear(At(42, 110), 0xFFFFFFu, 12)) << std::hex << At(42, 110);
  EXPECT_TRUE(ColorNear(At(130, 110), 0x000000u, 12)) << std::hex << At(130, 110);
  // The panel at (64, 560) virtual, below the arms, is (40, 350) on screen;
  // its lines are 24 texels high, 32 apart, at 0.625 pixels a texel. Each
  // left white ink in its own band and none below the second.
  const int japanese = Ink(40, 350, 360, 366);
  const int english = Ink(40, 370, 360, 386);
  EXPECT_GT(japanese, 100) << japanese;
  EXPECT_GT(english, 60) << english;
  EXPECT_EQ(Ink(40, 392, 360, 400), 0);
}

}  // namespace
