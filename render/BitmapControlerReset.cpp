// Device reset: the hold around a batch of settings, the release and
// re-creation of every device object around the reset, and the viewports
// and projections that follow it.
#include <chrono>
#include <thread>

#include "foundation/StdUtils.h"
#include "render/BitmapControler.h"
#include "render/Camera.h"
#include "render/RenderContext.h"
#include "render/RendererResources.h"

namespace {

constexpr const char* kResetPeriod = "CRenderingController::Reset";
// Tries of one reset, a millisecond apart. A device that refuses them all
// is tried again at the next presentation, so the frame loop never hangs.
constexpr int kResetTries = 200;

}  // namespace

bool CBitmapControler::HasBackBufferOf(const gfx::PresentParameters& p) const {
  if (!m_pBackBufferSurface || (m_pBackDepthSurface != nullptr) != p.enableAutoDepthStencil) return false;
  const gfx::SurfaceDesc back = m_pBackBufferSurface->GetDesc();
  if (back.width != p.backBufferWidth || back.height != p.backBufferHeight || back.format != p.backBufferFormat)
    return false;
  return !m_pBackDepthSurface || m_pBackDepthSurface->GetDesc().format == p.autoDepthStencilFormat;
}

void CBitmapControler::BeginUpdate() { m_UpdateHold = 1; }

void CBitmapControler::EndUpdate() {
  m_UpdateHold = 0;
  Reset();
}

void CBitmapControler::Reset() {
  if (!m_pDirect3D || !m_pDevice) return;
  CStdUtils& log = GetStdUtils();
  log.BeginPeriod(kResetPeriod);
  // 3. Present parameters for the current size and mode; the back-buffer
  // format stays (windowed, it is the desktop's).
  const int32_t width =
      g_pRenderContext ? g_pRenderContext->m_RenderWidth : static_cast<int32_t>(m_PresentParameters.backBufferWidth);
  const int32_t height =
      g_pRenderContext ? g_pRenderContext->m_RenderHeight : static_cast<int32_t>(m_PresentParameters.backBufferHeight);
  platform::window::Window* window = m_PresentParameters.deviceWindow;
  const uint32_t multiSample = m_PresentParameters.multiSampleType;
  ::GetPresentParameters(m_PresentParameters, static_cast<uint32_t>(width), static_cast<uint32_t>(height),
                         m_PresentParameters.backBufferFormat, m_Settings.verticalSync, 0, m_Settings.fullScreen);
  m_PresentParameters.deviceWindow = window;
  if (m_UpdateHold) {
    log.EndPeriod(kResetPeriod);
    return;
  }

  // 5. A device that resets while objects of the default pool are held
  // keeps them (ours does), so a screen-mode switch does not stall:
  // - a device that is not lost, keeping the back buffer's size and format
  //   (windowed or full screen), is first asked with everything held: the
  //   renderer's buffers stay too;
  // - then with the resource manager's objects held: only the renderer's
  //   own buffers are made again, nothing is loaded again;
  // - a device that refuses both is given everything in the default pool
  //   first, the resource manager's before the renderer's, as the reset
  //   requires. After a reset that gave up, the resource manager's objects
  //   are gone already: they are loaded again whatever the device does.
  gfx::PresentParameters params = m_PresentParameters;
  bool done = false;
  bool keptBuffers = false;
  if (!m_ResetPending && HasBackBufferOf(m_PresentParameters) && multiSample == m_PresentParameters.multiSampleType &&
      m_pDevice->TestCooperativeLevel() == gfx::kOk) {
    done = keptBuffers = gfx::Succeeded(m_pDevice->Reset(params));
    if (done) m_PresentParameters = params;
    params = m_PresentParameters;
  }
  if (!m_ResetPending && !done) {
    ReleaseBuffers();
    m_pDevice->TestCooperativeLevel();
    done = gfx::Succeeded(m_pDevice->Reset(params));
    if (done) m_PresentParameters = params;
  }
  const bool kept = done;
  for (int tries = 0; tries < kResetTries && !done; ++tries) {
    if (g_pRendererResources) g_pRendererResources->OnLostDevice();
    ReleaseBuffers();
    m_pDevice->TestCooperativeLevel();
    params = m_PresentParameters;
    done = gfx::Succeeded(m_pDevice->Reset(params));
    if (done) {
      m_PresentParameters = params;
    } else {
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
  }
  m_ResetPending = !done;
  if (!done) {
    log.Report(kResetPeriod, "the device refused the reset; it is tried again with the next frame");
    log.EndPeriod(kResetPeriod);
    return;
  }

  // 6-7. The renderer's buffers (with the feature buffers), then the
  // resource manager's.
  if (keptBuffers) {
    KeepBuffersAcrossReset();
  } else {
    CreateBuffers();
    if (g_pRendererResources && !kept) g_pRendererResources->OnResetDevice();
  }
  // 8.
  ResetViewports();
  // 9. The back colour and its constant as before.
  SetBackColor(m_BackColorRGBA[0], m_BackColorRGBA[1], m_BackColorRGBA[2], m_BackColorRGBA[3]);
  log.EndPeriod(kResetPeriod);
}

void CBitmapControler::ResetViewports() {
  for (CCamera* camera : {g_pMainCamera, g_pBackgroundCamera, g_pLightCamera})
    if (camera) camera->SetProjection(camera->m_Fov, camera->m_Aspect, g_CameraLens.farClip, g_CameraLens.nearClip);
  if (!m_pDevice) return;
  if (g_pRenderContext) m_pDevice->SetViewport(g_pRenderContext->m_RenderViewport);
  SetDefaultTextureStages();
  SendRenderState(gfx::RenderState::SpecularEnable, 0);
}

void CBitmapControler::SetDialogBoxMode(int32_t on) {
  if ((on != 0 && on != 1) || !m_pDevice) return;
  if (gfx::Failed(m_pDevice->SetDialogBoxMode(on == 1)) && g_RendererHooks.PlaySound)
    g_RendererHooks.PlaySound("menu_cancel");
}
