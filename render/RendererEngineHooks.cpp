/*
 * Connects the engine to the renderer through tables of function pointers.
 * InstallRendererEngineHooks fills the tables with the small functions here, which forward to
 * g_pBitmapControler and do nothing or report false while it is null. SyncRendererEngineSettings
 * copies engine values the other way, at installation and before each renderer update. The
 * reflection pass keeps state between its two calls, the saved back colour and the scissor flag,
 * so its begin and end must come in pairs. RemoveRendererEngineHooks undoes the connection.
 */
#include "render/RendererEngineHooks.h"

#include "core/CommandHooks.h"
#include "core/Engine.h"
#include "core/EngineParameters.h"
#include "core/EngineRendererHooks.h"
#include "core/FPSCounter.h"
#include "core/ScreenMetrics.h"
#include "render/BitmapControler.h"
#include "render/BitmapControlerInternal.h"
#include "render/Camera.h"
#include "render/EMBMWater.h"
#include "render/RenderContext.h"

namespace {

CBitmapControler* R() { return g_pBitmapControler; }

// The creation flag of a pure device.
constexpr uint32_t kCreatePureDevice = 0x10;

// The clear colour word that stands for the back colour.
uint32_t ClearColor(int32_t color) {
  // Since -1 is the word 0xFFFFFFFF, opaque white cannot be requested as a literal colour through
  // Clear; it is taken as the back colour.
  return color == -1 ? CBitmapControler::kBackColorValue : static_cast<uint32_t>(color);
}

void Update() {
  // The settings are refreshed first, so the renderer's update works with this frame's values.
  SyncRendererEngineSettings();
  if (R()) R()->Update();
}
bool IsBlinking() { return R() && R()->IsBlinking(); }
bool GetBlinkToggle() { return R() && R()->GetBlinkToggle(); }
int32_t GetBufferViewMode() { return g_EngineParameters.rendererDebugView; }

// The back colour of the scene, kept while the reflection pass clears to
// white without alpha.
float g_SavedBackColor[4] = {0, 0, 0, 0};

// Whether the reflection pass draws under a scissor of its own.
bool g_ReflectionScissored = false;

// The water alone reads the reflection target (and the buffer view, which
// shows all of it): the pass draws only the texels the water's lookups
// can reach this frame, with the main camera it is drawn with (the
// foreground sets that camera's view and projection again before the
// water). A swaying camera moves at each of those updates: then, and once
// the water was drawn with other matrices, the target is drawn whole.
void ScissorReflectionToWater() {
  // The renderer is used without a test because BeginReflectionPass has already made one.
  gfx::Device* d = R()->GetDevice();
  gfx::Texture* target = R()->m_ReflectTarget.texture;
  CEMBMWater* water = g_pEMBMWater;
  // Each early return leaves the scissor off, which means the whole target is drawn. View 3 is the
  // one that shows the reflection target.
  if (!d || !target || !water || water->m_ReflectionAreaMissed || g_EngineParameters.rendererDebugView == 3) return;
  if (g_pMainCamera && g_pMainCamera->m_Libration) return;
  uint32_t scissored = 1;
  gfx::SurfaceDesc desc;
  d3dx::Matrix view, projection;
  // A scissor that is already on is left alone, because EndReflectionPass would otherwise switch
  // off a state it did not set. The target must be square since ReflectionArea is given a single
  // side length.
  if (gfx::Failed(d->GetRenderState(gfx::RenderState::ScissorTestEnable, scissored)) || scissored ||
      gfx::Failed(target->GetLevelDesc(0, desc)) || desc.width != desc.height)
    return;
  // The main camera's matrices are preferred; the device's current transforms serve only when
  // there is no main camera.
  if (g_pMainCamera) {
    view = g_pMainCamera->m_View, projection = g_pMainCamera->m_Projection;
  } else if (gfx::Failed(d->GetTransform(gfx::TransformState::View, view)) ||
             gfx::Failed(d->GetTransform(gfx::TransformState::Projection, projection))) {
    return;
  }
  gfx::Rect area;
  const d3dx::Matrix viewProjection = view * projection;
  if (!water->ReflectionArea(viewProjection, static_cast<int32_t>(desc.width), area)) return;
  // The water is given the same product that the area was computed from, so a later comparison is
  // against the matrices really used.
  water->ReflectionAreaUsedFor(viewProjection);
  d->SetScissorRect(area);
  d->SetRenderState(gfx::RenderState::ScissorTestEnable, 1);
  // The flag tells EndReflectionPass that the scissor test is its to switch off.
  g_ReflectionScissored = true;
}

void BeginReflectionPass() {
  if (!R()) return;
  const float* c = R()->GetBackColorRGBA();
  // The four values are copied before the colour is replaced. A second begin without an end
  // between them would save the white instead of the scene's colour.
  for (int i = 0; i < 4; ++i) g_SavedBackColor[i] = c[i];
  R()->SetBackColor(1.0f, 1.0f, 1.0f, 0.0f);
  // White has to be set before this call, which clears the target. The scissor follows it, so the
  // clear is not confined to the water's area.
  R()->SelectRenderTarget(CBitmapControler::TARGET_REFLECT, 1, 1);
  ScissorReflectionToWater();
}

void EndReflectionPass() {
  if (!R()) return;
  // Only a scissor set by this pass is removed, and the flag is reset so that the next pass starts
  // without one.
  if (g_ReflectionScissored) {
    if (gfx::Device* d = R()->GetDevice()) d->SetRenderState(gfx::RenderState::ScissorTestEnable, 0);
    g_ReflectionScissored = false;
  }
  R()->SetBackColor(g_SavedBackColor[0], g_SavedBackColor[1], g_SavedBackColor[2], g_SavedBackColor[3]);
}

bool GetLight(d3dx::Vector3& position, d3dx::Vector3& target) {
  // On false both outputs are left as the caller had them.
  if (!R()) return false;
  position = R()->m_Light.m_Position;
  target = R()->m_Light.m_Target;
  return true;
}

void SetShadowMatrix(const d3dx::Matrix& view) {
  if (R()) R()->m_ShadowMatrix = view;
}

void BeginShadowMapPass() {
  if (R()) R()->SelectRenderTarget(CBitmapControler::TARGET_SHADOW, 1, 1);
}

void BeginGlarePass() {
  // The glare target is cleared to zero in all four channels, independent of the back colour.
  if (R()) R()->SelectRenderTarget(CBitmapControler::TARGET_GLARE, 1, 1, 0x00000000u);
}

void SelectRenderTarget(int32_t kind, int32_t clearColor, int32_t clearDepth, uint32_t color) {
  // The colour is passed as it is; the translation of -1 belongs to Clear alone.
  if (R()) R()->SelectRenderTarget(kind, clearColor, clearDepth, color);
}

void Clear(int32_t clearColor, int32_t clearDepth, int32_t color) {
  if (R()) R()->Clear(clearColor, clearDepth, ClearColor(color));
}

void BeginEnvironmentFace(int32_t face) {
  if (!R()) return;
  gfx::Surface* surface = R()->EnvironmentFace(static_cast<uint32_t>(face));
  // Without a surface for the face the current render target stays selected.
  if (!surface) return;
  R()->SetRenderTarget(surface, nullptr, 1, 1, nullptr);
}

void PopRenderTarget() {
  if (R()) R()->PopRenderTarget();
}
bool HasEnvironmentCube() { return R() && R()->EnvironmentCube(); }
void ComposeEdge() {
  if (R()) R()->ComposeEdge();
}
void ComposeSoftShadow() {
  if (R()) R()->ComposeSoftShadow();
}
void DrawStats() {
  if (R()) R()->DrawStats();
}
void End3DScene(int32_t saveLastFrame) {
  if (R()) R()->End3DScene(saveLastFrame);
}

void StretchLastFrame(int32_t width, int32_t height) {
  if (!R()) return;
  const gfx::Rect area{0, 0, width, height};
  // This has to come before the surface is read from m_LastFrameTarget in the next statement. Both
  // rectangles are the same, so the picture is copied without scaling.
  R()->EnsureLastFrame();
  R()->StretchRect(R()->m_LastFrameTarget.surface, &area, R()->m_IntermediateTarget.surface, &area, 0);
}

int32_t GetFrameBufferWidthType(int32_t width) {
  return CBitmapControler::GetFrameBufferWidthTypeFromResolution(width);
}

void SetScreenMetrics(const ScreenMetrics& metrics) {
  if (g_pRenderContext) g_pRenderContext->SetSizes(metrics.renderWidth, metrics.virtualWidth);
}

// One square of a feature buffer over the overlay, on render pixels.
void DrawBufferSquare(gfx::BaseTexture* texture, float x, float y, float side) {
  CBitmapControler* r = R();
  if (!r || !texture || !r->GetDevice()) return;
  QuadVertex q[4];
  const float xs[4] = {x, x + side, x, x + side};
  const float ys[4] = {y, y, y + side, y + side};
  for (int i = 0; i < 4; ++i) {
    // Bit 0 of i picks the right edge and bit 1 the bottom: vertex 2 is bottom left with texture
    // coordinates (0, 1). The position given here is a placeholder that the next two lines
    // replace.
    r->SetTLVertex(&q[i], 0, 0, 0, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f, (i & 1) ? 1.0f : 0.0f, (i & 2) ? 1.0f : 0.0f);
    // Direct3D 9 puts pixel centres on whole coordinates, so the half-pixel shift lines texels up
    // with pixels. A square of side 64 at 0 runs from -0.5 to 63.5.
    q[i].x = xs[i] - 0.5f;
    q[i].y = ys[i] - 0.5f;
  }
  r->SetTextureStage(-1, nullptr, 1, 1);
  r->SetTexture(texture, 1, 1);
  r->ApplyRenderState(bitmap_controler::MakeStates(bitmap_controler::kBlendOff, 0, 0, 0, 0, 1));
  r->SetVertexFormat(2);
  // Four vertices in strip order make the two triangles.
  r->GetDevice()->DrawPrimitiveUP(gfx::PrimitiveType::TriangleStrip, 2, q, sizeof(QuadVertex));
}

// The six environment faces copied side by side into 64 x 64 squares along
// the top of the back buffer.
void DrawCubeFaces() {
  CBitmapControler* r = R();
  gfx::Surface* back = r->BackBufferSurface();
  if (!back) return;
  for (uint32_t face = 0; face < 6; ++face) {
    gfx::Surface* source = r->EnvironmentFace(face);
    // A missing face leaves its square untouched, and the others keep their places.
    if (!source) continue;
    // Face 3 covers x from 192 to 256. The null source rectangle below takes the whole face,
    // whatever its size.
    const int32_t x = static_cast<int32_t>(face) * 64;
    const gfx::Rect square{x, 0, x + 64, 64};
    r->StretchRect(source, nullptr, back, &square, 1);
  }
}

void DrawBufferView(int32_t mode) {
  CBitmapControler* r = R();
  // Nothing is drawn on a late frame. This test also covers DrawCubeFaces, which uses the renderer
  // without checking it.
  if (!r || (g_pRenderContext && g_pRenderContext->m_LateFrame)) return;
  // The last number of each call is the side on screen, not the size of the buffer, so the texture
  // is stretched to fit. Unknown modes draw nothing.
  switch (mode) {
    case 7: DrawBufferSquare(r->m_SoftShadowTarget.texture, 160, 120, 512); break;
    case 6: DrawBufferSquare(r->m_EdgeTarget.texture, 160, 120, 1024); break;
    case 5: DrawBufferSquare(r->m_SuperLowTarget.texture, 0, 0, 64); break;
    case 1: DrawCubeFaces(); break;
    case 2: DrawBufferSquare(r->m_ShadowTarget.texture, 0, 0, 256); break;
    case 3: DrawBufferSquare(r->m_ReflectTarget.texture, 0, 0, 256); break;
    case 4: DrawBufferSquare(r->m_GlareTarget.texture, 0, 0, 256); break;
    default: break;
  }
}

void ReapplyFeatures() {
  if (R()) R()->ReapplyFeatures();
}

bool GetDeviceInfo(RendererDeviceInfo& out) {
  CBitmapControler* r = R();
  // Without a device there are no capabilities to read; out stays unchanged and the caller must go
  // by the result.
  if (!r || !r->HasDevice()) return false;
  const gfx::Caps& caps = r->GetCaps();
  // Shader versions keep the major number in bits 8 to 15 and the minor in bits 0 to 7: 0xFFFE0300
  // gives 3 and 0.
  out.vertexShaderMajor = static_cast<int32_t>((caps.vertexShaderVersion >> 8) & 0xFF);
  out.vertexShaderMinor = static_cast<int32_t>(caps.vertexShaderVersion & 0xFF);
  out.pixelShaderMajor = static_cast<int32_t>((caps.pixelShaderVersion >> 8) & 0xFF);
  out.pixelShaderMinor = static_cast<int32_t>(caps.pixelShaderVersion & 0xFF);
  out.maxTextureBlendStages = static_cast<int32_t>(caps.maxTextureBlendStages);
  out.maxSimultaneousTextures = static_cast<int32_t>(caps.maxSimultaneousTextures);
  out.maxVertexShaderConsts = static_cast<int32_t>(caps.maxVertexShaderConst);
  const uint32_t flags = r->GetBehaviorFlags();
  out.pureDevice = (flags & kCreatePureDevice) != 0;
  out.hardwareVertexProcessing = (flags & gfx::kCreateHardwareVertexProcessing) != 0;
  // Mixed processing counts as software here, so a mixed device is not reported as hardware unless
  // that flag is set too.
  out.softwareVertexProcessing =
      (flags & (gfx::kCreateSoftwareVertexProcessing | gfx::kCreateMixedVertexProcessing)) != 0;
  return true;
}

}  // namespace

void SyncRendererEngineSettings() {
  RendererEngineSettings& s = g_RendererEngineSettings;
  // The engine's format replaces the one in the settings; without an engine the settings keep
  // their own.
  if (g_pEngine) s.frameBufferFormat = static_cast<uint32_t>(g_pEngine->m_FrameBufferFormat);
  // Addresses are handed over rather than values, so the renderer reads the current figures. The
  // counter's address is taken afresh at each sync and becomes null when there is no counter.
  s.framesPerSecond = g_pFPSCounter ? &g_pFPSCounter->m_DrawnFigure : nullptr;
  s.drawnMeshes = &g_FrameStatistics[0];
  s.culledMeshes = &g_FrameStatistics[1];
  if (R()) R()->m_DebugDumpKind = g_EngineParameters.rendererDebugView;
}

void InstallRendererEngineHooks() {
  EngineRendererHooks& h = g_EngineRendererHooks;
  h.Update = Update;
  h.IsBlinking = IsBlinking;
  h.GetBlinkToggle = GetBlinkToggle;
  // The six feature states are read from the renderer's fields.
  h.GetBufferViewMode = GetBufferViewMode;
  h.BeginReflectionPass = BeginReflectionPass;
  h.EndReflectionPass = EndReflectionPass;
  h.GetLight = GetLight;
  h.SetShadowMatrix = SetShadowMatrix;
  h.BeginShadowMapPass = BeginShadowMapPass;
  h.BeginGlarePass = BeginGlarePass;
  h.SelectRenderTarget = SelectRenderTarget;
  h.Clear = Clear;
  h.BeginEnvironmentFace = BeginEnvironmentFace;
  h.PopRenderTarget = PopRenderTarget;
  h.HasEnvironmentCube = HasEnvironmentCube;
  h.ComposeEdge = ComposeEdge;
  h.ComposeSoftShadow = ComposeSoftShadow;
  h.DrawBufferView = DrawBufferView;
  h.DrawStats = DrawStats;
  h.End3DScene = End3DScene;
  h.StretchLastFrame = StretchLastFrame;
  h.GetFrameBufferWidthType = GetFrameBufferWidthType;
  h.SetScreenMetrics = SetScreenMetrics;
  // Only these two entries of the command hooks are set here, and the removal clears the same two,
  // leaving the rest of that table alone.
  g_CommandHooks.ReapplyFeatures = ReapplyFeatures;
  g_CommandHooks.GetDeviceInfo = GetDeviceInfo;
  g_RendererHooks.DrawStatsText = CBitmapControler::DrawStatsTextOf;
  // Syncing at once makes the pointers and the format available before the first Update.
  SyncRendererEngineSettings();
}

void RemoveRendererEngineHooks() {
  // A default-constructed table replaces all the engine's renderer hooks in one step, so a hook
  // added to the installation needs no line of its own here.
  g_EngineRendererHooks = EngineRendererHooks{};
  g_CommandHooks.ReapplyFeatures = nullptr;
  g_CommandHooks.GetDeviceInfo = nullptr;
  g_RendererHooks.DrawStatsText = nullptr;
  // These pointers lead into the frame counter and the statistics, so they are dropped with the
  // hooks. A later sync would set them again.
  g_RendererEngineSettings.framesPerSecond = nullptr;
  g_RendererEngineSettings.drawnMeshes = nullptr;
  g_RendererEngineSettings.culledMeshes = nullptr;
}
