// The renderer's side of a frame: the per-frame tick, the begin of the
// scene, the composition passes after the main scene, the end of the 3D
// scene with its screen effects, the end of the scene and the presentation.
#include <algorithm>
#include <cmath>
#include <vector>

#include "foundation/StdUtils.h"
#include "platform/window/Window.h"
#include "render/BitmapControler.h"
#include "render/BitmapControlerInternal.h"
#include "render/RenderContext.h"

using bitmap_controler::kBlendAdd;
using bitmap_controler::kBlendAlpha;
using bitmap_controler::kBlendMultiply;
using bitmap_controler::kBlendOff;
using bitmap_controler::MakeStates;

namespace {

constexpr float kHalf = CBitmapControler::kHalfTexel;
constexpr float kTexel = CBitmapControler::kTexel;
constexpr uint32_t kWhite = 0xFFFFFFFFu;
// One step of eight bits in red, green and blue, none in alpha.
constexpr uint32_t kGlareFadeStep = 0x00010101u;

// A strip-ordered quad of pre-transformed vertices with the same texture
// pair in all four slots.
void FillQuad(TLVertex q[4], float x0, float y0, float x1, float y1, uint32_t diffuse, float u0, float v0, float u1,
              float v1) {
  const float xs[4] = {x0, x1, x0, x1}, ys[4] = {y0, y0, y1, y1};
  const float us[4] = {u0, u1, u0, u1}, vs[4] = {v0, v0, v1, v1};
  for (int i = 0; i < 4; ++i) q[i] = TLVertex{xs[i], ys[i], 0.0f, 1.0f, diffuse, us[i], vs[i], us[i], vs[i],
                                              us[i], vs[i], us[i], vs[i]};
}

void FillQuad(QuadVertex q[4], float x0, float y0, float x1, float y1, uint32_t diffuse, float u0, float v0, float u1,
              float v1) {
  const float xs[4] = {x0, x1, x0, x1}, ys[4] = {y0, y0, y1, y1};
  const float us[4] = {u0, u1, u0, u1}, vs[4] = {v0, v0, v1, v1};
  for (int i = 0; i < 4; ++i) q[i] = QuadVertex{xs[i], ys[i], 0.0f, 1.0f, diffuse, kWhite, us[i], vs[i], us[i], vs[i],
                                                us[i], vs[i], us[i], vs[i]};
}

int32_t RenderWidth() { return g_pRenderContext ? g_pRenderContext->m_RenderWidth : 640; }
int32_t RenderHeight() { return g_pRenderContext ? g_pRenderContext->m_RenderHeight : 480; }

}  // namespace

void CBitmapControler::DrawStrip(const void* vertices, uint32_t stride, uint32_t primitives) {
  if (m_pDevice) m_pDevice->DrawPrimitiveUP(gfx::PrimitiveType::TriangleStrip, primitives, vertices, stride);
}

// ---------------------------------------------------------------------------
// Tick and begin

void CBitmapControler::Update() {
  m_RasterEffect.Update();
  m_ColorBias.Update();
  if (m_FlashFramesLeft > 0 && m_FlashFramesLeft-- == 1) {
    m_FlashFramesLeft = m_FlashFrames = 0;
    m_FlashColor = 0;
    if (m_Settings.permissions.blur && m_BlurState != 0) m_BlurState = 0;
  }
  m_Light.Update();
  m_Tilt.Update();
  if (m_BlinkCounter > 0) {
    --m_BlinkCounter;
    m_BlinkToggle = m_BlinkToggle ? 0 : 1;
  }
  // A live sky box fills the environment cube again, before the scene
  // begins, once the cube or a face picture it was filled from has been
  // made again (after a device reset the faces come back after the cube).
  if (g_RendererHooks.BuildSkyBoxCube && m_pDevice && !IsLateFrame()) g_RendererHooks.BuildSkyBoxCube();
}

void CBitmapControler::BeginScene() {
  if (!m_pDevice || IsLateFrame()) return;
  m_pDevice->BeginScene();
  m_InScene = true;
  ComposeStatsAhead();
  TradeIntermediateColour();
  SetRenderTarget(m_SuperLowTarget.surface, nullptr, 1, 1, nullptr);
  SetRenderTarget(m_IntermediateTarget.surface, m_IntermediateTarget.depth, 0, 0, nullptr);
  ClearIntermediateArea();
}

// ---------------------------------------------------------------------------
// Shared passes

void CBitmapControler::ExecutePostProcess(int32_t shaderKind, gfx::Texture* source, gfx::Surface* destination,
                                          int32_t sourceSizeKind, int32_t destinationSizeKind, int32_t offsetFlag) {
  if (IsLateFrame() || !m_pDevice) return;
  auto side = [](int32_t kind) -> int32_t {
    if (kind < 1 || kind > 5) GetStdUtils().Assert("ExecutePostProcess(): Invalid Width Type");
    return 32 << kind;
  };
  const float sourceSize = static_cast<float>(side(sourceSizeKind));
  const float destinationSize = static_cast<float>(side(destinationSizeKind));
  if (shaderKind != 0 && shaderKind != 1) GetStdUtils().Assert("ExecutePostProcess(): Invalid Width Type");

  ApplyRenderState(MakeStates(kBlendOff, 0, 1, 0, 0, 1));
  SetRenderTarget(destination, nullptr, 0, 0, nullptr);
  SetShaders(nullptr, m_Shaders.PixelShader(shaderKind == 0 ? PS_SAMPLE16 : PS_NOOP));
  const float d = offsetFlag == 1 ? 2.0f / sourceSize : 0.0f;
  TLVertex q[4];
  FillQuad(q, 0, 0, destinationSize, destinationSize, kWhite, 0, 0, 1, 1);
  for (TLVertex& v : q) {
    v.u1 += d;
    v.v2 += d;
    v.u3 += d;
    v.v3 += d;
  }
  SetTexture(source, 1, 1);
  for (int32_t stage = 1; stage < 4; ++stage) SetTextureStage(stage, source, 1, 1);
  SetVertexSource(m_pTLVertexDeclaration, 0);
  DrawStrip(q, sizeof(TLVertex), 2);
}

int32_t CBitmapControler::DrawRasterEffect(gfx::Texture* source, const gfx::Rect* sourceRect, int32_t textureWidth,
                                           int32_t textureHeight, gfx::Surface* destination,
                                           const gfx::Rect* destinationRect, CRasterEffectParameter* effect,
                                           int32_t restoreTarget, const RenderStateBlock* states) {
  if (IsLateFrame()) return -1;
  if (!m_pDevice) return 0;
  gfx::Surface* remembered = nullptr;
  if (restoreTarget) m_pDevice->GetRenderTarget(0, &remembered);
  SetRenderTarget(destination, nullptr, 0, 0, nullptr);

  const d3dx::Color& c = m_ColorBias.m_Color;
  const uint32_t diffuse = CStdUtils::PackColor(c.a, c.r, c.g, c.b);
  ApplyRenderState(states ? *states : MakeStates(kBlendOff, 0, 1, 0, 0, 0));
  SetVertexSource(m_pTLVertexDeclaration, 0);
  SetShaders(nullptr, m_Shaders.PixelShader(PS_NOOP_DIFFUSEBIAS));

  gfx::Result result = gfx::kOk;
  if (effect && !effect->IsDead() && effect->m_Kind != CRasterEffectParameter::KIND_NONE) {
    if (effect->m_Kind == CRasterEffectParameter::KIND_DISTORTION)
      result = DrawFinalPictureShape(source, nullptr, 0, 0, nullptr, diffuse, true, effect->m_Amount);
  } else if (sourceRect && destinationRect && textureWidth > 0 && textureHeight > 0) {
    result = DrawFinalPictureShape(source, sourceRect, textureWidth, textureHeight, destinationRect, diffuse, false,
                                   0.0f);
  }

  if (remembered) {
    SetRenderTarget(remembered, nullptr, 0, 0, nullptr);
    remembered->Release();
  }
  return result;
}

gfx::Result CBitmapControler::DrawFinalPictureShape(gfx::Texture* source, const gfx::Rect* sourceRect,
                                                    int32_t textureWidth, int32_t textureHeight,
                                                    const gfx::Rect* destinationRect, uint32_t diffuse,
                                                    bool distortion, float amount) {
  gfx::Result result = gfx::kOk;
  if (distortion) {
    // Two strips sheared about the middle line: the top row moves by the
    // amount, the bottom row by its negation.
    const float w = static_cast<float>(RenderWidth()), h = static_cast<float>(RenderHeight());
    const float a = amount;
    const float ys[3] = {0.0f, h / 2.0f, h};
    const float vs[3] = {kHalf, kHalf + h / 2048.0f, kHalf + h / 1024.0f};
    const float u0s[3] = {kHalf + a, kHalf, kHalf - a};
    SetTexture(source, 1, 0);
    for (int strip = 0; strip < 2; ++strip) {
      TLVertex q[4];
      for (int i = 0; i < 4; ++i) {
        const int row = strip + i / 2;
        const bool right = i % 2 == 1;
        const float u = u0s[row] + (right ? w / 1024.0f : 0.0f);
        q[i] = TLVertex{right ? w : 0.0f, ys[row], 0.0f, 1.0f, diffuse, u, vs[row], u, vs[row], u, vs[row], u, vs[row]};
      }
      result = m_pDevice->DrawPrimitiveUP(gfx::PrimitiveType::TriangleStrip, 2, q, sizeof(TLVertex));
    }
    return result;
  }
  const float w = static_cast<float>(textureWidth), h = static_cast<float>(textureHeight);
  TLVertex q[4];
  FillQuad(q, static_cast<float>(destinationRect->left), static_cast<float>(destinationRect->top),
           static_cast<float>(destinationRect->right), static_cast<float>(destinationRect->bottom), diffuse,
           sourceRect->left / w + 0.5f / w, sourceRect->top / h + 0.5f / h, sourceRect->right / w + 0.5f / w,
           sourceRect->bottom / h + 0.5f / h);
  SetTexture(source, 1, 1);
  if (FillFinalPicture(source, *sourceRect, textureWidth, textureHeight, *destinationRect, diffuse)) return gfx::kOk;
  if (BlendFinalPicture(source, *sourceRect, textureWidth, textureHeight, *destinationRect, diffuse, q))
    return gfx::kOk;
  if (DrawFinalPictureTexel(q, diffuse, result)) return result;
  return m_pDevice->DrawPrimitiveUP(gfx::PrimitiveType::TriangleStrip, 2, q, sizeof(TLVertex));
}

void CBitmapControler::StretchRect(gfx::Surface* source, const gfx::Rect* sourceRect, gfx::Surface* destination,
                                   const gfx::Rect* destinationRect, int32_t filter) {
  if (IsLateFrame() || !m_pDevice) return;
  namespace v = gfx::value;
  const uint32_t f = filter == 1 ? v::kFilterLinear : v::kFilterNone;
  m_pDevice->SetSamplerState(0, gfx::SamplerState::MagFilter, f);
  m_pDevice->SetSamplerState(0, gfx::SamplerState::MinFilter, f);
  m_pDevice->SetSamplerState(0, gfx::SamplerState::MipFilter, f);
  m_pDevice->StretchRect(source, sourceRect, destination, destinationRect, f);
  if (filter != 1) {
    m_pDevice->SetSamplerState(0, gfx::SamplerState::MagFilter, v::kFilterLinear);
    m_pDevice->SetSamplerState(0, gfx::SamplerState::MinFilter, v::kFilterLinear);
    m_pDevice->SetSamplerState(0, gfx::SamplerState::MipFilter, v::kFilterLinear);
  }
  // Sampler 0 was set behind the caches: its next filter and mip filter
  // requests must reach the device.
  m_Stages[0].filter = -1;
  m_MipFilter = -1;
}

void CBitmapControler::SaveLastFrame() {
  if (IsLateFrame() || !m_pDevice || !m_pBackBufferSurface || !m_LastFrameTarget.surface) return;
  const gfx::Rect area{0, 0, RenderWidth(), RenderHeight()};
  m_pDevice->StretchRect(m_pBackBufferSurface, &area, m_LastFrameTarget.surface, &area, gfx::value::kFilterNone);
  m_PendingLastFrame = PendingLastFrame{};
  m_LastFrameValid = true;
}

void CBitmapControler::ShakeRect(gfx::Rect& rect) {
  if (m_Tilt.m_State != OBJECT_ENDING) return;
  const int32_t dx = static_cast<int32_t>(m_Tilt.m_OffsetX), dy = static_cast<int32_t>(m_Tilt.m_OffsetY);
  rect.left += dx;
  rect.right += dx;
  rect.top += dy;
  rect.bottom += dy;
  if (rect.left < 0) rect.left = 0;
  if (rect.right > RenderWidth() - 1) rect.right = RenderWidth() - 1;
  if (rect.top < 0) rect.top = 0;
  if (rect.bottom > RenderHeight() - 1) rect.bottom = RenderHeight() - 1;
}

// ---------------------------------------------------------------------------
// Compositions after the main scene

void CBitmapControler::ComposeSoftShadow() {
  if (m_SoftShadowState != 1 || IsLateFrame() || !m_pDevice) return;
  ExecutePostProcess(0, m_SoftShadowTarget.texture, m_Down64A.surface, 3, 1, 1);
  ExecutePostProcess(0, m_Down64A.texture, m_Down64B.surface, 1, 1, 1);
  SetRenderTarget(m_IntermediateTarget.surface, m_IntermediateTarget.depth, 0, 0, nullptr);
  TLVertex q[4];
  FillQuad(q, 0, 0, static_cast<float>(RenderWidth()), static_cast<float>(RenderHeight()), kWhite, kHalf, kHalf,
           1.0f + kHalf, 1.0f + kHalf);
  SetTexture(m_Down64B.texture, 0, 1);
  ApplyRenderState(MakeStates(kBlendMultiply, 0, 1, 0, 0, 1));
  SetShaders(nullptr, m_Shaders.PixelShader(PS_NOOP_COPYT0));
  SetVertexSource(m_pTLVertexDeclaration, 0);
  DrawStrip(q, sizeof(TLVertex), 2);
}

void CBitmapControler::ComposeEdge() {
  if (m_EdgeBufferState != 3 || IsLateFrame() || !m_pDevice) return;
  SetRenderTarget(m_IntermediateTarget.surface, m_IntermediateTarget.depth, 0, 0, nullptr);
  const int32_t width = RenderWidth(), height = RenderHeight();
  const float w = static_cast<float>(width), h = static_cast<float>(height);
  // Pair 0 at the texel centres, pair 1 one texel across, pair 2 one down
  // (with `sign` -1: one texel to the left and one up).
  auto quad = [&](TLVertex q[4], float sign) {
    FillQuad(q, 0, 0, w, h, kWhite, kHalf, kHalf, kHalf + w / 1024.0f, kHalf + h / 1024.0f);
    for (int i = 0; i < 4; ++i) {
      q[i].u1 += sign * kTexel;
      q[i].v2 += sign * kTexel;
      q[i].u3 = q[i].v3 = 0.0f;
    }
  };
  // Only near what the edge pass drew do the taps read more than the clear
  // colour's one depth; everywhere else the alpha is zero and the pixels
  // stay as they are. The same quads are drawn, scissored to each part of
  // that area in turn (the parts share no pixel), so every pixel inside it
  // is shaded as before, by the same draws in the same order.
  std::vector<gfx::Rect> parts;
  const bool bounded = m_EdgeArea.GetParts(*m_pDevice, parts);
  if (bounded) {
    std::vector<gfx::Rect> inside;
    for (const gfx::Rect& p : parts) {
      const gfx::Rect a{std::max(p.left, 0), std::max(p.top, 0), std::min(p.right, width), std::min(p.bottom, height)};
      if (a.right > a.left && a.bottom > a.top) inside.push_back(a);
    }
    parts.swap(inside);
  }
  SetTexture(m_EdgeTarget.texture, 1, 1);
  for (int32_t stage = 1; stage < 3; ++stage) SetTextureStage(stage, m_EdgeTarget.texture, 1, 1);
  ApplyRenderState(MakeStates(kBlendAlpha, 0, 1, 0, 0, 1));
  SetVertexSource(m_pTLVertexDeclaration, 0);
  if (m_EdgeDrawingState == 0) {
    SetShaders(m_Shaders.VertexShader(VS_DEPTHEDGE), m_Shaders.PixelShader(PS_DEPTHEDGE));
  } else if (m_EdgeDrawingState == 1) {
    SetShaders(m_Shaders.VertexShader(VS_DEPTHEDGE), m_Shaders.PixelShader(PS_DEPTHEDGE_LEFTUP));
  }
  TLVertex across[4], back[4];
  quad(across, 1.0f);
  quad(back, -1.0f);
  auto draw = [&] {
    DrawStrip(across, sizeof(TLVertex), 2);
    if (m_EdgeDrawingState == 1) DrawStrip(back, sizeof(TLVertex), 2);
  };
  if (!bounded) {
    draw();
    return;
  }
  // An empty area: nothing to compose.
  if (parts.empty()) {
    const gfx::Rect none{0, 0, 0, 0};
    SetScissor(&none);
    draw();
  }
  for (const gfx::Rect& part : parts) {
    SetScissor(&part);
    draw();
  }
  SetScissor(nullptr);
}

// ---------------------------------------------------------------------------
// End of the 3D scene

void CBitmapControler::DrawAfterimage() {
  EnsureLastFrame();
  const int32_t w = RenderWidth(), h = RenderHeight();
  float x0 = 0, y0 = 0, x1 = static_cast<float>(w), y1 = static_cast<float>(h);
  uint32_t diffuse;
  int32_t blend = kBlendAlpha;
  switch (m_BlurState) {
    case 1: diffuse = 0xC0FFFFFFu; break;
    case 2: {
      const int32_t mx = static_cast<int32_t>(0.05f * static_cast<float>(w));
      const int32_t my = static_cast<int32_t>(0.05f * static_cast<float>(h));
      x0 = static_cast<float>(-mx), y0 = static_cast<float>(-my);
      x1 = static_cast<float>(w + mx), y1 = static_cast<float>(h + my);
      diffuse = 0x80FFFFFFu;
      break;
    }
    case 3: {
      // The flash colour fades with the frames left.
      auto channel = [this](int shift) -> uint32_t {
        const int64_t c = (m_FlashColor >> shift) & 0xFF;
        return m_FlashFrames > 0 ? static_cast<uint32_t>(c * m_FlashFramesLeft / m_FlashFrames) : 0u;
      };
      diffuse = 0xFF000000u | (channel(16) << 16) | (channel(8) << 8) | channel(0);
      blend = kBlendAdd;
      break;
    }
    default: return;
  }
  DrawLastFrameQuad(x0, y0, x1, y1, diffuse, blend);
}

void CBitmapControler::DrawLastFrameQuad(float x0, float y0, float x1, float y1, uint32_t diffuse, int32_t blend) {
  const int32_t w = RenderWidth(), h = RenderHeight();
  QuadVertex q[4];
  FillQuad(q, x0, y0, x1, y1, diffuse, kHalf, kHalf, static_cast<float>(w) / 1024.0f + kHalf,
           static_cast<float>(h) / 1024.0f + kHalf);
  ApplyRenderState(MakeStates(blend, 0, 1, 0, 0, 1));
  SetVertexSource(nullptr, kFVF_QuadVertex);
  SetShaders(nullptr, m_Shaders.PixelShader(PS_NOOP_COPYV0AT0));
  SetTexture(m_LastFrameTarget.texture, 1, 1);
  DrawStrip(q, sizeof(QuadVertex), 2);
}

void CBitmapControler::DrawGlare() {
  // 1. Down to 64 x 64 in three filtered steps.
  ExecutePostProcess(0, m_GlareTarget.texture, m_Down256A.surface, 5, 3, 1);
  ExecutePostProcess(0, m_Down256A.texture, m_Down64A.surface, 3, 1, 1);
  ExecutePostProcess(0, m_Down64A.texture, m_Down64B.surface, 1, 1, 1);

  // 2. A diamond of additive taps onto the down-sampled glare; the centre
  // tap twice.
  SetBlendMode(kBlendAdd);
  SetZMode(0);
  SetCullMode(1);
  SetFillMode(0);
  SetFog(0.0f, 0.0f);
  SetRenderTarget(m_Down64A.surface, nullptr, 0, 0, nullptr);
  SetTexture(m_Down64B.texture, 1, 1);
  SetVertexSource(m_pTLVertexDeclaration, 0);
  SetShaders(nullptr, nullptr);
  const bool small = m_Settings.sizes.glareOpaqueStride == 1;
  const int32_t radius = small ? 1 : 2, limit = small ? 2 : 3;
  auto tap = [&](int32_t i, int32_t j) {
    TLVertex q[4];
    const float x = static_cast<float>(2 * i), y = static_cast<float>(2 * j);
    FillQuad(q, x, y, x + 64.0f, y + 64.0f, kWhite, 0, 0, 1, 1);
    DrawStrip(q, sizeof(TLVertex), 2);
  };
  tap(0, 0);
  for (int32_t j = -radius; j <= radius; ++j)
    for (int32_t i = -radius; i <= radius; ++i)
      if (std::abs(i) + std::abs(j) < limit) tap(i, j);

  // 3. The running blend of past frames.
  SetRenderTarget(m_GlareAccumulation.surface, nullptr, 0, 0, nullptr);
  SetBlendMode(kBlendAlpha);
  SetZMode(0);
  SetCullMode(1);
  SetFillMode(0);
  SetFog(0.0f, 0.0f);
  {
    TLVertex q[4];
    constexpr float t = 1.0f / 64.0f;
    FillQuad(q, 0, 0, 64, 64, 0x30FFFFFFu, t, t, 1.0f + t, 1.0f + t);
    SetTexture(m_Down64A.texture, 1, 1);
    // The quad is pre-transformed: the pass-through vertex shader for such
    // vertices ("noop" would read a position the declaration does not hold
    // and draw nothing, leaving the glare unseen).
    SetShaders(m_Shaders.VertexShader(VS_TLVERTEX), m_Shaders.PixelShader(PS_ALPHAMASK_DIFFUSE));
    SetVertexSource(m_pTLVertexDeclaration, 0);
    DrawStrip(q, sizeof(TLVertex), 2);
  }
  // In eight bits the blend rounds a small remainder back up (2 x 0.81 is
  // 2 again), so a glare that has ended would stay as a faint haze for
  // good: one step is taken off every texel each frame, and the blend
  // fades to nothing. The alpha channel is left as it is.
  {
    TLVertex q[4];
    FillQuad(q, 0, 0, 64, 64, kGlareFadeStep, 0, 0, 0, 0);
    SetBlendMode(kBlendAdd);
    SendRenderState(gfx::RenderState::BlendOp, gfx::value::kBlendOpRevSubtract);
    SetTextureStage(-1, nullptr, 1, 1);
    SetShaders(m_Shaders.VertexShader(VS_TLVERTEX), m_Shaders.PixelShader(PS_NOOP_COPYV0));
    DrawStrip(q, sizeof(TLVertex), 2);
    SendRenderState(gfx::RenderState::BlendOp, gfx::value::kBlendOpAdd);
  }

  // 4. Added over the scene.
  SetRenderTarget(m_IntermediateTarget.surface, m_IntermediateTarget.depth, 0, 0, nullptr);
  QuadVertex q[4];
  FillQuad(q, 0, 0, static_cast<float>(RenderWidth()), static_cast<float>(RenderHeight()), kWhite, 0, 0, 1, 1);
  ApplyRenderState(MakeStates(kBlendAdd, 0, 1, 0, 0, 1));
  SetVertexSource(nullptr, kFVF_QuadVertex);
  SetShaders(nullptr, nullptr);
  SetTexture(m_GlareAccumulation.texture, 1, 1);
  DrawStrip(q, sizeof(QuadVertex), 2);
}

void CBitmapControler::End3DScene(int32_t saveLastFrame) {
  if (!m_pDevice || IsLateFrame()) return;
  const int32_t w = RenderWidth(), h = RenderHeight();
  // 1.
  SetRenderTarget(m_IntermediateTarget.surface, m_IntermediateTarget.depth, 0, 0, nullptr);
  // 2. Afterimage or flash over a captured frame.
  if (m_BlurState != 0 && m_LastFrameValid) DrawAfterimage();
  // 3. Glare.
  if (m_GlareState == 1) DrawGlare();
  // 4. The picture to the back buffer.
  const gfx::Rect source{0, 0, w, h};
  gfx::Rect destination{0, 0, w, h};
  if (!IsWindowed() && m_AspectRatioType == 1) {
    SetRenderTarget(m_pBackBufferSurface, m_pBackDepthSurface, 1, 0, nullptr, 0);
    const int32_t n = static_cast<int32_t>(static_cast<float>(w) * 0.8333333f);
    const int32_t x = (w - n) / 2;
    destination = gfx::Rect{x, 0, x + n, h};
  }
  ShakeRect(destination);
  const bool raster = m_Shaders.PixelShader(PS_NOOP_DIFFUSEBIAS) != nullptr;
  const bool distortion =
      !m_RasterEffect.IsDead() && m_RasterEffect.m_Kind == CRasterEffectParameter::KIND_DISTORTION;
  if (raster) {
    // The distortion moves its source by up to the whole texture.
    if (distortion) ClearIntermediateOutside();
    // The back buffer with its own depth surface, as the overlay after it
    // draws: the picture and the overlay then reach the driver as one
    // framebuffer, which a software rasteriser finishes in one pass
    // instead of two (the picture tests no depth, so either surface gives
    // the same pixels); only the fixed stage's picture leaves the depth
    // surface off for its draw (see DrawFinalPictureTexel). Bound on the
    // device alone: the pass binds its target again as it always did, with
    // the same clears.
    if (m_pBackDepthSurface && m_pBackBufferSurface) {
      m_pDevice->SetRenderTarget(0, m_pBackBufferSurface);
      m_pDevice->SetDepthStencilSurface(m_pBackDepthSurface);
    }
    DrawRasterEffect(m_IntermediateTarget.texture, &source, 1024, 1024, m_pBackBufferSurface, &destination,
                     &m_RasterEffect, 0, nullptr);
  } else {
    StretchRect(m_IntermediateTarget.surface, &source, m_pBackBufferSurface, &destination, 1);
  }
  // 5. The last frame, for the afterimage (the overlay is drawn later). A
  // picture drawn whole from the intermediate target can be drawn again
  // from it by the first pass that reads the last frame.
  if ((saveLastFrame && m_BlurState != 3) || !m_LastFrameValid) {
    const bool whole = raster && destination.left == 0 && destination.top == 0 && destination.right == w &&
                       destination.bottom == h;
    const bool plain = m_RasterEffect.IsDead() || m_RasterEffect.m_Kind == CRasterEffectParameter::KIND_NONE;
    if (!whole || (!plain && !distortion) || !DeferLastFrame(distortion)) SaveLastFrame();
  }
  // 6. The overlay draws on the back buffer.
  SetRenderTarget(m_pBackBufferSurface, m_pBackDepthSurface, 0, 0, nullptr);
}

void CBitmapControler::EndScene() {
  if (!m_pDevice || !m_InScene || IsLateFrame()) return;
  m_pDevice->EndScene();
  m_InScene = false;
}

void CBitmapControler::FinishPresent() {
  if (m_pDevice) m_pDevice->FinishPresent();
}

bool CBitmapControler::Present() {
  if (!m_pDevice) return true;
  if (m_PresentCounter > 59) m_FreeVideoMemoryKb = static_cast<int32_t>(m_pDevice->GetAvailableTextureMem() / 1024);
  ++m_PresentCounter;
  if (IsLateFrame()) return true;
  if (g_pRenderContext && !g_pRenderContext->m_BackgroundDraw && m_Window && !platform::window::IsForeground(*m_Window))
    return true;
  if (m_ResetPending) {
    // The last reset gave up: try again before presenting anything.
    Reset();
    return !m_ResetPending;
  }
  const gfx::Result r = m_pDevice->Present(nullptr, nullptr);
  if (r == gfx::kDeviceLost) {
    if (m_pDevice->TestCooperativeLevel() == gfx::kDeviceNotReset) {
      Reset();
      return !m_ResetPending;
    }
    return false;
  }
  return gfx::Succeeded(r);
}
