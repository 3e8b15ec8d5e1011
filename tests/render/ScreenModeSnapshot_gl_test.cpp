// The main window of the engine on the OpenGL device, headless: the
// resolution and screen-mode rows reset the device to the new size and
// mode, and F11 on the main window saves the back buffer of that size.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <vector>

#include "core/Engine.h"
#include "core/Form.h"
#include "core/SceneAssembleror.h"
#include "core/ScreenMetrics.h"
#include "foundation/StdUtils.h"
#include "platform/window/VirtualKeys.h"
#include "platform/window/Window.h"
#include "render/BitmapControler.h"
#include "render/RenderContext.h"
#include "tests/support/TempFolder.h"

namespace {

namespace pw = platform::window;

// Assembles four bytes, lowest first, so 80 02 00 00 gives 640. The top byte is cast before its
// shift because a value of 0x80 or more would not fit a signed int. The caller must ensure that at
// + 3 is inside the vector.
uint32_t U32(const std::vector<uint8_t>& b, size_t at) {
  return b[at] | (b[at + 1] << 8) | (b[at + 2] << 16) | (static_cast<uint32_t>(b[at + 3]) << 24);
}

class ScreenModeSnapshotGl : public ::testing::Test {
 protected:
  void SetUp() override {
    savedMetrics_ = g_ScreenMetrics;
    g_RendererEngineSettings = RendererEngineSettings();
    log = std::make_unique<CStdUtils>();
    log->SetEnabled(true);
    g_pRenderContext = &context;
    ASSERT_TRUE(pw::InitVideo());
    engine = std::make_unique<CEngine>();
    ASSERT_TRUE(form.Create(nullptr, "Kelvo Engine", MainWndProc,
                            kFormStylePopup | kFormStyleVisible | kFormStyleCaption, 0, 640, 480, 0, 0));
    engine->m_pMainWindow = &form;
    bc = std::make_unique<CBitmapControler>();
    g_pBitmapControler = bc.get();
    ASSERT_TRUE(bc->Initialize(&form.Window(), 640, 480, false, false));
    previousInterpreter_ = g_pSceneAssembleror;
    g_pSceneAssembleror = &interpreter;
  }
  // Each global pointer is cleared before the object behind it goes, and the controller is
  // destroyed before the engine. The settings and metrics come last, so later tests start from the
  // values found here.
  void TearDown() override {
    g_pSceneAssembleror = previousInterpreter_;
    g_pBitmapControler = nullptr;
    bc.reset();
    engine->m_pMainWindow = nullptr;
    engine.reset();
    g_pRenderContext = nullptr;
    g_RendererEngineSettings = RendererEngineSettings();
    g_ScreenMetrics = savedMetrics_;
  }

  void Run(const char* statement) { interpreter.ExecuteStatement(statement, nullptr, nullptr); }
  // One frame of a single colour, presented.
  void Frame(uint32_t color) {
    // Fetched on each call, so no device pointer is kept across a mode change.
    gfx::Device* d = bc->GetDevice();
    d->BeginScene();
    d->Clear(0, nullptr, gfx::kClearTarget | gfx::kClearZBuffer, color, 1.0f, 0);
    d->EndScene();
    // A failed ASSERT leaves only this helper; the calling test carries on.
    ASSERT_TRUE(bc->Present());
  }
  // F11 on the main window; the one file it wrote, read and removed.
  std::vector<uint8_t> PressF11() {
    pw::Event e;
    e.kind = pw::EventKind::KeyDown;
    e.key = pw::VK_F11_KEY;
    MainWndProc(e);
    std::vector<uint8_t> bytes;
    const std::filesystem::path dir = folder.Path() + "snapshot";
    std::vector<std::filesystem::path> files;
    for (const auto& entry : std::filesystem::directory_iterator(dir)) files.push_back(entry.path());
    EXPECT_EQ(files.size(), 1u);
    // The empty result keeps files[0] from being read and then fails the size check in CheckBmp.
    if (files.size() != 1) return bytes;
    EXPECT_EQ(files[0].extension(), ".bmp");
    std::ifstream in(files[0], std::ios::binary);
    bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    // Clearing the folder lets the next press again expect exactly one file.
    std::filesystem::remove_all(dir);
    return bytes;
  }
  // Width, height and the centre pixel (0xRRGGBB) of a 24-bit BMP.
  static void CheckBmp(const std::vector<uint8_t>& bmp, uint32_t width, uint32_t height, uint32_t centre) {
    // 54 bytes are the two BMP headers. Rows are padded to four bytes, so this sum holds only for
    // widths such as 640 (1920 bytes a row). Stopping here also keeps the reads below in range.
    ASSERT_EQ(bmp.size(), 54u + width * height * 3);
    EXPECT_EQ(U32(bmp, 18), width);
    EXPECT_EQ(U32(bmp, 22), height);
    // For 640x480 this is 54 + 240 * 1920 + 320 * 3 = 461814.
    const size_t at = 54 + static_cast<size_t>(height / 2) * width * 3 + static_cast<size_t>(width / 2) * 3;
    // Pixels are stored blue, green, red, hence the reversed order.
    EXPECT_EQ((static_cast<uint32_t>(bmp[at + 2]) << 16) | (bmp[at + 1] << 8) | bmp[at], centre);
  }

  // Declared first and so destroyed last, after the log.
  kelvo_test::TempGameFolder folder;
  std::unique_ptr<CStdUtils> log;
  CRenderContext context;
  std::unique_ptr<CEngine> engine;
  CForm form;
  std::unique_ptr<CBitmapControler> bc;
  CSceneAssembleror interpreter;

 private:
  ScreenMetrics savedMetrics_;
  CSceneAssembleror* previousInterpreter_ = nullptr;
};

TEST_F(ScreenModeSnapshotGl, F11SavesTheBackBufferOfTheCurrentSizeAndMode) {
  // Each step clears to a different colour, so a stale picture from an earlier step cannot pass.
  // The alpha byte is absent from the expected value.
  Frame(0xFF00FF00u);
  CheckBmp(PressF11(), 640, 480, 0x00FF00);

  // Only the width is passed; the snapshot check below confirms the height of 600.
  Run("Renderer.SetResolution,800");
  EXPECT_EQ(bc->GetPresentParameters().backBufferWidth, 800u);
  Frame(0xFF0000FFu);
  CheckBmp(PressF11(), 800, 600, 0x0000FF);

  // Full screen keeps the render size; the picture is scaled when shown.
  Run("Renderer.SetScreenMode,1");
  EXPECT_FALSE(bc->IsWindowed());
  EXPECT_TRUE(form.Window().IsFullScreen());
  Frame(0xFFFF0000u);
  CheckBmp(PressF11(), 800, 600, 0xFF0000);

  Run("Renderer.SetScreenMode,-1");
  EXPECT_TRUE(bc->IsWindowed());
  EXPECT_FALSE(form.Window().IsFullScreen());
  EXPECT_EQ(folder.Read("kelvolog.html").find("Report: gfx: "), std::string::npos);
}

}  // namespace
