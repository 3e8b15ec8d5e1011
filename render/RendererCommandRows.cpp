/*
 * Command handlers that carry the arguments of one parsed statement into the engine, the renderer
 * or plain settings globals, and the registration that binds them to command names. Arguments
 * count from 1. Handlers that go through the engine, renderer, context, resource or scene pointers
 * test them first, so such a command has no effect on an object that does not exist yet. Values
 * kept in the settings globals are stored regardless. Several handlers narrow or translate the
 * script's number before passing it on, so the stored mode is often not the number written in the
 * script.
 */
#include "render/RendererCommandRows.h"

#include <string>

#include "core/CommandStatement.h"
#include "core/CommandTable.h"
#include "core/Engine.h"
#include "core/FrameSettings.h"
#include "core/SceneAssembleror.h"
#include "render/BitmapControler.h"
#include "render/Camera.h"
#include "render/RenderContext.h"
#include "render/RendererEngineHooks.h"
#include "render/RendererScreenCommands.h"
#include "resources/Mesh.h"
#include "resources/MeshTexture.h"
#include "resources/ResourceController.h"
#include "resources/ResourceKinds.h"

int32_t g_LoadingWorkerPriority = 0;

namespace {

using Statement = CommandStatement;

CBitmapControler* R() { return g_pBitmapControler; }

// Screen, window and resolution.
void SetScreenMode(const Statement& s) { SetRendererScreenMode(s.Int(1)); }
void SetResolution(const Statement& s) { SetRendererResolution(s.Int(1)); }
void SetResolutionMax(const Statement& s) {
  // The argument goes through ResolutionWidthOf first; the virtual resolution below uses the same
  // conversion, so both accept the same values.
  if (g_pEngine) g_pEngine->SetMaxRenderWidth(ResolutionWidthOf(s.Int(1)));
}
void SetVirtualResolution(const Statement& s) {
  if (g_pEngine) g_pEngine->SetWindowSize(ResolutionWidthOf(s.Int(1)));
}
void SetAspectRatioType(const Statement& s) {
  if (R()) R()->m_AspectRatioType = s.Int(1);
}
void ResetViewPort(const Statement&) {
  if (R()) R()->ResetViewports();
}
void SetFarClip(const Statement& s) {
  // The far clip is stored even without a renderer, and before the viewports are reset, so the
  // reset runs with the new value in place.
  g_CameraLens.farClip = s.Float(1);
  if (R()) R()->ResetViewports();
}
void SetBackgroundDraw(const Statement& s) {
  if (g_pRenderContext) g_pRenderContext->m_BackgroundDraw = s.Int(1) != 0;
}
void BeginUpdate(const Statement&) {
  if (R()) R()->BeginUpdate();
}
void EndUpdate(const Statement&) {
  if (R()) R()->EndUpdate();
}

// Device and formats.
constexpr int32_t kFormatX8R8G8B8 = 22, kFormatR5G6B5 = 23, kFormatA8R8G8B8 = 21;
// Packed low byte first: 0x44 is D, 0x58 is X, 0x54 is T and 0x33 is 3.
constexpr int32_t kFormatDXT3 = 0x33545844;  // the four characters "DXT3"

void SetVertexProcessingMode(const Statement& s) {
  const int32_t mode = s.Int(1);
  // Modes other than 0 and 1 are not rejected but store 0.
  g_RendererEngineSettings.behaviorFlags = mode == 0 ? 0x40u : mode == 1 ? 0x20u : 0u;
}
void SetFrameBufferFormat(const Statement& s) {
  // Only 16 selects the 16-bit format; 32, 0 or a mistyped depth all give X8R8G8B8.
  const int32_t format = s.Int(1) == 16 ? kFormatR5G6B5 : kFormatX8R8G8B8;
  // Both copies are written on purpose. SyncRendererEngineSettings copies the engine's format over
  // the renderer's setting while an engine exists, so a value written to the settings alone would
  // be lost at the next update.
  if (g_pEngine) g_pEngine->m_FrameBufferFormat = format;
  g_RendererEngineSettings.frameBufferFormat = static_cast<uint32_t>(format);
}
void SetTextureFormat(const Statement& s) {
  // The text is wrapped in a string so that characters are compared, not pointers. The match is
  // exact, and anything but DXT3 in capitals selects A8R8G8B8.
  if (g_pEngine) g_pEngine->m_DefaultTextureFormat = std::string(s.Text(1)) == "DXT3" ? kFormatDXT3 : kFormatA8R8G8B8;
}
void SetTextureWidthMax(const Statement& s) {
  if (g_pEngine) g_pEngine->m_TextureWidthMax = s.Int(1);
}
void SetMipMapFilterMode(const Statement& s) {
  const int32_t mode = s.Int(1);
  // A mode outside 0 to 2 is ignored and the previous filter stays.
  if (R() && mode >= 0 && mode <= 2) R()->m_MipMapFilterMode = mode;
}

// Features whose argument is a reported read.
void SetEdgeDrawingMode(const Statement& s) {
  // The argument is read before the renderer is tested, so the reported read takes place even when
  // there is no renderer to receive the value. The next three handlers keep the same order.
  const int32_t v = s.ReportedInt(1, 0);
  if (R()) R()->SetEdgeDrawingMode(v != 0 ? 1 : 0);
}
void SetEdgeBufferMode(const Statement& s) {
  const int32_t v = s.ReportedInt(1, 0);
  // A switch here: each nonzero argument becomes mode 3.
  if (R()) R()->SetEdgeBufferMode(v != 0 ? 3 : 0);
}
void SetSoftShadowMode(const Statement& s) {
  const int32_t v = s.ReportedInt(1, 0);
  if (R()) R()->SetSoftShadowMode(v != 0 ? 1 : 0);
}
void SetEdgeColor(const Statement& s) {
  float c[4];
  for (size_t i = 0; i < 4; ++i) c[i] = s.ReportedFloat(i + 1, 0.0f);
  if (R()) R()->SetEdgeColor(c[0], c[1], c[2], c[3]);
}
void SetEdgeDetectionMode(const Statement& s) {
  // This reaches the same setter as SetEdgeBufferMode but hands the number on unchanged, so 1 sets
  // mode 1 here and mode 3 there. The later of the two commands wins.
  if (R()) R()->SetEdgeBufferMode(s.Int(1));
}
void SetGlareMode(const Statement& s) {
  if (R()) R()->SetGlareMode(s.Int(1) != 0 ? 1 : 0);
}
void SetDynamicShadowMode(const Statement& s) {
  // Only 1 turns the shadows on, as mode 2; an argument of 2 gives 0, the same as off.
  if (R()) R()->SetShadowMode(s.Int(1) == 1 ? 2 : 0);
}
void SetEnvMapMode(const Statement& s) {
  // The result is 2 for an argument of 1 and otherwise 1, so this command does not pass 0 to the
  // renderer.
  if (R()) R()->SetEnvMapMode(s.Int(1) == 1 ? 2 : 1);
}
void SetIntermediateMode(const Statement& s) {
  if (R()) R()->SetIntermediateMode(s.Int(1));
}
void SetBackColor(const Statement& s) {
  if (R()) R()->SetBackColor(s.Float(1), s.Float(2), s.Float(3), s.Float(4));
}
void SetBGGlareMode(const Statement& s) {
  if (g_pEngine) g_pEngine->m_BGController.m_GlareMode = s.Int(1) != 0 ? 1 : 0;
}
void SetEnvMapCameraPosition(const Statement& s) {
  if (g_pEngine) g_pEngine->m_EnvironmentMapCameraPosition = d3dx::Vector3(s.Float(1), s.Float(2), s.Float(3));
}
void SetClearZBufferBeforeDrawFront(const Statement& s) {
  if (g_pEngine) g_pEngine->m_ClearZ = s.Int(1) != 0 ? 1 : 0;
}
void SetFogRange(const Statement& s) {
  if (!g_pEngine) return;
  g_pEngine->m_BGController.m_FogNear = s.Float(1);
  g_pEngine->m_BGController.m_FogFar = s.Float(2);
}

// Frame pacing.
void SetFrameRateLimiter(const Statement& s) { g_FrameSettings.frameRateLimiter = s.Int(1) != 0 ? 1 : 0; }
void SetDrawInterval(const Statement& s) { g_FrameSettings.drawInterval = s.Int(1); }
void SetSleepRatio(const Statement& s) {
  const int32_t v = s.Int(1);
  // Values other than -1, 0 and 1 leave the old setting, unlike the worker priority below, where
  // they fall back to 0.
  if (g_pEngine && (v == 0 || v == 1 || v == -1)) g_pEngine->m_SleepSetting = v;
}
void SetFrameDropMethod(const Statement& s) { g_FrameSettings.frameDropMethod = s.Int(1) == 1 ? 1 : 0; }
void SetWorkerThreadPriority(const Statement& s) {
  const int32_t v = s.Int(1);
  g_LoadingWorkerPriority = v == 1 || v == -1 ? v : 0;
}

// Reloading resources and clearing objects.
template <int... Kinds>
void Reload(const Statement&) {
  // The fold calls ReloadKind once for each template argument, in the order written: Reload<4, 8,
  // 6, 0> reloads kind 4, then 8, 6 and 0.
  if (!g_pResourceController) return;
  (g_pResourceController->ReloadKind(Kinds), ...);
}
void ReloadMeshTextures(const Statement& s) {
  if (!g_pResourceController) return;
  const char* name = s.Text(1);
  // The lifetimes are searched in ascending order for a mesh of that name.
  for (int lifetime = 0; lifetime < kResourceLifetimeCount; ++lifetime) {
    // The cast gives null both when nothing was found and when the resource is not a CMesh; either
    // way the search goes on.
    auto* mesh = dynamic_cast<CMesh*>(g_pResourceController->FindResource(RESOURCE_MESH, lifetime, name));
    if (!mesh) continue;
    if (mesh->m_pTextures) mesh->m_pTextures->ReloadTextures();
    // The first mesh found ends the search even if it has no textures, so a namesake under a later
    // lifetime is not reloaded.
    return;
  }
}
void ClearAllObjects(const Statement&) {
  if (!g_pSceneAssembleror) return;
  // The clearing is done by running ordinary statements, so it takes the same path as a script
  // that issues these four commands itself.
  for (const char* line : {"StaticTexture2DFront.Clear", "StaticTexture2DBack.Clear", "Actor.Clear", "ActorBG.Clear"})
    g_pSceneAssembleror->ExecuteStatement(line, nullptr, nullptr);
}

}  // namespace

void RegisterCameraCommands(CCommandTable& table);

void RegisterRendererCommands(CCommandTable& table) {
  RegisterCameraCommands(table);

  // The features and screen effects of the renderer.
  table.AddGroup(9, "PDB").Add("Reset", Reload<11>);

  // Full paths matched before the group.
  table.AddPath(5, "Renderer.SetMipMapFilterMode", SetMipMapFilterMode);
  // These names are not repeated in the group below, so a row dropped here is not replaced by one
  // there.
  table.AddPath(6, "Renderer.SetBackgroundDraw", SetBackgroundDraw);
  table.AddPath(6, "Renderer.SetFarClip", SetFarClip);
  table.AddPath(6, "Renderer.ResetViewPort", ResetViewPort);
  table.AddPath(6, "Renderer.SetVertexProcessingMode", SetVertexProcessingMode);
  table.AddPath(6, "Renderer.SetScreenMode", SetScreenMode);
  table.AddPath(8, "Renderer.BeginUpdate", BeginUpdate);
  table.AddPath(8, "Renderer.EndUpdate", EndUpdate);

  // Some names share a handler and must stay in step: SetFrameBufferBitDepth with
  // SetFrameBufferFormat, VSH with VertexShader, and Model with Mesh. A name may hold further
  // dots, as in Texture.Reset. The plain Reset covers the three kinds of VertexShader.Reset and
  // then the one of Texture.Reset.
  table.AddGroup(10, "Renderer")
      .Add("SetResolution", SetResolution)
      .Add("SetResolutionMax", SetResolutionMax)
      .Add("SetVirtualResolution", SetVirtualResolution)
      .Add("SetAspectRatioType", SetAspectRatioType)
      .Add("SetFrameBufferFormat", SetFrameBufferFormat)
      .Add("SetFrameBufferBitDepth", SetFrameBufferFormat)
      .Add("SetTextureFormat", SetTextureFormat)
      .Add("SetTextureWidthMax", SetTextureWidthMax)
      .Add("SetEdgeDrawingMode", SetEdgeDrawingMode)
      .Add("SetEdgeBufferMode", SetEdgeBufferMode)
      .Add("SetEdgeDetectionMode", SetEdgeDetectionMode)
      .Add("SetEdgeColor", SetEdgeColor)
      .Add("SetSoftShadowMode", SetSoftShadowMode)
      .Add("SetGlareMode", SetGlareMode)
      .Add("SetBGGlareMode", SetBGGlareMode)
      .Add("SetDynamicShadowMode", SetDynamicShadowMode)
      .Add("SetEnvMapMode", SetEnvMapMode)
      .Add("SetIntermediateMode", SetIntermediateMode)
      .Add("SetEnvMapCameraPosition", SetEnvMapCameraPosition)
      .Add("SetBackColor", SetBackColor)
      .Add("SetClearZBufferBeforeDrawFront", SetClearZBufferBeforeDrawFront)
      .Add("SetFogRange", SetFogRange)
      .Add("SetFrameRateLimiter", SetFrameRateLimiter)
      .Add("SetDrawInterval", SetDrawInterval)
      .Add("SetSleepRatio", SetSleepRatio)
      .Add("SetFrameDropMethod", SetFrameDropMethod)
      .Add("SetWorkerThreadPriority", SetWorkerThreadPriority)
      .Add("Reset", Reload<4, 8, 6, 0>)
      .Add("VertexShader.Reset", Reload<4, 8, 6>)
      .Add("VSH.Reset", Reload<4, 8, 6>)
      .Add("Texture.Reset", Reload<0>)
      .Add("Mesh.Texture.Reset", ReloadMeshTextures)
      .Add("Model.Texture.Reset", ReloadMeshTextures)
      .Add("Mesh.Reset", Reload<1>)
      .Add("Model.Reset", Reload<1>)
      .Add("Particle.Reset", Reload<10>)
      .Add("Script.Reset", Reload<9>)
      .Add("PDB.Reset", Reload<11>)
      .Add("ClearAllObjects", ClearAllObjects);
}
