// The message window's spinning cursor on the OpenGL device, headless: the
// sample's cursor mesh and toon textures through the resource manager, a
// render size below the virtual one as the engine has it, the window shown,
// set to full screen and given a text by its rows, and the frames read back.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "core/DrawGuard.h"
#include "core/SceneAssembleror.h"
#include "core/ScreenScaler.h"
#include "render/BitmapControler.h"
#include "render/Camera.h"
#include "resources/Mesh.h"
#include "resources/ResourceController.h"
#include "resources/ResourceKinds.h"
#include "tests/resources/ResourceTestSupport.h"
#include "tests/support/GfxTestDevice.h"
#include "tests/support/GlRenderer.h"
#include "ui/ErogeMessage.h"

namespace {

using kelvo_test::SampleFile;

constexpr int kWidth = 640, kHeight = 480;

// The cursor's yellow against the grey of the dimmed white back colour and
// the white text: much more red and green than blue.
bool IsCursorColour(uint32_t c) {
  const int r = static_cast<int>(c >> 16 & 0xFF), g = static_cast<int>(c >> 8 & 0xFF), b = static_cast<int>(c & 0xFF);
  return r > 150 && g > 120 && b + 60 < r;
}

class ErogeMessageDrawGl : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(gl.Start("message window", kWidth, kHeight));
    bc = gl.renderer.get();
    gl.context.m_BackgroundDraw = true;
    previousQuery = SetForegroundQuery([] { return true; });
    scaler.Rebuild(kWidth, kHeight, 1024, 768);
    bc->m_pScaler = &scaler;

    folder.Write("resource/kelvo/mesh/erogecursor.x", SampleFile("resource/sample/mesh/erogecursor.x"));
    for (const char* name : {"toon", "white"})
      folder.Write(std::string("resource/kelvo/texture/") + name + ".png",
                   SampleFile(std::string("resource/sample/texture/") + name + ".png"));
    controller = std::make_unique<CResourceController>();
    g_pResourceController = controller.get();
    controller->LoadDirectory(RESOURCE_PRIMARY, folder.EnginePath("resource\\kelvo").c_str(), nullptr);
    for (int kind : {RESOURCE_TEXTURE, RESOURCE_MESH}) controller->Load_core(kind, RESOURCE_PRIMARY);
    controller->BindCommonResources();
    ASSERT_NE(controller->GetResource(RESOURCE_MESH, "erogecursor"), nullptr);

    camera.Reset();
    g_pMainCamera = &camera;
    // Made before its resources are known, as at the engine's start-up.
    window = std::make_unique<CErogeMessage>();
    g_pErogeMessage = window.get();
  }
  void TearDown() override {
    g_pErogeMessage = nullptr;
    window.reset();
    g_pMainCamera = nullptr;
    CurrentCamera = nullptr;
    g_pResourceController = nullptr;
    controller.reset();
    SetForegroundQuery(previousQuery);
  }

  void Run(const std::string& line) { interpreter.ExecuteStatement(line.c_str(), nullptr, nullptr); }
  // One frame as the engine draws it: the scene camera's view, the 3D part
  // ended, then the window's overlay step (its draw and its reveal).
  void Frame() {
    bc->SetBackColor(1.0f, 1.0f, 1.0f, 1.0f);
    bc->BeginScene();
    camera.UpdateView();
    bc->End3DScene(1);
    window->RenderAndUpdate();
    bc->EndScene();
    ASSERT_TRUE(bc->Present());
  }
  // The pixels of the cursor's colour and their centre.
  int CursorPixels(float* cx = nullptr, float* cy = nullptr) {
    const std::vector<uint32_t> pixels = kelvo_test::SurfacePixels(bc->GetDevice(), 0, 0, kWidth, kHeight);
    EXPECT_EQ(pixels.size(), static_cast<size_t>(kWidth * kHeight));
    int count = 0;
    float sx = 0, sy = 0;
    for (size_t i = 0; i < pixels.size(); ++i) {
      if (!IsCursorColour(pixels[i])) continue;
      ++count;
      sx += static_cast<float>(i % kWidth);
      sy += static_cast<float>(i / kWidth);
    }
    if (cx && count) *cx = sx / static_cast<float>(count);
    if (cy && count) *cy = sy / static_cast<float>(count);
    return count;
  }

  kelvo_test::GlRenderer gl;
  CBitmapControler* bc = nullptr;
  ForegroundQuery previousQuery = nullptr;
  ScreenScaler scaler;
  kelvo_test::ResourceGameFolder folder;
  std::unique_ptr<CResourceController> controller;
  CCamera camera;
  std::unique_ptr<CErogeMessage> window;
  CSceneAssembleror interpreter;
};

// The cursor shows only once the text is wholly revealed, at the end of its
// last line in screen pixels (the lines are laid out in virtual pixels),
// whatever lens the scene camera has: one narrower than the cursor's own
// (the message game's 0.05) must not hide it.
TEST_F(ErogeMessageDrawGl, TheCursorShowsAtTheEndOfAWaitingTextWhateverTheCameraLens) {
  Run("Static.Eroge.Show");
  Run("Static.Eroge.SetType,1");
  for (float fov : {0.25f, 0.05f, 0.5f}) {
    camera.SetAngleOfView(fov);
    Run("Static.Eroge.Clear");
    Run("Static.Eroge.Set,First line\\nThe second line, a longer one");
    ASSERT_EQ(window->m_WriteLine, 1);
    Frame();
    EXPECT_EQ(CursorPixels(), 0) << fov << ": no cursor while the text is typed";
    for (int i = 0; i < 200 && !window->m_Waiting; ++i) window->Update();
    ASSERT_TRUE(window->m_Waiting);
    Frame();
    float cx = 0, cy = 0;
    const int pixels = CursorPixels(&cx, &cy);
    EXPECT_GT(pixels, 20) << fov << ": the cursor is drawn";
    const int32_t endX = window->m_FullScreenX + window->m_Lines[1].m_RevealWidth + 55;
    const int32_t endY = 45 * 1 + 43 + window->m_FullScreenY;
    EXPECT_NEAR(cx, static_cast<float>(scaler.ToRenderX(endX)), 4.0f) << fov;
    EXPECT_NEAR(cy, static_cast<float>(scaler.ToRenderY(endY)), 4.0f) << fov;
  }
  // The box at the bottom has none, though its text waits too.
  Run("Static.Eroge.SetType,0");
  ASSERT_TRUE(window->m_Waiting);
  Frame();
  EXPECT_EQ(CursorPixels(), 0) << "the box";
  // Hidden, it draws nothing.
  Run("Static.Eroge.SetType,1");
  Run("Static.Eroge.Hide");
  Frame();
  EXPECT_EQ(CursorPixels(), 0);
}

}  // namespace
