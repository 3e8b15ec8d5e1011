/*
 * Draws the glow at the renderer's light in the world passes and the row of ghosts in the overlay.
 * DrawGlow moves the flare to the light; Draw2D then projects the flare's own position, so it
 * depends on that move having happened. IsOnScreen gates both, with the render viewport for the
 * glow and the virtual one for the ghosts. The textures are looked up by name and may be null,
 * which the drawing methods check.
 */
#include "render/LensFlare.h"

#include <cmath>
#include <cstring>

#include "core/CommandStatement.h"
#include "core/CommandTable.h"
#include "core/DrawGuard.h"
#include "core/RenderHelpers.h"
#include "render/BitmapControler.h"
#include "render/Camera.h"
#include "render/RenderContext.h"
#include "resources/ResourceController.h"
#include "resources/ResourceKinds.h"
#include "resources/Texture.h"

CLensFlare* g_pLensFlare = nullptr;

namespace {

// Gives null without a resource controller, and also when the named resource is not a CTexture,
// because the cast then fails.
CTexture* TextureNamed(const char* name) {
  return g_pResourceController ? dynamic_cast<CTexture*>(g_pResourceController->GetResource(RESOURCE_TEXTURE, name))
                               : nullptr;
}

// Where along the line from the centre to the light each ghost sits, its
// scale, and how its colour takes the brightness k: 1 as k, 2 as k / 2.
struct GhostRow {
  float t;
  float scale;
  int red, green, blue;
};
// At t = 1 a ghost sits on the light, at 0 it would sit on the screen centre, and negative values
// place it on the opposite side. The colour entries are divisors, so none may be 0.
constexpr GhostRow kGhosts[6] = {
    {1.0f, 12.0f, 1, 1, 1}, {0.6f, 4.0f, 1, 2, 2}, {0.4f, 1.0f, 1, 1, 1},
    {-0.1f, 6.0f, 2, 1, 2}, {-0.3f, 3.0f, 1, 2, 2}, {-0.6f, 1.0f, 2, 1, 2},
};

}  // namespace

CLensFlare::CLensFlare() {
  // Takes the main camera as it is at this moment: if it is still null, DrawGlow draws nothing
  // until Setup or SetSyncObject supplies an object.
  m_pSyncObject = g_pMainCamera;
  m_pGhostTexture = TextureNamed("lensflare");
  m_pGlowTexture = TextureNamed("flareadd");
  m_State = OBJECT_DEAD;
}

CLensFlare::~CLensFlare() = default;

// Leaves the life state alone, so a hidden flare stays hidden after it.
void CLensFlare::Setup() {
  m_LightSourceWidth = 1.0f;
  m_pSyncObject = g_pMainCamera;
  m_pGhostTexture = TextureNamed("lensflare");
  m_pGlowTexture = TextureNamed("flareadd");
}

// `screen` may be null. It is written before the bounds are tested, so it also holds the projected
// point when the result is false, but it stays untouched if the context, device or camera is
// absent.
bool CLensFlare::IsOnScreen(const d3dx::Vector3& point, const gfx::Viewport& viewport, d3dx::Vector3* screen) {
  CRenderContext* rc = g_pRenderContext;
  CCamera* camera = CurrentCamera;
  if (!rc || !rc->m_pDevice || !camera) return false;
  const gfx::Rect rect{static_cast<int32_t>(viewport.x), static_cast<int32_t>(viewport.y),
                       static_cast<int32_t>(viewport.x + viewport.width),
                       static_cast<int32_t>(viewport.y + viewport.height)};
  d3dx::Vector3 s;
  rc->ProjectPoint(&s, point, camera->m_Fov, camera->m_Aspect, 0.1f, 1000.0f, viewport);
  if (screen) *screen = s;
  // In a Direct3D perspective projection a depth of 1 or more means beyond the far plane or behind
  // the eye, so this test rejects both. The edges of the viewport count as on screen.
  return s.z < 1.0f && static_cast<float>(rect.left) <= s.x && s.x <= static_cast<float>(rect.right) &&
         static_cast<float>(rect.top) <= s.y && s.y <= static_cast<float>(rect.bottom);
}

void CLensFlare::ComputeGhosts(float sx, float sy, float cx, float cy, FlareGhost out[6]) {
  const float dx = sx - cx, dy = sy - cy;
  const float centre = std::sqrt(cx * cx + cy * cy);
  // Brightness falls linearly from 1 with the light at the centre to 0 at a screen corner, since
  // the distance from the origin to the centre is half the diagonal. A centre of (0, 0) takes 1 to
  // avoid dividing by zero.
  const float k = centre > 0.0f ? 1.0f - std::sqrt(dx * dx + dy * dy) / centre : 1.0f;
  for (int i = 0; i < 6; ++i) {
    const GhostRow& g = kGhosts[i];
    // With centre (320, 240) and the light at (560, 420), the offset is (240, 180) and k = 1 - 300
    // / 400 = 0.25. The second ghost, t = 0.6, lands at (464, 348) with red 0.25 and green and
    // blue 0.125.
    out[i].x = static_cast<int32_t>(cx + g.t * dx);
    out[i].y = static_cast<int32_t>(cy + g.t * dy);
    out[i].scale = g.scale;
    out[i].color[0] = 1.0f;
    out[i].color[1] = k / static_cast<float>(g.red);
    out[i].color[2] = k / static_cast<float>(g.green);
    out[i].color[3] = k / static_cast<float>(g.blue);
  }
}

// Shared by the main pass and the glare pass, which differ only in the depth mode they hand over.
void CLensFlare::DrawGlow(int32_t zMode) {
  CBitmapControler* r = g_pBitmapControler;
  if (IsDead() || !r || !r->GetDevice() || !m_pGlowTexture || !m_pSyncObject || !g_pRenderContext) return;
  // The move comes before the visibility test, which reads the flare's own world position; the
  // other way round it would judge the light's previous place.
  MoveTo(r->m_Light.m_Position, 0);
  if (!IsOnScreen(*GetWorldPosition(), g_pRenderContext->m_RenderViewport, nullptr)) return;
  SetWorldTransform();
  SetBillboardTransform(0, 0, 0, 0, 0, 0);
  m_pGlowTexture->DrawQuad3D(1, zMode, 1, 0, 0.0f, 0.0f, m_LightSourceWidth, m_LightSourceWidth, 0.0f, 1.0f, 1.0f,
                             1.0f, 0.0f, 0.0f, 1.0f, 1.0f, 0, 0);
}

void CLensFlare::DrawGlare() { DrawGlow(1); }

void CLensFlare::Render() {
  if (!IsDead()) Draw();
}

void CLensFlare::Draw() {
  if (!m_pGhostTexture) return;
  DrawGlow(2);
}

// The ghosts hide together with the light: once its projection leaves the virtual viewport, none
// is drawn, even those that would still be on screen.
void CLensFlare::Draw2D() {
  CRenderContext* rc = g_pRenderContext;
  if (!m_pGhostTexture || !rc) return;
  // The ghosts are sprites on the virtual screen: the light is projected
  // onto it, so that its position and the centre share one unit.
  d3dx::Vector3 s;
  if (!IsOnScreen(*GetWorldPosition(), rc->m_VirtualViewport, &s)) return;
  SetDeviceWorldTransform(d3dx::MatrixIdentity());
  FlareGhost ghosts[6];
  // The centre is half the virtual size, in the same units as the projected light; mixing in
  // render pixels would bend the line of ghosts away from the centre.
  ComputeGhosts(s.x, s.y, static_cast<float>(rc->m_VirtualWidth) / 2.0f, static_cast<float>(rc->m_VirtualHeight) / 2.0f,
                ghosts);
  // The width serves for both sides, so the sprites are square even if the texture is not; each
  // ghost's scale comes on top.
  const int32_t w = m_pGhostTexture->GetWidth();
  for (const FlareGhost& g : ghosts) {
    m_pGhostTexture->Draw2DWithOptions(1, g.x, g.y, w, w, nullptr, g.color[0], g.color[1], g.color[2], g.color[3],
                                       g.scale, 1, 0, 0, 0, 0);
  }
}

// ---- rows ------------------------------------------------------------------

void RegisterLensFlareCommands(CCommandTable& table) {
  table.AddGroup(5, "LensFlare")
      .Add("SetLightSourceWidth",
           [](const CommandStatement& s) {
             if (g_pLensFlare) g_pLensFlare->m_LightSourceWidth = s.Float(1);
           })
      .Add("Show",
           [](const CommandStatement&) {
             if (g_pLensFlare) g_pLensFlare->Revive();
           })
      .Add("Hide",
           [](const CommandStatement&) {
             if (g_pLensFlare) g_pLensFlare->Kill();
           })
      .Add("SetSyncObject", [](const CommandStatement& s) {
        if (!g_pLensFlare) return;
        // The names are matched exactly, including case; any other text keeps the current object.
        if (std::strcmp(s.Text(1), "FakeCamera") == 0) g_pLensFlare->SetSyncObject(g_pBackgroundCamera);
        if (std::strcmp(s.Text(1), "Camera") == 0) g_pLensFlare->SetSyncObject(g_pMainCamera);
      });
}
