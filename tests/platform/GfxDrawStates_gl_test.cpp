// The OpenGL device counts the draw states its draws meet
// (DrawStateCount): a state the driver may build a program variant for is
// counted once, however often it is drawn in, and a state a draw does not
// read (the blend factors with blending off, the texture of a stage that
// is off) makes no other.
#include <gtest/gtest.h>

#include "platform/gfx/device.h"
#include "tests/support/GfxTestDevice.h"

namespace {

using gfx::RenderState;
using kelvo_test::GfxTestDevice;

TEST(GfxDrawStatesGl, EachStateADrawMeetsCountsOnce) {
  GfxTestDevice gpu;
  ASSERT_TRUE(gpu.ok()) << "no OpenGL device";
  gfx::Device* d = gpu.device();
  d->SetRenderState(RenderState::Lighting, 0);
  auto draw = [&] { gpu.FillRect(8, 8, 40, 40, 0xFF00FF00u); };
  draw();
  const uint64_t first = d->DrawStateCount();
  EXPECT_GE(first, 1u);
  draw();
  EXPECT_EQ(d->DrawStateCount(), first) << "the same state again";

  // Blend factors are read only with blending on.
  d->SetRenderState(RenderState::SrcBlend, gfx::value::kBlendSrcAlpha);
  d->SetRenderState(RenderState::DestBlend, gfx::value::kBlendInvSrcAlpha);
  draw();
  EXPECT_EQ(d->DrawStateCount(), first) << "blend factors with blending off";
  d->SetRenderState(RenderState::AlphaBlendEnable, 1);
  draw();
  EXPECT_EQ(d->DrawStateCount(), first + 1) << "blending on";
  d->SetRenderState(RenderState::DestBlend, gfx::value::kBlendOne);
  draw();
  EXPECT_EQ(d->DrawStateCount(), first + 2) << "another blend";
  d->SetRenderState(RenderState::DestBlend, gfx::value::kBlendInvSrcAlpha);
  draw();
  EXPECT_EQ(d->DrawStateCount(), first + 2) << "the first blend again";
  d->SetRenderState(RenderState::AlphaBlendEnable, 0);

  d->SetRenderState(RenderState::ZWriteEnable, 0);
  draw();
  EXPECT_EQ(d->DrawStateCount(), first + 3) << "no depth writes";
  d->SetRenderState(RenderState::ZWriteEnable, 1);
  draw();
  EXPECT_EQ(d->DrawStateCount(), first + 3) << "depth writes back";

  // A texture the fixed stages read, then one of another format, then the
  // first with other sampling; with stage 0 not reading it, none counts.
  gfx::Texture* a = nullptr;
  gfx::Texture* b = nullptr;
  ASSERT_EQ(d->CreateTexture(8, 8, 1, 0, gfx::Format::A8R8G8B8, gfx::Pool::Managed, &a), gfx::kOk);
  ASSERT_EQ(d->CreateTexture(8, 8, 1, 0, gfx::Format::X8R8G8B8, gfx::Pool::Managed, &b), gfx::kOk);
  d->SetTextureStageState(0, gfx::TextureStageState::ColorOp, gfx::value::kTopModulate);
  d->SetTextureStageState(0, gfx::TextureStageState::ColorArg1, gfx::value::kTaTexture);
  d->SetTextureStageState(0, gfx::TextureStageState::ColorArg2, gfx::value::kTaDiffuse);
  d->SetTexture(0, a);
  draw();
  const uint64_t textured = d->DrawStateCount();
  EXPECT_GT(textured, first + 3) << "a texture read";
  d->SetTexture(0, b);
  draw();
  EXPECT_EQ(d->DrawStateCount(), textured + 1) << "a texture of another format";
  uint32_t magnify = 0;
  d->GetSamplerState(0, gfx::SamplerState::MagFilter, magnify);
  d->SetSamplerState(0, gfx::SamplerState::MagFilter,
                     magnify == gfx::value::kFilterPoint ? gfx::value::kFilterLinear : gfx::value::kFilterPoint);
  draw();
  EXPECT_EQ(d->DrawStateCount(), textured + 2) << "other sampling";
  d->SetTexture(0, a);
  d->SetSamplerState(0, gfx::SamplerState::MagFilter, magnify);
  draw();
  EXPECT_EQ(d->DrawStateCount(), textured + 2) << "the first texture and sampling again";
  // Stage 1 is off (its colour operation disabled): its texture is not
  // read, whichever it is.
  d->SetTextureStageState(1, gfx::TextureStageState::ColorOp, gfx::value::kTopDisable);
  d->SetTexture(1, a);
  draw();
  const uint64_t unread = d->DrawStateCount();
  d->SetTexture(1, b);
  draw();
  EXPECT_EQ(d->DrawStateCount(), unread) << "a texture of a stage that is off";
  d->SetTexture(0, nullptr);
  d->SetTexture(1, nullptr);
  a->Release();
  b->Release();
}

}  // namespace
