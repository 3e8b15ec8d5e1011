// The renderer's render targets and feature buffers: creation and release,
// the target switching with its one-level memory, and the clears.
#include <utility>

#include "foundation/StdUtils.h"
#include "render/BitmapControler.h"
#include "render/BitmapControlerInternal.h"
#include "render/RenderContext.h"
#include "render/RendererResources.h"

using bitmap_controler::SafeRelease;

namespace {

// These sides are fixed, whatever the size of the back buffer. One number is enough because
// CreateTarget makes square targets only.
constexpr uint32_t kIntermediateSide = 1024;
constexpr uint32_t kLastFrameSide = 1024;
constexpr uint32_t kSuperLowSide = 256;
constexpr uint32_t kSoftShadowSide = 256;
constexpr uint32_t kGlareAccumulationSide = 64;

}  // namespace

// ---------------------------------------------------------------------------
// Creation and release

bool CBitmapControler::CreateTarget(RenderTarget& target, uint32_t side, gfx::Format format, bool withDepth,
                                    bool& depthFailed) {
  // The target must be empty on entry, since its pointers are overwritten; the Create methods
  // release first for that reason. On failure nothing stays held, and depthFailed tells the caller
  // which half was refused.
  depthFailed = false;
  if (!m_pDevice) return false;
  // Depth comes first, so when it fails there is no texture to undo.
  if (withDepth &&
      gfx::Failed(m_pDevice->CreateDepthStencilSurface(side, side, m_PresentParameters.autoDepthStencilFormat,
                                                       m_PresentParameters.multiSampleType, 0, true, &target.depth))) {
    target.depth = nullptr;
    depthFailed = true;
    return false;
  }
  if (gfx::Failed(m_pDevice->CreateTexture(side, side, 1, gfx::kUsageRenderTarget, format, gfx::Pool::Default,
                                           &target.texture)) ||
      !target.texture || gfx::Failed(target.texture->GetSurfaceLevel(0, &target.surface))) {
    // Cleared before the release so that nothing a failed call left in the pointer is released.
    // ReleaseTarget then also frees the depth surface made above.
    target.surface = nullptr;
    ReleaseTarget(target);
    return false;
  }
  return true;
}

void CBitmapControler::ReleaseTarget(RenderTarget& target) {
  // The forgetting has to come before the release, while the pointers still name live objects.
  // ForgetTexture also unbinds the texture from the device.
  ForgetSurface(target.surface);
  ForgetSurface(target.depth);
  ForgetTexture(target.texture);
  SafeRelease(target.surface);
  SafeRelease(target.depth);
  SafeRelease(target.texture);
}

// A stale pointer in the stage cache is dangerous because a new texture can get the same address:
// SetTextureStage would take it for bound already and skip it.
void CBitmapControler::ForgetTexture(gfx::BaseTexture* texture) {
  if (!texture) return;
  for (uint32_t i = 0; i < 8; ++i) {
    if (m_Stages[i].texture != texture) continue;
    if (m_pDevice) m_pDevice->SetTexture(i, nullptr);
    m_Stages[i].texture = nullptr;
  }
}

// Clears only the remembered pointers, so that PopRenderTarget cannot bind a released surface.
// What the device has bound is not touched.
void CBitmapControler::ForgetSurface(gfx::Surface* surface) {
  if (!surface) return;
  if (m_pCurrentTarget == surface) m_pCurrentTarget = nullptr;
  if (m_pPreviousTarget == surface) m_pPreviousTarget = nullptr;
  if (m_pCurrentDepth == surface) m_pCurrentDepth = nullptr;
  if (m_pPreviousDepth == surface) m_pPreviousDepth = nullptr;
}

// Returns false only when there is no device. Other failures are reported or asserted where they
// happen, not through the result.
bool CBitmapControler::CreateBuffers() {
  ReleaseBuffers();
  if (!m_pDevice) return false;
  // 2. The device's own target and depth buffer.
  m_pDevice->GetRenderTarget(0, &m_pBackBufferSurface);
  m_pDevice->GetDepthStencilSurface(&m_pBackDepthSurface);

  // 3. The always-present buffers.
  CreateDownBuffer();
  // The managed pool survives a device reset, unlike the render targets, which are in the default
  // pool.
  if (gfx::Succeeded(m_pDevice->CreateVertexBuffer(4 * sizeof(QuadVertex), 0, kFVF_QuadVertex, gfx::Pool::Managed,
                                                   &m_pQuadVertexBuffer))) {
    void* data = nullptr;
    if (gfx::Succeeded(m_pQuadVertexBuffer->Lock(0, 0, &data, 0))) {
      // Half a texel of a 256 texture is 1/512. With pixel centres at whole coordinates, as in
      // Direct3D 9, pixel 0 samples 1/512 and pixel 255 samples 511/512, the exact centres of the
      // first and last texel.
      constexpr float t0 = 1.0f / 512.0f, t1 = 1.0f + 1.0f / 512.0f;
      const float xs[4] = {0, 256, 0, 256}, ys[4] = {0, 0, 256, 256};
      const float us[4] = {t0, t1, t0, t1}, vs[4] = {t0, t0, t1, t1};
      auto* q = static_cast<QuadVertex*>(data);
      for (int i = 0; i < 4; ++i) {
        q[i] = QuadVertex{xs[i], ys[i], 0.0f, 1.0f, 0xFFFFFFFFu, 0xFFFFFFFFu, us[i], vs[i], 0, 0, 0, 0, 0, 0};
      }
      m_pQuadVertexBuffer->Unlock();
    }
  } else {
    // The rest of the buffers are still created without the quad.
    m_pQuadVertexBuffer = nullptr;
  }
  CreateIntermediateBuffer();

  // 4. The double-buffer texture of the text drawers.
  if (g_pRendererResources)
    m_pDoubleBufferTexture = g_pRendererResources->CreateProceduralTexture("procedure\\doublebuffer", 1024, 512);

  // 5-6. A new or reset device has its own defaults; then the feature
  // buffers that the states ask for.
  InvalidateStateCaches();
  for (StageCache& stage : m_Stages) stage.textureKnown = true;  // a new or reset device binds nothing
  ReapplyFeatures();

  // 7. Vertex declarations.
  if (gfx::Failed(m_pDevice->CreateVertexDeclaration(kTangentVertexElements, &m_pTangentVertexDeclaration)))
    GetStdUtils().Report("CreateVertexDeclaration Failed", "TangentVertex");
  // A declaration that fails is only reported, and creation goes on.
  if (gfx::Failed(m_pDevice->CreateVertexDeclaration(kTLVertexElements, &m_pTLVertexDeclaration)))
    GetStdUtils().Report("CreateVertexDeclaration Failed", "TLVertex");

  // 8. Light colour; the sky box fills the new cube.
  m_Light.ResetColor();
  if (g_RendererHooks.BuildSkyBoxCube) g_RendererHooks.BuildSkyBoxCube();
  SetUpDevice();
  return true;
}

// Shared by CreateBuffers and KeepBuffersAcrossReset, because both leave the device with default
// states. The states set here have no cache, so each call sends them all.
void CBitmapControler::SetUpDevice() {
  if (!m_pDevice) return;
  // 9-12. Constants and device states.
  const float constant34[4] = {0.0f, 0.5f, 1.0f, -1.0f};
  // Register 34 lies next to the fog parameter, which SetFog keeps in 33.
  m_pDevice->SetVertexShaderConstantF(34, constant34, 1);
  SendRenderState(gfx::RenderState::PointSizeMin, gfx::FloatBits(0.0f));
  SendRenderState(gfx::RenderState::PointScaleA, gfx::FloatBits(0.0f));
  SendRenderState(gfx::RenderState::PointScaleB, gfx::FloatBits(0.0f));
  // With A and B at 0 and C at 1 the point size falls with distance: twice as far away means half
  // the size.
  SendRenderState(gfx::RenderState::PointScaleC, gfx::FloatBits(1.0f));
  SendRenderState(gfx::RenderState::Lighting, 0);
  SendRenderState(gfx::RenderState::MultisampleAntialias, 0);
  // The light is prepared although Lighting was just switched off, so that SetLighting(1) alone is
  // enough to use it.
  SetDirectionalLight(0, {0.75f, 0.75f, 0.75f}, {1, 1, 1}, {0.5f, 0.5f, 0.5f}, {0, 0, -1});
  SendRenderState(gfx::RenderState::Ambient, 0xFF000000u);
  SendRenderState(gfx::RenderState::DiffuseMaterialSource, gfx::value::kMcsColor1);
  SendRenderState(gfx::RenderState::AmbientMaterialSource, gfx::value::kMcsColor1);
  SendRenderState(gfx::RenderState::EmissiveMaterialSource, gfx::value::kMcsColor1);
}

// Used when the reset succeeded with everything held. The targets and their contents stay; only
// the back-buffer references, the state caches and the device states are renewed.
void CBitmapControler::KeepBuffersAcrossReset() {
  // The device binds its back buffer again and has its default states.
  ForgetSurface(m_pBackBufferSurface);
  ForgetSurface(m_pBackDepthSurface);
  // The old references are given up before new ones are fetched, since GetRenderTarget and
  // GetDepthStencilSurface overwrite the pointers and each adds a reference.
  SafeRelease(m_pBackBufferSurface);
  SafeRelease(m_pBackDepthSurface);
  // The device no longer has the remembered targets bound, so the switching memory starts empty.
  m_pCurrentTarget = m_pPreviousTarget = m_pCurrentDepth = m_pPreviousDepth = nullptr;
  if (!m_pDevice) return;
  m_pDevice->GetRenderTarget(0, &m_pBackBufferSurface);
  m_pDevice->GetDepthStencilSurface(&m_pBackDepthSurface);
  // Has to come before anything sets a cached state again; otherwise a setter would find its old
  // kind and send nothing to the reset device.
  InvalidateStateCaches();
  for (StageCache& stage : m_Stages) stage.textureKnown = true;  // a reset device binds nothing
  // The afterimage starts over, as with new buffers.
  ClearSurface(m_LastFrameTarget.surface);
  m_Light.ResetColor();
  SetUpDevice();
}

void CBitmapControler::ReleaseDoubleBufferTexture() {
  if (!m_pDoubleBufferTexture) return;
  // The texture came from the resource manager, so it goes back there instead of being released
  // directly. Without a manager only the pointer is dropped.
  if (g_pRendererResources) g_pRendererResources->DeleteTexture(m_pDoubleBufferTexture);
  m_pDoubleBufferTexture = nullptr;
}

// Has to work on buffers that are gone already: Reset calls it on every try, and CreateBuffers
// calls it again before creating. A new default-pool object must be added here, or a device that
// insists on their release will keep refusing the reset.
void CBitmapControler::ReleaseBuffers() {
  ReleaseDoubleBufferTexture();
  ReleaseStatsTarget();
  ReleaseTextPictures();
  ReleaseGlareBuffer();
  ReleaseEdgeBuffer();
  ReleaseEnvMapBuffer();
  ReleaseShadowBuffer();
  ReleaseSoftShadowBuffer();
  ReleaseReflectBuffer();
  ReleaseIntermediateBuffer();
  ReleaseWarmUpTarget();
  ReleaseDownBuffer();
  SafeRelease(m_pQuadVertexBuffer);
  SafeRelease(m_pTangentVertexDeclaration);
  SafeRelease(m_pTLVertexDeclaration);
  // The back buffer is often the remembered current or previous target, so the memory is cleaned
  // before these references go.
  ForgetSurface(m_pBackBufferSurface);
  ForgetSurface(m_pBackDepthSurface);
  SafeRelease(m_pBackBufferSurface);
  SafeRelease(m_pBackDepthSurface);
}

void CBitmapControler::CreateDownBuffer() {
  ReleaseDownBuffer();
  bool depthFailed = false;
  RenderTarget* chain[] = {&m_Down64A, &m_Down64B, &m_Down128, &m_Down256A, &m_Down256B};
  const uint32_t sides[] = {64, 64, 128, 256, 256};
  for (int i = 0; i < 5; ++i) {
    // One refusal gives up the whole group, so no partial chain is left behind.
    if (!CreateTarget(*chain[i], sides[i], gfx::Format::A8R8G8B8, false, depthFailed)) {
      ReleaseDownBuffer();
      GetStdUtils().Assert("Failed: CreateDownBuffer (maybe not Enough VRAM)");
    }
  }
  // This target takes the format of the back buffer, while the chain above uses a fixed format
  // with alpha.
  if (!CreateTarget(m_LastFrameTarget, kLastFrameSide, m_PresentParameters.backBufferFormat, false, depthFailed))
    GetStdUtils().Assert("CreateLastFrameBufferTexture Failed (maybe not Enough VRAM)");
  // A new texture has undefined contents. ClearSurface also marks the last frame as not valid.
  ClearSurface(m_LastFrameTarget.surface);
  if (!CreateTarget(m_SuperLowTarget, kSuperLowSide, gfx::Format::A8R8G8B8, false, depthFailed))
    GetStdUtils().Assert("CreateSuperLowBufferTexture Failed (maybe not Enough VRAM)");
}

void CBitmapControler::ReleaseDownBuffer() {
  for (RenderTarget* t : {&m_Down64A, &m_Down64B, &m_Down128, &m_Down256A, &m_Down256B, &m_LastFrameTarget,
                          &m_SuperLowTarget})
    ReleaseTarget(*t);
}

void CBitmapControler::CreateIntermediateBuffer() {
  ReleaseIntermediateBuffer();
  bool depthFailed = false;
  if (!CreateTarget(m_IntermediateTarget, kIntermediateSide, m_PresentParameters.backBufferFormat, true,
                    depthFailed)) {
    // Depth is tried first, so depthFailed separates the two messages exactly.
    GetStdUtils().Assert(depthFailed ? "CreateIntermediateZBuffer Failed (maybe not Enough VRAM)"
                                     : "CreateIntermediateBufferTexture Failed (maybe not Enough VRAM)");
  }
  // Without the spare every frame copies its last frame.
  if (!CreateTarget(m_IntermediateSpare, kIntermediateSide, m_PresentParameters.backBufferFormat, false, depthFailed))
    ReleaseTarget(m_IntermediateSpare);
}

void CBitmapControler::ReleaseIntermediateBuffer() {
  // A last frame still pending is dropped along with the targets, so that nothing acts on it after
  // they are gone.
  m_PendingLastFrame = PendingLastFrame{};
  ReleaseTarget(m_IntermediateTarget);
  ReleaseTarget(m_IntermediateSpare);
}

void CBitmapControler::CreateGlareBuffer() {
  ReleaseGlareBuffer();
  bool depthFailed = false;
  // A negative width becomes 0 before the cast, which would otherwise turn it into a huge unsigned
  // side.
  const uint32_t side = static_cast<uint32_t>(m_Settings.sizes.glareBufferWidth > 0 ? m_Settings.sizes.glareBufferWidth : 0);
  if (!CreateTarget(m_GlareTarget, side, gfx::Format::A8R8G8B8, true, depthFailed) ||
      !CreateTarget(m_GlareAccumulation, kGlareAccumulationSide, gfx::Format::A8R8G8B8, false, depthFailed)) {
    // The two targets exist together or not at all: if the accumulation fails, the finished glare
    // target goes too.
    ReleaseGlareBuffer();
    GetStdUtils().Assert("Failed: CreateGlareBuffer");
  }
}

void CBitmapControler::ReleaseGlareBuffer() {
  ReleaseTarget(m_GlareTarget);
  ReleaseTarget(m_GlareAccumulation);
}

void CBitmapControler::CreateEnvMapBuffer() {
  ReleaseEnvMapBuffer();
  if (!m_pDevice) return;
  const int32_t width = m_Settings.sizes.envMapWidth;
  if (width <= 0 ||
      gfx::Failed(m_pDevice->CreateCubeTexture(static_cast<uint32_t>(width), 1, gfx::kUsageRenderTarget,
                                               gfx::Format::A1R5G5B5, gfx::Pool::Default, &m_pEnvironmentCube))) {
    // A missing cube is only reported, not asserted, and leaves the cube and its faces null.
    GetStdUtils().Report("CreateEnvMapBuffer Failed (maybe not Enough VRAM)");
    m_pEnvironmentCube = nullptr;
    return;
  }
  for (uint32_t f = 0; f < 6; ++f)
    m_pEnvironmentCube->GetCubeMapSurface(static_cast<gfx::CubeFace>(f), 0, &m_pEnvironmentFaces[f]);
}

void CBitmapControler::ReleaseEnvMapBuffer() {
  // The faces hold references of their own, so they are released one by one, and before the cube
  // they belong to.
  for (gfx::Surface*& s : m_pEnvironmentFaces) {
    ForgetSurface(s);
    SafeRelease(s);
  }
  ForgetTexture(m_pEnvironmentCube);
  SafeRelease(m_pEnvironmentCube);
}

void CBitmapControler::CreateReflectBuffer(int32_t side) {
  // Releasing first lets the method be called again with another side. The shadow and edge buffers
  // work in the same way.
  ReleaseReflectBuffer();
  bool depthFailed = false;
  if (!CreateTarget(m_ReflectTarget, static_cast<uint32_t>(side > 0 ? side : 0), gfx::Format::A8R8G8B8, true,
                    depthFailed)) {
    ReleaseReflectBuffer();
    GetStdUtils().Assert("", "Failed: CreateReflectBuffer");
  }
}

void CBitmapControler::ReleaseReflectBuffer() { ReleaseTarget(m_ReflectTarget); }

void CBitmapControler::CreateShadowBuffer(int32_t side) {
  ReleaseShadowBuffer();
  bool depthFailed = false;
  if (!CreateTarget(m_ShadowTarget, static_cast<uint32_t>(side > 0 ? side : 0), gfx::Format::A8R8G8B8, true,
                    depthFailed)) {
    ReleaseShadowBuffer();
    GetStdUtils().Assert("Failed: CreateShadowBuffer");
  }
}

void CBitmapControler::ReleaseShadowBuffer() { ReleaseTarget(m_ShadowTarget); }

void CBitmapControler::CreateSoftShadowBuffer() {
  ReleaseSoftShadowBuffer();
  bool depthFailed = false;
  if (!CreateTarget(m_SoftShadowTarget, kSoftShadowSide, gfx::Format::A8R8G8B8, true, depthFailed)) {
    ReleaseSoftShadowBuffer();
    GetStdUtils().Assert("Failed: CreateSoftShadowBuffer");
  }
}

void CBitmapControler::ReleaseSoftShadowBuffer() { ReleaseTarget(m_SoftShadowTarget); }

int32_t CBitmapControler::CreateEdgeBuffer(int32_t side) {
  ReleaseEdgeBuffer();
  bool depthFailed = false;
  if (!CreateTarget(m_EdgeTarget, static_cast<uint32_t>(side > 0 ? side : 0), gfx::Format::A8R8G8B8, true,
                    depthFailed)) {
    GetStdUtils().Assert("Failed: CreateEdgeBuffer");
  }
  // The result is 0 in every case and says nothing about success.
  return 0;
}

void CBitmapControler::ReleaseEdgeBuffer() { ReleaseTarget(m_EdgeTarget); }

int32_t CBitmapControler::GetFrameBufferWidthTypeFromResolution(int32_t width) {
  // Only these four widths have a type; there is no rounding to the nearest, so 1152 ends in the
  // assertion.
  switch (width) {
    case 640: return 0;
    case 800: return 1;
    case 1024: return 2;
    case 1280: return 3;
    default: break;
  }
  GetStdUtils().Assert("GetFrameBufferWidthTypeFromResolution() / Invalid Resolution");
}

// ---------------------------------------------------------------------------
// Switching and clearing

bool CBitmapControler::IsFullFrameSurface(const gfx::Surface* surface) const {
  // Surfaces that get the render viewport instead of one from the caller. The test for null comes
  // first because buffers that do not exist are null too and would compare equal.
  return surface &&
         (surface == m_pBackBufferSurface || surface == m_IntermediateTarget.surface || surface == m_EdgeTarget.surface);
}

bool CBitmapControler::IsLateFrame() const { return g_pRenderContext && g_pRenderContext->m_LateFrame; }

// The order matters: binding a target resets the viewport to the whole surface, so the clear
// covers all of it, and the viewport is set last. A null surface or depth leaves the device's
// binding alone but is still recorded as current.
void CBitmapControler::SetRenderTarget(gfx::Surface* surface, gfx::Surface* depth, int32_t clearColor,
                                       int32_t clearDepth, const gfx::Viewport* viewport, uint32_t color) {
  if (surface && m_pDevice) m_pDevice->SetRenderTarget(0, surface);
  // The memory is one level deep: after A, B, C the previous target is B, and A cannot be reached
  // by a pop.
  m_pPreviousTarget = m_pCurrentTarget;
  m_pCurrentTarget = surface;
  if (depth && m_pDevice) m_pDevice->SetDepthStencilSurface(depth);
  m_pPreviousDepth = m_pCurrentDepth;
  m_pCurrentDepth = depth;
  // The edge target clears only its own area. Without a clear request it takes the ordinary path,
  // where the stencil may still be cleared.
  if (surface && surface == m_EdgeTarget.surface && (clearColor || clearDepth)) {
    ClearEdgeArea(clearColor, clearDepth, color);
  } else {
    Clear(clearColor, clearDepth, color);
  }
  if (!m_pDevice) return;
  // For a full-frame surface the caller's viewport is ignored.
  if (IsFullFrameSurface(surface)) {
    if (g_pRenderContext) m_pDevice->SetViewport(g_pRenderContext->m_RenderViewport);
  } else if (viewport) {
    m_pDevice->SetViewport(*viewport);
  }
}

int32_t CBitmapControler::SelectRenderTarget(int32_t kind, int32_t clearColor, int32_t clearDepth, uint32_t color) {
  gfx::Surface* surface = nullptr;
  gfx::Surface* depth = nullptr;
  switch (kind) {
    case TARGET_BACKBUFFER: surface = m_pBackBufferSurface, depth = m_pBackDepthSurface; break;
    case TARGET_INTERMEDIATE: surface = m_IntermediateTarget.surface, depth = m_IntermediateTarget.depth; break;
    case TARGET_REFLECT: surface = m_ReflectTarget.surface, depth = m_ReflectTarget.depth; break;
    case TARGET_SHADOW: surface = m_ShadowTarget.surface, depth = m_ShadowTarget.depth; break;
    case TARGET_EDGE: surface = m_EdgeTarget.surface, depth = m_EdgeTarget.depth; break;
    case TARGET_GLARE: surface = m_GlareTarget.surface, depth = m_GlareTarget.depth; break;
    // This target has no depth surface, so the one bound before stays bound while null is recorded
    // as current.
    case TARGET_SUPERLOW: surface = m_SuperLowTarget.surface; break;
    case TARGET_SOFTSHADOW: surface = m_SoftShadowTarget.surface, depth = m_SoftShadowTarget.depth; break;
    // An unknown kind returns before anything is bound or remembered.
    default: return 0;
  }
  SetRenderTarget(surface, depth, clearColor, clearDepth, nullptr, color);
  return 1;
}

void CBitmapControler::PopRenderTarget() {
  if (m_pPreviousTarget && m_pDevice) m_pDevice->SetRenderTarget(0, m_pPreviousTarget);
  // Swapped rather than dropped, so a second pop returns to the target just left.
  std::swap(m_pCurrentTarget, m_pPreviousTarget);
  if (m_pPreviousDepth && m_pDevice) m_pDevice->SetDepthStencilSurface(m_pPreviousDepth);
  std::swap(m_pCurrentDepth, m_pPreviousDepth);
  if (!m_pDevice) return;
  // Only the stencil flag is passed, so the colour and depth values in this call have no effect.
  if (!IsLateFrame() && m_ShadowState == 1)
    m_pDevice->Clear(0, nullptr, gfx::kClearStencil, m_BackColor, 1.0f, 0);
  // Comes after the binding, which resets the viewport. For other targets the viewport stays at
  // the whole surface.
  if (IsFullFrameSurface(m_pCurrentTarget) && g_pRenderContext)
    m_pDevice->SetViewport(g_pRenderContext->m_RenderViewport);
}

// Returns 1 only when a late frame skips the clear; a call with nothing to clear returns 0 as
// well.
int32_t CBitmapControler::Clear(int32_t clearColor, int32_t clearDepth, uint32_t color) {
  if (IsLateFrame()) return 1;
  uint32_t flags = 0;
  if (clearColor) flags |= gfx::kClearTarget;
  if (clearDepth) flags |= gfx::kClearZBuffer;
  // Added whatever the caller asked for, so in this shadow state a call with both arguments 0
  // still clears the stencil.
  if (m_ShadowState == 1) flags |= gfx::kClearStencil;
  if (!flags || !m_pDevice) return 0;
  // kBackColorValue is a marker that stands for the current back colour, so it cannot be used as a
  // colour itself.
  m_pDevice->Clear(0, nullptr, flags, color == kBackColorValue ? m_BackColor : color, 1.0f, 0);
  return 0;
}

// Talks to the device directly and leaves the remembered targets alone, so it does not use up the
// one level that PopRenderTarget needs.
void CBitmapControler::ClearSurface(gfx::Surface* surface) {
  if (!m_pDevice || !surface) return;
  gfx::Surface* remembered = nullptr;
  m_pDevice->GetRenderTarget(0, &remembered);
  // Binding a target resets the viewport; the caller's is put back with
  // the target, so a clear in the middle of a pass leaves it as it was.
  gfx::Viewport viewport;
  m_pDevice->GetViewport(viewport);
  m_pDevice->SetRenderTarget(0, surface);
  m_pDevice->Clear(0, nullptr, gfx::kClearTarget, 0, 1.0f, 0);
  // GetRenderTarget added a reference, which is released once the target is bound again. The
  // viewport follows the binding, which would otherwise overwrite it.
  if (remembered) {
    m_pDevice->SetRenderTarget(0, remembered);
    m_pDevice->SetViewport(viewport);
    remembered->Release();
  }
  if (surface == m_LastFrameTarget.surface) {
    // A cleared last frame is no picture to blend with, and a pending one would bring back what
    // was just wiped.
    m_LastFrameValid = false;
    m_PendingLastFrame = PendingLastFrame{};
  }
}
