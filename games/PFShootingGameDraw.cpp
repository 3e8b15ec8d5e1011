// The arena shooter's drawing: the play area's outline, the object lists,
// the light balls' flares and the screen overlay.
#include <cstdio>

#include "core/DrawGuard.h"
#include "core/Engine.h"
#include "core/RenderHelpers.h"
#include "core/ScreenMetrics.h"
#include "foundation/Random.h"
#include "games/PFShootingGameController.h"
#include "games/Player.h"
#include "render/BitmapControler.h"
#include "render/Camera.h"
#include "render/EffectWarmUp.h"
#include "render/FlareQuads.h"
#include "render/RenderContext.h"
#include "resources/CommonResources.h"
#include "resources/FontCache.h"
#include "resources/PlayerParameterConst.h"
#include "resources/ResourceController.h"
#include "resources/Texture.h"
#include "resources/TextTexture.h"
#include "ui/SkillIcon.h"

namespace {

// Gives null while there is no resource controller, so a caller has to allow for a missing
// texture.
CTexture* CommonTexture(const char* name) {
  return g_pResourceController ? g_pResourceController->GetCommonResources().Texture(name) : nullptr;
}

void RenderList(const CGameController::ObjectList& list) {
  for (CObject* object : list) object->Render();
}

void RenderGlareList(const CGameController::ObjectList& list) {
  for (CObject* object : list) object->RenderGlare();
}

// Packs an opaque colour: Argb(255, 255, 0) gives 0xFFFFFF00. The parts are not masked, so a value
// above 255 would spill into its neighbour.
uint32_t Argb(uint32_t r, uint32_t g, uint32_t b) { return 0xFF000000u | (r << 16) | (g << 8) | b; }

void Text(int32_t x, int32_t y, const char* text) {
  if (g_pBitmapControler) g_pBitmapControler->DrawAsciiTextAt(x, y, text, 1.0f, 1.0f, 1.0f, 1.0f, 0);
}

}  // namespace

// Counts 60 frames to a second and pads nothing: 3725 frames give 3725 / 3600 = 1, 125 / 60 = 2
// and 3725 % 60 = 5, so "1:2:5".
std::string CPFShootingGameController::SurvivalText(int32_t frames) {
  char text[48];
  std::snprintf(text, sizeof text, "%d:%d:%d", frames / 3600, (frames % 3600) / 60, frames % 60);
  return text;
}

// Rewrites the vertices on each call, so a change of the area's bounds or the ground height shows
// at once. It does not create them: with fewer than five in m_Outline nothing is drawn.
void CPFShootingGameController::DrawOutline() {
  CBitmapControler* bc = g_pBitmapControler;
  if (!bc || m_Outline.GetCount() < 5) return;
  struct Corner {
    float x, z;
    uint32_t color;
    float u, v;
  };
  // The fifth corner repeats the first, which brings the outline back to its start.
  const Corner corners[5] = {
      {m_AreaMinX, m_AreaMaxZ, Argb(255, 0, 0), 0.0f, 0.0f},   {m_AreaMaxX, m_AreaMaxZ, Argb(0, 255, 0), 1.0f, 0.0f},
      {m_AreaMaxX, m_AreaMinZ, Argb(0, 0, 255), 0.0f, 1.0f},   {m_AreaMinX, m_AreaMinZ, Argb(255, 255, 0), 1.0f, 1.0f},
      {m_AreaMinX, m_AreaMaxZ, Argb(255, 0, 0), 0.0f, 0.0f},
  };
  for (uint32_t i = 0; i < 5; ++i) {
    Vertex3D* v = m_Outline.Get(i);
    *v = Vertex3D{corners[i].x, m_GroundHeight, corners[i].z, 0.0f, 0.0f, 0.0f, corners[i].color, corners[i].u,
                  corners[i].v};
  }
  // The corners are already world positions, so a transform left over from an earlier mesh would
  // displace them.
  SetDeviceWorldTransform(d3dx::MatrixIdentity());
  // The vertices have zero normals and carry their own colours, so they are drawn unlit. Lighting
  // is switched on again below for whatever is drawn next.
  bc->SetLighting(0);
  bc->DrawLine(RenderStateBlock{}, m_Outline);
  bc->SetLighting(1);
}

// Builds one camera-facing quad, as two triangles, around each light ball and submits them all in
// one call. Nothing is drawn unless the player unit is alive. The texture is only checked for
// here; it is not passed on.
void CPFShootingGameController::DrawFlares(gfx::VertexShader* vertexShader, gfx::PixelShader* pixelShader) {
  CPlayer* player = Player();
  if (!CommonTexture("flareadd") || !player || player->GetState() != OBJECT_ALIVE) return;
  const d3dx::Vector3 eye = CurrentCamera ? *CurrentCamera->GetWorldPosition() : d3dx::Vector3();
  // Two triangles share the diagonal: entries 1 and 4 are both (1, 0), entries 2 and 3 both (0,
  // 1). The order must match the corners that FlareQuadCorners writes.
  static const float kUV[6][2] = {{0, 0}, {1, 0}, {0, 1}, {0, 1}, {1, 0}, {1, 1}};
  Vertex3D vertices[CLightBalls::kBallCount * 6];
  for (int32_t i = 0; i < CLightBalls::kBallCount; ++i) {
    d3dx::Vector3 corners[6];
    FlareQuadCorners(eye, {0.0f, 1.0f, 0.0f}, *m_LightBalls.m_Balls[i].GetWorldPosition(), m_LightBalls.m_FlareSize,
                     corners);
    for (int k = 0; k < 6; ++k) {
      const d3dx::Vector3& p = corners[k];
      // Six vertices per ball, packed without gaps: corner 3 of ball 2 goes to index 15.
      vertices[i * 6 + k] = Vertex3D{p.x, p.y, p.z, 0.0f, 0.0f, 0.0f, 0xFFFFFFFFu, kUV[k][0], kUV[k][1]};
    }
  }
  DrawFlareQuads(vertices, CLightBalls::kBallCount, vertexShader, pixelShader);
}

// Cut-ins, list 5, are absent here because Draw2D draws them over the overlay.
void CPFShootingGameController::Draw() {
  DrawOutline();
  RenderList(m_ObjectList2);
  RenderList(m_ObjectList1);
  RenderList(m_ObjectList3);
  RenderList(m_ObjectList4);
  DrawFlares(nullptr, nullptr);
}

// Only list 2 is sent to the shadow map; the shots and the contents of list 4 are left out.
void CPFShootingGameController::DrawShadowMap() {
  for (CObject* enemy : m_ObjectList2) enemy->RenderShadowMap();
}

void CPFShootingGameController::DrawDepthEdge() {
  for (CObject* enemy : m_ObjectList2) enemy->RenderDepthEdge();
}

void CPFShootingGameController::DrawGlare() {
  RenderGlareList(m_ObjectList4);
  RenderGlareList(m_ObjectList2);
  RenderGlareList(m_ObjectList4);
  // The glare versions of the flares need shaders held by the bitmap controller, so without it
  // they are skipped instead of falling back to the fixed function.
  if (CBitmapControler* bc = g_pBitmapControler)
    DrawFlares(bc->Shaders().VertexShader(VS_GLAREBUFFER), bc->Shaders().PixelShader(PS_GLAREBUFFER));
}

// ---------------------------------------------------------------------------
// Overlay

void CPFShootingGameController::WarmUpDraws() {
  GetFontCache();
  // The play area's outline and the light balls' flares, as Draw draws
  // them (the outline's vertices are written anew each frame).
  DrawOutline();
  // Both helpers keep their own guards here: without five outline vertices or a live player unit
  // they draw nothing, and their first real draw then comes during play.
  DrawFlares(nullptr, nullptr);
  WarmUpUnitMeshes();
  // What the waves bring later: the effects of shots, hits, blocks and
  // kills, an enemy's skill gauge (its normal shot's record names it), the
  // lock markers and the skill icons.
  WarmUpEffectDraws();
  // Stays null when the resource is missing or is not a parameter record; the gauge is then warmed
  // up with an empty name.
  CPlayerParameterConst* shot = nullptr;
  if (g_pResourceController)
    shot = dynamic_cast<CPlayerParameterConst*>(g_pResourceController->GetResource(RESOURCE_PARAMETER, "skill_bullet1"));
  CPlayer::WarmUpSkillGauge(shot ? shot->m_UnitName.first.c_str() : "");
  CPlayer::DrawLockMarker(CommonTexture("lockedmarker"), 0.0f, 0.0f);
  // A skill icon, with the wipe it shows while its skill recharges.
  CSkillIcon::DrawFace(0, 0, 0.5f);
}

// Besides drawing, this places the gun gauge and skill icons and changes the link speed figures,
// so their positions are set anew on each call. Later steps paint over earlier ones.
void CPFShootingGameController::Draw2D() {
  CBitmapControler* bc = g_pBitmapControler;
  if (!bc) return;
  const int32_t W = g_ScreenMetrics.virtualWidth, H = g_ScreenMetrics.virtualHeight;
  // Null when nothing is locked or the unit has left list 2, and the marker, name and health bar
  // are then skipped. FindEnemy also returns dead units, so these can outlast the enemy's death.
  CPlayer* locked = FindEnemy(m_LockedEnemyID);
  // 1.
  CTexture* marker = CommonTexture("lockedmarker");
  for (CObject* object : m_ObjectList2) {
    if (object == locked && marker && g_pRenderContext && CurrentCamera && g_pRenderContext->m_pDevice) {
      const ScreenViewport& sv = g_ScreenMetrics.virtualViewport;
      gfx::Viewport viewport{static_cast<uint32_t>(sv.x), static_cast<uint32_t>(sv.y),
                             static_cast<uint32_t>(sv.width), static_cast<uint32_t>(sv.height), 0.0f, 1.0f};
      d3dx::Vector3 s;
      // Uses the current camera's field of view and aspect with the virtual viewport, so the
      // result is in the same coordinates as the rest of the overlay.
      g_pRenderContext->ProjectPoint(&s, *object->GetWorldPosition(), CurrentCamera->m_Fov, CurrentCamera->m_Aspect,
                                     0.1f, 1000.0f, viewport);
      // The fraction is cut off to put the marker on whole pixels: 412.8 becomes 412.
      CPlayer::DrawLockMarker(marker, static_cast<float>(static_cast<int32_t>(s.x)),
                              static_cast<float>(static_cast<int32_t>(s.y)));
    }
    object->Render2D();
  }
  // 2.
  m_Reloaded.Render2D();
  // 3.
  if (locked) {
    const CPlayerParameterConst* record = locked->GetParameter();
    if (record && m_pTextAtlas) {
      CTexture* atlas = nullptr;
      CPosition2D rect;
      m_pTextAtlas->GetTextRect(record->m_UnitName.first.c_str(), &atlas, &rect);
      if (atlas && rect.m_Width > 0) {
        // The source rectangle is given by its edges, not its size: x 40 with width 96 ends at
        // 136.
        const gfx::Rect source{rect.m_X, rect.m_Y, rect.m_X + rect.m_Width, rect.m_Y + rect.m_Height};
        atlas->Draw2DWithOptions(0, 320, 16, rect.m_Width, rect.m_Height, &source, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 0,
                                 0, 0, 0, 0);
      }
    }
    CProgressBar bar;
    bar.m_Rect.m_X = 320;
    bar.m_Rect.m_Y = 34;
    bar.m_Rect.m_Height = 12;
    // Leaves 320 free on both sides: a virtual width of 1920 gives a bar of 1280, from 320 to
    // 1600. At exactly 640 the bar keeps its default width rather than getting zero.
    if (W - 640 != 0) bar.m_Rect.m_Width = W - 640;
    bar.m_Color = d3dx::Color{1.0f, 1.0f, 0.0f, 0.75f};
    if (record) bar.SetRange(static_cast<int32_t>(record->m_HP.m_Value), static_cast<int32_t>(record->m_HP.m_Max));
    bar.Render2D();
  }
  // 4.
  if (CTexture* icon = CommonTexture("icon_kelvo")) {
    // Shows the lives in reserve, without the one being played: three lives draw two icons, one
    // life draws none.
    for (int32_t i = 0; i < m_Lives - 1; ++i)
      icon->Draw2DWithOptions(0, 16 + i * icon->GetWidth(), 16, icon->GetWidth(), icon->GetHeight(), nullptr, 1.0f,
                              1.0f, 1.0f, 1.0f, 1.0f, 0, 0, 0, 0, 0);
  }
  // 5.-6.
  char line[64];
  Text(16, 56, SurvivalText(m_SurvivalTime).c_str());
  std::snprintf(line, sizeof line, "ShootingDown: %d", m_ShootingDownCount);
  Text(16, 80, line);
  // 7.
  m_ComboCounter.Render();
  // 8.
  m_GunGauge.m_Rect.Set(16, 120, 128, 16);
  std::snprintf(line, sizeof line, "RAR-47: %d/%d", m_Gun.m_Rounds, m_Gun.m_RoundsMax);
  // The text shows rounds while the bar's length follows the separate gauge values. The bar is
  // rendered before the buffer is written again for the link speed.
  m_GunGauge.SetRange(m_Gun.m_Gauge, m_Gun.m_GaugeMax, line);
  m_GunGauge.Render2D();
  // 9.
  for (int32_t i = 0; i < kUsedIconCount; ++i) {
    m_SkillIcons[i].m_X = 16;
    // Icons stand 72 apart, from 144 for icon 0 to 432 for icon 4; the slots past kUsedIconCount
    // are not drawn.
    m_SkillIcons[i].m_Y = 144 + 72 * i;
    m_SkillIcons[i].Render();
  }
  // 10.
  if (m_Age % 12 == 0) {
    // The figures are random, not measured, and change only when the age is a multiple of 12. They
    // come from EngineRandom, so the overlay does not disturb LevelRandom, which the enemies draw
    // from.
    m_LinkSpeed[0] = 700 + EngineRandom.GetInt(200);
    m_LinkSpeed[1] = 10 + EngineRandom.GetInt(90);
  }
  Text(16, H - 48, "Link:");
  std::snprintf(line, sizeof line, "%d.%dGB/sec", m_LinkSpeed[0], m_LinkSpeed[1]);
  Text(24, H - 32, line);
  // 11.
  for (CObject* cutin : m_ObjectList5) cutin->Render2D();
}
