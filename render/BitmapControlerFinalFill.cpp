// The final picture drawn from a source rectangle that holds one colour is
// that colour over its destination: a frame whose 3D scene drew nothing
// (the title's back colour) then clears the back buffer instead of shading
// every pixel of the picture. Only where the draw's pixels are known: the
// engine's own colour-bias program with a zero colour gives back its texel,
// the states are those of a plain copy, and both surfaces hold 32-bit
// colour, which a clear writes byte for byte as the draw would.
// Any other picture under those conditions is drawn by the fixed stage
// "texture" (the texel selected, no colour) instead of the program: the same
// sampler gives the same filtered texel, and on a software rasteriser the
// fixed stage costs about a quarter less of a full-screen pass. Selecting
// the texel rather than multiplying it by a white diffuse spares the colour's
// interpolation, the product and its clamp at every pixel (a product by
// exactly 1.0 of a value within 0..1 changes no bit), about an eighth of
// the pass.
#include <algorithm>
#include <string>

#include "render/BitmapControler.h"
#include "render/BitmapControlerInternal.h"
#include "render/ShippedProgram.h"

namespace {

// The final picture's program as the engine ships it: with a zero colour,
// r1 = 0 and r0 = t0, and the colour's alpha 0 keeps r0, so the output is
// the texel.
constexpr const char* kBiasProgram =
    "ps_1_1\n"
    "tex t0\n"
    "mul r1, t0, v0\n"
    "add_sat r0, t0, v0\n"
    "lrp r0.rgb, v0.a, r1, r0\n"
    "+mov r0.a, t0.a\n";

// Its translation, which a loaded shader of the same program has too.
const std::string& BiasProgramTranslation() {
  static const std::string glsl = ShippedProgramTranslation(kBiasProgram, "noop_diffusebias");
  return glsl;
}

}  // namespace

bool CBitmapControler::FinalPictureIsTexel(uint32_t diffuse) const {
  if (diffuse != 0 || !m_pDevice) return false;
  if (m_BlendMode != bitmap_controler::kBlendOff || m_ZMode != 0 || m_FogStart != 0.0f || m_FogEnd != 0.0f)
    return false;
  gfx::PixelShader* shader = m_Shaders.PixelShader(PS_NOOP_DIFFUSEBIAS);
  return shader && IsShippedProgram(shader->Program(), d3dx::ShaderStage::Pixel, BiasProgramTranslation());
}

bool CBitmapControler::DrawFinalPictureTexel(const TLVertex quad[4], uint32_t diffuse, gfx::Result& result) {
  if (!FinalPictureIsTexel(diffuse)) return false;
  using gfx::TextureStageState;
  namespace v = gfx::value;
  // Stage 0 as "texture" on its own coordinates, stage 1 off; the stages
  // are put back as they were after the draw. The second arguments are set
  // too, so that the draw always finds the same generated program.
  struct StageState {
    uint32_t stage;
    TextureStageState state;
    uint32_t value;
    uint32_t kept = 0;
  };
  StageState states[] = {
      {0, TextureStageState::ColorOp, v::kTopSelectArg1}, {0, TextureStageState::ColorArg1, v::kTaTexture},
      {0, TextureStageState::ColorArg2, v::kTaDiffuse},   {0, TextureStageState::AlphaOp, v::kTopSelectArg1},
      {0, TextureStageState::AlphaArg1, v::kTaTexture},   {0, TextureStageState::AlphaArg2, v::kTaDiffuse},
      {0, TextureStageState::TexCoordIndex, 0},           {0, TextureStageState::TextureTransformFlags, 0},
      {1, TextureStageState::ColorOp, v::kTopDisable},    {1, TextureStageState::AlphaOp, v::kTopDisable},
  };
  for (StageState& s : states) {
    m_pDevice->GetTextureStageState(s.stage, s.state, s.kept);
    m_pDevice->SetTextureStageState(s.stage, s.state, s.value);
  }
  // Into the back buffer the picture is drawn without a depth surface: it
  // tests and writes no depth, so the pixels are the same (the back
  // buffer's depth surface is of its size, so nothing else limits the
  // draw), and llvmpipe shades a rectangle into a framebuffer of colour
  // alone on a path of its own, with about a tenth fewer instructions. The
  // depth surface is bound again for the draws after it (a second pass
  // over the back buffer for the driver, cheaper than that).
  gfx::Surface* target = nullptr;
  gfx::Surface* depth = nullptr;
  m_pDevice->GetRenderTarget(0, &target);
  const bool alone = target && target == m_pBackBufferSurface;
  if (alone) {
    m_pDevice->GetDepthStencilSurface(&depth);
    m_pDevice->SetDepthStencilSurface(nullptr);
  }
  gfx::PixelShader* program = m_Shaders.PixelShader(PS_NOOP_DIFFUSEBIAS);
  SetShaders(nullptr, nullptr);
  result = m_pDevice->DrawPrimitiveUP(gfx::PrimitiveType::TriangleStrip, 2, quad, sizeof(TLVertex));
  if (alone) m_pDevice->SetDepthStencilSurface(depth);
  if (depth) depth->Release();
  if (target) target->Release();
  SetShaders(nullptr, program);
  for (const StageState& s : states) m_pDevice->SetTextureStageState(s.stage, s.state, s.kept);
  return true;
}

bool CBitmapControler::FillFinalPicture(gfx::Texture* source, const gfx::Rect& sourceRect, int32_t textureWidth,
                                        int32_t textureHeight, const gfx::Rect& destinationRect, uint32_t diffuse) {
  if (!source || !FinalPictureIsTexel(diffuse)) return false;
  if (destinationRect.right <= destinationRect.left || destinationRect.bottom <= destinationRect.top) return false;
  gfx::SurfaceDesc level{};
  if (gfx::Failed(source->GetLevelDesc(0, level)) || static_cast<int32_t>(level.width) != textureWidth ||
      static_cast<int32_t>(level.height) != textureHeight)
    return false;
  if (sourceRect.left < 0 || sourceRect.top < 0 || sourceRect.right <= sourceRect.left ||
      sourceRect.bottom <= sourceRect.top || sourceRect.right > textureWidth || sourceRect.bottom > textureHeight)
    return false;
  // The filter samples just off the texel centres, so it reads the column
  // and the row after the rectangle too (the edge texel where it clamps).
  const gfx::Rect read{sourceRect.left, sourceRect.top, std::min(sourceRect.right + 1, textureWidth),
                       std::min(sourceRect.bottom + 1, textureHeight)};
  uint32_t colour = 0;
  gfx::Surface* surface = nullptr;
  if (gfx::Failed(source->GetSurfaceLevel(0, &surface)) || !surface) return false;
  const bool held = surface->HeldColour(read, colour);
  surface->Release();
  if (!held) return false;
  gfx::Surface* target = nullptr;
  m_pDevice->GetRenderTarget(0, &target);
  const bool plain = target && bitmap_controler::Is32BitColour(target->GetDesc().format);
  if (target) target->Release();
  return plain && gfx::Succeeded(m_pDevice->Clear(1, &destinationRect, gfx::kClearTarget, colour, 1.0f, 0));
}
