/*
 * Cuts away sky rows that the water will hide, by a check that spans two frames. BeginSky notes
 * the matrices, viewport and surfaces, EndSky the see-through count, and WaterDrawn compares them
 * with what is in force once the water is drawn. A pass allows the cut in the next frame; a
 * failure after a cut sets m_Missed, which nothing here clears.
 */
#include "render/SkyUnderWater.h"

#include <cstring>

#include "core/EngineParameters.h"
#include "render/BitmapControler.h"
#include "render/Camera.h"
#include "render/EMBMWater.h"
#include "render/RenderContext.h"

namespace {

namespace v = gfx::value;
using gfx::RenderState;

gfx::Device* SkyDevice() { return g_pBitmapControler ? g_pBitmapControler->GetDevice() : nullptr; }

gfx::Rect SkyViewportRect(const gfx::Viewport& vp) {
  return gfx::Rect{static_cast<int32_t>(vp.x), static_cast<int32_t>(vp.y), static_cast<int32_t>(vp.x + vp.width),
                   static_cast<int32_t>(vp.y + vp.height)};
}

// The depth surface holds the far depth over the viewport, as cleared.
bool HoldsFarDepth(gfx::Surface* depth, const gfx::Viewport& vp) {
  float held = 0.0f;
  return depth && depth->HeldDepth(SkyViewportRect(vp), held) && held == 1.0f;
}

bool SameSkyViewport(const gfx::Viewport& a, const gfx::Viewport& b) {
  return a.x == b.x && a.y == b.y && a.width == b.width && a.height == b.height && a.minZ == b.minZ &&
         a.maxZ == b.maxZ;
}

}  // namespace

bool CSkyUnderWater::BeginSky(const CEMBMWater& water) {
  // Read before the flags are cleared below, as it is the result of the previous frame.
  const bool confirmed = m_Confirmed && !m_Watching;
  // The last sky had no water drawn after it.
  if (m_Watching && m_Cut) m_Missed = true;
  m_Watching = m_Cut = m_Confirmed = false;
  CBitmapControler* r = g_pBitmapControler;
  gfx::Device* d = SkyDevice();
  CCamera* camera = g_pMainCamera;
  if (water.IsDead() || !r || !d || !camera || camera->m_Libration || !g_pRenderContext ||
      g_pRenderContext->m_LateFrame || g_EngineParameters.rendererDebugView != 0)
    return false;
  gfx::Viewport vp;
  uint32_t scissored = 1;
  // EndSky switches the scissor off instead of restoring one, which is right only because a
  // scissor already in use is refused here.
  if (!r->CurrentTarget() || gfx::Failed(d->GetViewport(vp)) ||
      gfx::Failed(d->GetRenderState(RenderState::ScissorTestEnable, scissored)) || scissored ||
      !HoldsFarDepth(r->CurrentDepth(), vp))
    return false;
  // Seen from above the water, whose grid faces up.
  const d3dx::Matrix eye = d3dx::MatrixInverse(camera->m_View);
  // The translation row of the inverse view is the eye's position, so this is its height. The
  // negated test also refuses a NaN.
  if (!(eye.m[3][1] > 0.0f)) return false;
  const d3dx::Matrix viewProjection = camera->m_View * camera->m_Projection;
  gfx::Rect sky;
  if (!water.SkyArea(viewProjection, vp, sky)) return false;
  m_Watching = true;
  m_ViewProjection = viewProjection;
  m_Viewport = vp;
  m_pTarget = r->CurrentTarget();
  m_pDepth = r->CurrentDepth();
  // An uncut sky is watched too, since that is how confirmation starts: frame 1 is drawn whole and
  // passes, frame 2 may be cut.
  if (!confirmed || m_Missed) return false;
  d->SetScissorRect(sky);
  d->SetRenderState(RenderState::ScissorTestEnable, 1);
  m_Cut = true;
  return true;
}

void CSkyUnderWater::EndSky() {
  gfx::Device* d = SkyDevice();
  // Done before any return, so the scissor cannot reach later draws.
  if (m_Cut && d) d->SetRenderState(RenderState::ScissorTestEnable, 0);
  if (!m_Watching) return;
  // The sky left the depth as it was.
  if (!d || !HoldsFarDepth(m_pDepth, m_Viewport)) {
    if (m_Cut) m_Missed = true;
    m_Watching = m_Cut = false;
    return;
  }
  // Taken after the sky's own draw, so only what comes between sky and water can change it.
  m_SeeThrough = d->SeeThroughCount();
}

void CSkyUnderWater::WaterDrawn(const d3dx::Matrix& viewProjection, bool drawn) {
  if (!m_Watching) return;
  const bool covered = drawn && Covered(viewProjection);
  if (!covered && m_Cut) m_Missed = true;
  m_Confirmed = covered;
  m_Watching = m_Cut = false;
}

bool CSkyUnderWater::Covered(const d3dx::Matrix& viewProjection) const {
  CBitmapControler* r = g_pBitmapControler;
  gfx::Device* d = SkyDevice();
  // The matrices must match bit for bit, because the rows were worked out from exactly these
  // values.
  if (!r || !d || r->CurrentTarget() != m_pTarget || r->CurrentDepth() != m_pDepth ||
      d->SeeThroughCount() != m_SeeThrough ||
      std::memcmp(viewProjection.Data(), m_ViewProjection.Data(), sizeof(float) * 16) != 0)
    return false;
  gfx::Viewport vp;
  if (gfx::Failed(d->GetViewport(vp)) || !SameSkyViewport(vp, m_Viewport)) return false;
  auto state = [d](RenderState s, uint32_t& out) { return gfx::Succeeded(d->GetRenderState(s, out)); };
  uint32_t blend = 1, mask = 0, alphaTest = 1, stencil = 1, scissor = 1, clip = 1, fill = 0, cull = 0, z = 0,
           zFunc = 0;
  if (!state(RenderState::AlphaBlendEnable, blend) || !state(RenderState::ColorWriteEnable, mask) ||
      !state(RenderState::AlphaTestEnable, alphaTest) || !state(RenderState::StencilEnable, stencil) ||
      !state(RenderState::ScissorTestEnable, scissor) || !state(RenderState::ClipPlaneEnable, clip) ||
      !state(RenderState::FillMode, fill) || !state(RenderState::CullMode, cull) ||
      !state(RenderState::ZEnable, z) || !state(RenderState::ZFunc, zFunc))
    return false;
  // All four channel bits are needed: a mask of 0x7 leaves one unwritten and fails. With depth
  // testing off the comparison function does not matter; otherwise it must let the water pass
  // against untouched far depth.
  return !blend && (mask & 0xFu) == 0xFu && !alphaTest && !stencil && !scissor && !clip && fill == v::kFillSolid &&
         (cull == v::kCullNone || cull == v::kCullCCW) &&
         (!z || zFunc == v::kCmpLessEqual || zFunc == v::kCmpAlways);
}
