// The last frame is read by few passes (the afterimage and flash, the
// stealth material, the loading frames' picture), and most frames none
// reads it. A frame whose final picture is its intermediate target drawn
// whole over the render area keeps that target for one more frame (the
// intermediate colour trades places with a spare one at each frame's start)
// and leaves the copy to the first reader: it draws the final picture again
// from the kept target into the last-frame target, with the colour and the
// distortion of that frame, which gives the pixels the copy of the back
// buffer would have given.
#include <utility>

#include "foundation/StdUtils.h"
#include "render/BitmapControler.h"
#include "render/BitmapControlerInternal.h"
#include "render/RenderContext.h"

using bitmap_controler::kBlendOff;
using bitmap_controler::MakeStates;

void CBitmapControler::TradeIntermediateColour() {
  if (!m_IntermediateSpare.texture || !m_IntermediateTarget.texture) return;
  // The spare is about to be drawn over: a last frame kept in it goes to
  // its target first.
  if (m_PendingLastFrame.source == m_IntermediateSpare.texture) EnsureLastFrame();
  std::swap(m_IntermediateTarget.texture, m_IntermediateSpare.texture);
  std::swap(m_IntermediateTarget.surface, m_IntermediateSpare.surface);
}

bool CBitmapControler::DeferLastFrame(bool distortion) {
  if (IsLateFrame() || !m_pDevice || !m_IntermediateSpare.texture || !m_LastFrameTarget.surface ||
      !m_pBackBufferSurface)
    return false;
  const d3dx::Color& c = m_ColorBias.m_Color;
  m_PendingLastFrame.source = m_IntermediateTarget.texture;
  m_PendingLastFrame.area = gfx::Rect{0, 0, g_pRenderContext ? g_pRenderContext->m_RenderWidth : 640,
                                      g_pRenderContext ? g_pRenderContext->m_RenderHeight : 480};
  m_PendingLastFrame.diffuse = CStdUtils::PackColor(c.a, c.r, c.g, c.b);
  m_PendingLastFrame.distortion = distortion;
  m_PendingLastFrame.amount = m_RasterEffect.m_Amount;
  m_LastFrameValid = true;
  return true;
}

void CBitmapControler::EnsureLastFrame() {
  const PendingLastFrame p = m_PendingLastFrame;
  if (!p.source || !m_pDevice || IsLateFrame() || !m_LastFrameTarget.surface) return;
  m_PendingLastFrame = PendingLastFrame{};
  gfx::Surface* target = nullptr;
  m_pDevice->GetRenderTarget(0, &target);
  gfx::Viewport restore;
  m_pDevice->GetViewport(restore);
  m_pDevice->SetRenderTarget(0, m_LastFrameTarget.surface);
  // The render viewport of that frame, as on the back buffer.
  gfx::Viewport area;
  area.x = area.y = 0;
  area.width = static_cast<uint32_t>(p.area.right), area.height = static_cast<uint32_t>(p.area.bottom);
  area.minZ = 0.0f, area.maxZ = 1.0f;
  m_pDevice->SetViewport(area);
  ApplyRenderState(MakeStates(kBlendOff, 0, 1, 0, 0, 0));
  SetVertexSource(m_pTLVertexDeclaration, 0);
  SetShaders(nullptr, m_Shaders.PixelShader(PS_NOOP_DIFFUSEBIAS));
  DrawFinalPictureShape(p.source, &p.area, 1024, 1024, &p.area, p.diffuse, p.distortion, p.amount);
  if (target) {
    m_pDevice->SetRenderTarget(0, target);
    target->Release();
  }
  m_pDevice->SetViewport(restore);
}
