// Draws made where nobody sees them: a level's load draws what its first
// frame will draw into a small target of the intermediate target's formats,
// so that the GL driver builds the programs and state variants of those
// draws in the load instead of in that frame. Every binding the renderer
// and the device had is put back.
#include "render/BitmapControler.h"
#include "render/BitmapControlerInternal.h"
#include "render/RenderContext.h"

using bitmap_controler::kBlendAdd;
using bitmap_controler::kBlendOff;
using bitmap_controler::MakeStates;

namespace {

constexpr uint32_t kWarmUpSide = 16;

}  // namespace

bool CBitmapControler::BeginWarmUp() {
  if (!m_pDevice || IsLateFrame() || m_WarmingUp) return false;
  if (!m_WarmUpTarget.surface) {
    bool depthFailed = false;
    if (!CreateTarget(m_WarmUpTarget, kWarmUpSide, m_PresentParameters.backBufferFormat, true, depthFailed)) {
      ReleaseTarget(m_WarmUpTarget);
      return false;
    }
  }
  WarmUpBindings& b = m_WarmUpBindings;
  b = WarmUpBindings{};
  m_pDevice->GetRenderTarget(0, &b.target);
  m_pDevice->GetDepthStencilSurface(&b.depth);
  b.hadViewport = gfx::Succeeded(m_pDevice->GetViewport(b.viewport));
  b.current = m_pCurrentTarget, b.previous = m_pPreviousTarget;
  b.currentDepth = m_pCurrentDepth, b.previousDepth = m_pPreviousDepth;
  m_pDevice->SetRenderTarget(0, m_WarmUpTarget.surface);
  m_pDevice->SetDepthStencilSurface(m_WarmUpTarget.depth);
  m_pCurrentTarget = m_WarmUpTarget.surface, m_pCurrentDepth = m_WarmUpTarget.depth;
  gfx::Viewport whole;
  whole.width = whole.height = kWarmUpSide;
  m_pDevice->SetViewport(whole);
  m_pDevice->Clear(0, nullptr, gfx::kClearTarget | gfx::kClearZBuffer | gfx::kClearStencil, 0, 1.0f, 0);
  m_WarmingUp = true;
  return true;
}

void CBitmapControler::EndWarmUp() {
  if (!m_WarmingUp || !m_pDevice) return;
  m_WarmingUp = false;
  WarmUpBindings& b = m_WarmUpBindings;
  if (b.target) m_pDevice->SetRenderTarget(0, b.target);
  m_pDevice->SetDepthStencilSurface(b.depth);
  if (b.hadViewport) m_pDevice->SetViewport(b.viewport);
  m_pCurrentTarget = b.current, m_pPreviousTarget = b.previous;
  m_pCurrentDepth = b.currentDepth, m_pPreviousDepth = b.previousDepth;
  if (b.target) b.target->Release();
  if (b.depth) b.depth->Release();
  b = WarmUpBindings{};
}

void CBitmapControler::ReleaseWarmUpTarget() {
  EndWarmUp();
  ReleaseTarget(m_WarmUpTarget);
}

void CBitmapControler::WarmUpArrivalFlash() {
  if (!m_WarmingUp || !m_Settings.permissions.blur || !m_IntermediateTarget.texture || !m_LastFrameTarget.texture)
    return;
  const int32_t w = g_pRenderContext ? g_pRenderContext->m_RenderWidth : 640;
  const int32_t h = g_pRenderContext ? g_pRenderContext->m_RenderHeight : 480;
  // The kept picture into the last frame, as EnsureLastFrame draws it
  // (tinted by the colour bias, as DeferLastFrame keeps it).
  const gfx::Rect area{0, 0, w, h};
  ApplyRenderState(MakeStates(kBlendOff, 0, 1, 0, 0, 0));
  SetVertexSource(m_pTLVertexDeclaration, 0);
  SetShaders(nullptr, m_Shaders.PixelShader(PS_NOOP_DIFFUSEBIAS));
  const d3dx::Color& c = m_ColorBias.m_Color;
  const uint32_t diffuse = CStdUtils::PackColor(c.a, c.r, c.g, c.b);
  DrawFinalPictureShape(m_IntermediateTarget.texture, &area, 1024, 1024, &area, diffuse, false, 0.0f);
  // The flash added over it, as DrawAfterimage draws it.
  DrawLastFrameQuad(0.0f, 0.0f, static_cast<float>(w), static_cast<float>(h), 0xFF00FF00u, kBlendAdd);
}
