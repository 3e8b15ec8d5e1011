#include "render/RendererScreenCommands.h"

#include "core/Engine.h"
#include "core/Form.h"
#include "core/ScreenMetrics.h"
#include "platform/window/Window.h"
#include "render/BitmapControler.h"
#include "render/RendererEngineSettings.h"
#include "resources/ResourceController.h"

namespace {

CForm* MainWindow() { return g_pEngine ? g_pEngine->m_pMainWindow : nullptr; }

void ResetDevice() {
  if (g_pBitmapControler && g_pBitmapControler->HasDevice()) g_pBitmapControler->Reset();
}

}  // namespace

int32_t ResolutionWidthOf(int32_t width) { return width == 800 || width == 1024 ? width : 640; }

void SetRendererScreenMode(int32_t mode) {
  bool& fullScreen = g_RendererEngineSettings.fullScreen;
  bool next = fullScreen;
  if (mode == 1) {
    next = true;
  } else if (mode == 0) {
    next = false;
  } else if (mode == -1) {
    next = !fullScreen;
  }
  if (next == fullScreen) return;
  fullScreen = next;
  CForm* form = MainWindow();
  if (!form) return;
  // A frameless pop-up over the whole desktop, or the framed window; the
  // back buffer keeps the render size and is scaled when presented.
  form->Window().SetFullScreen(fullScreen);
  form->Window().Show();
  platform::window::ShowCursor(!fullScreen);
  ResetDevice();
  form->ResizeClient(g_ScreenMetrics.renderWidth, g_ScreenMetrics.renderHeight);
  form->Centre(g_ScreenMetrics.renderWidth, g_ScreenMetrics.renderHeight);
}

void SetRendererResolution(int32_t width) {
  if (g_pEngine) g_pEngine->SetRenderResolution(ResolutionWidthOf(width));
  CForm* form = MainWindow();
  if (!form) return;
  form->ResizeClient(g_ScreenMetrics.renderWidth, g_ScreenMetrics.renderHeight);
  if (g_pBitmapControler && g_pBitmapControler->HasDevice()) {
    g_pBitmapControler->Reset();
    // The textures whose file may differ at the new width are loaded again
    // ("Renderer.Texture.Reset" loads every texture); the others are read
    // from the same file at any width and stay as they are.
    if (g_pResourceController) g_pResourceController->ReloadTexturesForRenderWidth();
  }
  form->Centre(g_ScreenMetrics.renderWidth, g_ScreenMetrics.renderHeight);
  if (form->Window().IsVisible()) form->Window().Raise();
}
