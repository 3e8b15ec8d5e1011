// The intermediate and edge targets are larger than the render area and
// only the render area is drawn. The final picture is filtered just off the
// texel centres, so it reads the column and the row beyond the area too;
// only the distortion reaches further. A frame clears the area with that
// margin, and the rest of the target only when the distortion will read it:
// the same pixels as a clear of the whole target, for about a third of its
// cost.
#include <algorithm>

#include "render/BitmapControler.h"
#include "render/RenderContext.h"

namespace {

// The area with a margin of `margin` columns and rows, within the target.
gfx::Rect ClearedArea(const gfx::SurfaceDesc& target, int32_t margin = 1) {
  const int32_t w = g_pRenderContext ? g_pRenderContext->m_RenderWidth : 640;
  const int32_t h = g_pRenderContext ? g_pRenderContext->m_RenderHeight : 480;
  return gfx::Rect{0, 0, std::min(w + margin, static_cast<int32_t>(target.width)),
                   std::min(h + margin, static_cast<int32_t>(target.height))};
}

gfx::Viewport ViewportOf(int32_t width, int32_t height) {
  gfx::Viewport v;
  v.x = v.y = 0;
  v.width = static_cast<uint32_t>(width), v.height = static_cast<uint32_t>(height);
  v.minZ = 0.0f, v.maxZ = 1.0f;
  return v;
}

}  // namespace

void CBitmapControler::ClearIntermediateArea() {
  m_IntermediateClearColor = m_BackColor;
  if (!m_pDevice || !m_IntermediateTarget.surface || IsLateFrame()) return;
  const gfx::Rect area = ClearedArea(m_IntermediateTarget.surface->GetDesc());
  gfx::Viewport restore;
  m_pDevice->GetViewport(restore);
  m_pDevice->SetViewport(ViewportOf(area.right, area.bottom));
  Clear(1, 1);
  m_pDevice->SetViewport(restore);
}

// The edge composition reads the edge target at the texel centres, one
// texel across and one down (or one to the left and one up, which the
// clamp keeps at the area's first column and row), each just off the
// centre: up to two columns and rows beyond the area. The buffer view shows
// less than the area. Its depth is read by nothing beyond the area either.
void CBitmapControler::ClearEdgeArea(int32_t clearColor, int32_t clearDepth, uint32_t color) {
  if (!m_pDevice || !m_EdgeTarget.surface || IsLateFrame()) return;
  const gfx::Rect area = ClearedArea(m_EdgeTarget.surface->GetDesc(), 2);
  gfx::Viewport restore;
  m_pDevice->GetViewport(restore);
  m_pDevice->SetViewport(ViewportOf(area.right, area.bottom));
  Clear(clearColor, clearDepth, color);
  m_pDevice->SetViewport(restore);
  // A clear of the colour starts the pass's drawn area; one of the depth
  // alone leaves what the target held before.
  if (clearColor)
    m_EdgeArea.Begin(*m_pDevice);
  else
    m_EdgeArea.Lose();
}

void CBitmapControler::ClearIntermediateOutside() {
  if (!m_pDevice || !m_IntermediateTarget.surface || IsLateFrame()) return;
  const gfx::SurfaceDesc d = m_IntermediateTarget.surface->GetDesc();
  const gfx::Rect area = ClearedArea(d);
  const int32_t width = static_cast<int32_t>(d.width), height = static_cast<int32_t>(d.height);
  // Right of the area over the whole height, and below it.
  const gfx::Rect rest[2] = {{area.right, 0, width, height}, {0, area.bottom, area.right, height}};
  // With its own depth surface bound, nothing smaller limits the clear.
  gfx::Surface* target = nullptr;
  gfx::Surface* depth = nullptr;
  m_pDevice->GetRenderTarget(0, &target);
  m_pDevice->GetDepthStencilSurface(&depth);
  gfx::Viewport restore;
  m_pDevice->GetViewport(restore);
  m_pDevice->SetRenderTarget(0, m_IntermediateTarget.surface);
  if (m_IntermediateTarget.depth) m_pDevice->SetDepthStencilSurface(m_IntermediateTarget.depth);
  m_pDevice->SetViewport(ViewportOf(width, height));
  m_pDevice->Clear(2, rest, gfx::kClearTarget, m_IntermediateClearColor, 1.0f, 0);
  if (target) m_pDevice->SetRenderTarget(0, target);
  m_pDevice->SetDepthStencilSurface(depth);
  m_pDevice->SetViewport(restore);
  if (target) target->Release();
  if (depth) depth->Release();
}
