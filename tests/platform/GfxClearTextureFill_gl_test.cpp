// The OpenGL device fills the colour of a clear of a four-byte target in its
// upload layout, and the depth and stencil of a D24S8 surface, by the
// driver's texture clear instead of glClear, for surfaces not drawn into
// since the last present. The picture must be the one glClear gives: the
// colour's exact bytes (alpha too), the depth and stencil values, only the
// rectangles and the viewport asked for, and in its place among the draws
// around it (a draw before it that read the target saw the old pixels; a
// draw after it lands on the cleared ones).
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "platform/gfx/device.h"
#include "tests/support/GfxTestDevice.h"

namespace {

using gfx::RenderState;
using kelvo_test::GfxTestDevice;

constexpr uint32_t kRed = 0xFFFF0000, kGreen = 0xFF00FF00, kBlue = 0xFF0000FF;

struct TexVertex {
  float x, y, z, rhw;
  uint32_t color;
  float u, v;
};

class GfxClearTextureFillGl : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(gpu.ok()) << "no OpenGL device";
    d = gpu.device();
    d->SetRenderState(RenderState::Lighting, 0);
    d->GetRenderTarget(0, &back);
    d->GetDepthStencilSurface(&depth);
  }
  void TearDown() override {
    if (back) back->Release();
    if (depth) depth->Release();
  }
  // A 64 x 64 render target of `format` with its texture.
  gfx::Surface* Target(gfx::Format format, gfx::Texture** texture) {
    gfx::Surface* surface = nullptr;
    if (gfx::Failed(d->CreateTexture(64, 64, 1, gfx::kUsageRenderTarget, format, gfx::Pool::Default, texture)) ||
        gfx::Failed((*texture)->GetSurfaceLevel(0, &surface)))
      return nullptr;
    return surface;
  }
  // `texture` drawn over the back buffer's top-left 64 x 64, texel for
  // pixel, whatever the depth holds.
  void DrawTextured(gfx::BaseTexture* texture) {
    d->SetRenderTarget(0, back);
    d->SetRenderState(RenderState::ZEnable, 0);
    d->SetTexture(0, texture);
    d->SetTextureStageState(0, gfx::TextureStageState::ColorOp, gfx::value::kTopSelectArg1);
    d->SetTextureStageState(0, gfx::TextureStageState::ColorArg1, gfx::value::kTaTexture);
    d->SetSamplerState(0, gfx::SamplerState::MagFilter, gfx::value::kFilterNone);
    d->SetSamplerState(0, gfx::SamplerState::MinFilter, gfx::value::kFilterNone);
    TexVertex q[4] = {{0, 0, 0.5f, 1, 0xFFFFFFFF, 0, 0}, {64, 0, 0.5f, 1, 0xFFFFFFFF, 1, 0},
                      {0, 64, 0.5f, 1, 0xFFFFFFFF, 0, 1}, {64, 64, 0.5f, 1, 0xFFFFFFFF, 1, 1}};
    d->SetFVF(gfx::kFvfXyzRhw | gfx::kFvfDiffuse | gfx::FvfTex(1));
    d->DrawPrimitiveUP(gfx::PrimitiveType::TriangleStrip, 2, q, sizeof(TexVertex));
    d->SetTexture(0, nullptr);
    d->SetTextureStageState(0, gfx::TextureStageState::ColorOp, gfx::value::kTopModulate);
    d->SetRenderState(RenderState::ZEnable, 1);
  }
  // Pixels of `surface` in [x0, x1) x [y0, y1) that are not exactly
  // `value` (four-byte pixels under `mask`, or two-byte ones), as "x,y" (at
  // most a few), read in one lock.
  std::string Off(gfx::Surface* surface, uint32_t value, int x0, int y0, int x1, int y1,
                  uint32_t mask = 0xFFFFFFFFu, int bytes = 4) {
    gfx::LockedRect lr;
    const gfx::Rect r{x0, y0, x1, y1};
    if (gfx::Failed(surface->LockRect(lr, &r, gfx::kLockReadOnly))) return "unreadable";
    std::string out;
    int n = 0;
    for (int y = 0; y < y1 - y0; ++y)
      for (int x = 0; x < x1 - x0; ++x) {
        uint32_t pixel = 0;
        std::memcpy(&pixel, static_cast<const char*>(lr.bits) + y * lr.pitch + x * bytes, static_cast<size_t>(bytes));
        if ((pixel & mask) != (value & mask) && n++ < 4)
          out += std::to_string(x0 + x) + "," + std::to_string(y0 + y) + " ";
      }
    surface->UnlockRect();
    return out;
  }

  GfxTestDevice gpu;
  gfx::Device* d = nullptr;
  gfx::Surface* back = nullptr;
  gfx::Surface* depth = nullptr;
};

// Every byte of the colour, alpha and odd values included, on the formats
// filled that way, and on one that glClear still draws.
TEST_F(GfxClearTextureFillGl, AClearLeavesTheColoursExactBytes) {
  const uint32_t colours[] = {0x00000000, 0xFFFFFFFF, 0x80402011, 0x01FEFF7F, 0x7F000001, 0xC0A0B0E0};
  const struct {
    gfx::Format format;
    uint32_t mask;
  } formats[] = {{gfx::Format::A8R8G8B8, 0xFFFFFFFFu}, {gfx::Format::X8R8G8B8, 0x00FFFFFFu}};
  for (const auto& f : formats) {
    gfx::Texture* texture = nullptr;
    gfx::Surface* target = Target(f.format, &texture);
    ASSERT_NE(target, nullptr);
    d->SetRenderTarget(0, target);
    for (const uint32_t c : colours) {
      SCOPED_TRACE(std::to_string(static_cast<uint32_t>(f.format)) + " " + std::to_string(c));
      d->Clear(0, nullptr, gfx::kClearTarget, c, 1.0f, 0);
      EXPECT_EQ(Off(target, c, 0, 0, 64, 64, f.mask), "");
    }
    d->SetRenderTarget(0, back);
    target->Release();
    texture->Release();
  }
  // The back buffer too, and a two-byte target drawn by glClear.
  d->Clear(0, nullptr, gfx::kClearTarget, 0xFF804020, 1.0f, 0);
  EXPECT_EQ(Off(back, 0xFF804020, 0, 0, 64, 64, 0x00FFFFFFu), "");
  gfx::Texture* texture = nullptr;
  gfx::Surface* target = Target(gfx::Format::R5G6B5, &texture);
  ASSERT_NE(target, nullptr);
  d->SetRenderTarget(0, target);
  d->Clear(0, nullptr, gfx::kClearTarget, kRed, 1.0f, 0);
  d->SetRenderTarget(0, back);
  EXPECT_EQ(Off(target, 0xF800, 0, 0, 64, 64, 0xFFFFu, 2), "");
  target->Release();
  texture->Release();
}

// Rectangles and the viewport bound the fill as they bound glClear.
TEST_F(GfxClearTextureFillGl, AClearFillsOnlyItsRectanglesWithinTheViewport) {
  d->Clear(0, nullptr, gfx::kClearTarget, kBlue, 1.0f, 0);
  const gfx::Rect rects[2] = {{2, 3, 10, 20}, {40, 50, 70, 70}};  // the second beyond the target
  d->Clear(2, rects, gfx::kClearTarget, kRed, 1.0f, 0);
  d->SetViewport(gfx::Viewport{16, 8, 8, 4, 0.0f, 1.0f});
  d->Clear(0, nullptr, gfx::kClearTarget, kGreen, 1.0f, 0);
  d->SetViewport(gfx::Viewport{0, 0, 64, 64, 0.0f, 1.0f});
  const std::vector<uint32_t> pixels = kelvo_test::SurfacePixels(d, 0, 0, 64, 64);
  ASSERT_EQ(pixels.size(), 64u * 64u);
  for (int y = 0; y < 64; ++y)
    for (int x = 0; x < 64; ++x) {
      const bool red = (x >= 2 && x < 10 && y >= 3 && y < 20) || (x >= 40 && y >= 50);
      const bool green = x >= 16 && x < 24 && y >= 8 && y < 12;
      const uint32_t want = red ? kRed : green ? kGreen : kBlue;
      ASSERT_EQ(pixels[static_cast<size_t>(y * 64 + x)] & 0x00FFFFFF, want & 0x00FFFFFF) << x << "," << y;
    }
}

// The fill keeps its place among the draws: a draw that sampled the target
// before the clear shows the old picture, one after it lands over the
// cleared colour, and the depth cleared with the colour is cleared too. In
// one frame the second clear is glClear's; after a present the fill's.
TEST_F(GfxClearTextureFillGl, AClearKeepsItsPlaceAmongTheDraws) {
  for (const bool present : {false, true}) {
  SCOPED_TRACE(present ? "a present between" : "one frame");
  gfx::Texture* texture = nullptr;
  gfx::Surface* target = Target(gfx::Format::A8R8G8B8, &texture);
  ASSERT_NE(target, nullptr);
  d->SetRenderTarget(0, target);
  d->SetDepthStencilSurface(depth);
  d->Clear(0, nullptr, gfx::kClearTarget | gfx::kClearZBuffer, kGreen, 1.0f, 0);
  gpu.FillRect(0, 0, 32, 64, kBlue, 0.2f);  // depth 0.2 on the left half
  DrawTextured(texture);                    // the back buffer reads it: blue and green
  if (present) {
    d->Present(nullptr, nullptr);
    d->FinishPresent();
  }
  d->SetRenderTarget(0, target);
  d->Clear(0, nullptr, gfx::kClearTarget | gfx::kClearZBuffer, kRed, 1.0f, 0);
  gpu.FillRect(16, 16, 48, 48, kGreen, 0.5f);  // passes everywhere against the cleared depth
  d->SetRenderTarget(0, back);
  EXPECT_EQ(Off(back, kBlue, 0, 0, 32, 64, 0x00FFFFFFu), "");
  EXPECT_EQ(Off(back, kGreen, 32, 0, 64, 64, 0x00FFFFFFu), "");
  EXPECT_EQ(Off(target, kGreen, 16, 16, 48, 48), "");
  EXPECT_EQ(Off(target, kRed, 0, 0, 64, 16), "");
  EXPECT_EQ(Off(target, kRed, 0, 48, 64, 64), "");
  EXPECT_EQ(Off(target, kRed, 0, 16, 16, 48), "");
  target->Release();
  texture->Release();
  }
}

// Depth and stencil: a clear after a present (the texture fill), over the
// whole surface or a rectangle, leaves the depth and stencil that glClear
// gives; draws at `drawZ` with the depth test "less" and the stencil test
// "equal to 5" show where they hold.
TEST_F(GfxClearTextureFillGl, ADepthClearLeavesItsDepthAndStencil) {
  namespace v = gfx::value;
  struct Case {
    const char* name;
    float z;
    uint32_t stencil;
    float drawZ;
    bool passes;
  } cases[] = {
      {"depth 1, a nearer draw", 1.0f, 5, 0.999f, true},
      {"depth 1, a draw at the far plane", 1.0f, 5, 1.0f, false},
      {"depth 0, any draw", 0.0f, 5, 0.0f, false},
      {"another stencil value", 1.0f, 4, 0.5f, false},
      {"a depth between (glClear)", 0.5f, 5, 0.25f, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    d->SetRenderState(RenderState::StencilEnable, 0);
    d->Clear(0, nullptr, gfx::kClearTarget | gfx::kClearZBuffer | gfx::kClearStencil, kRed, 0.1f, 9);
    gpu.FillRect(0, 0, 64, 64, kBlue, 0.05f);  // drawn: depth and stencil in use this frame
    d->Present(nullptr, nullptr);
    d->FinishPresent();
    const gfx::Rect part{8, 8, 40, 40};
    d->Clear(1, &part, gfx::kClearTarget | gfx::kClearZBuffer | gfx::kClearStencil, kRed, c.z, c.stencil);
    d->SetRenderState(RenderState::ZFunc, v::kCmpLess);
    d->SetRenderState(RenderState::StencilEnable, 1);
    d->SetRenderState(RenderState::StencilFunc, v::kCmpEqual);
    d->SetRenderState(RenderState::StencilRef, 5);
    d->SetRenderState(RenderState::StencilPass, v::kStencilKeep);
    gpu.FillRect(0, 0, 64, 64, kGreen, c.drawZ);
    d->SetRenderState(RenderState::StencilEnable, 0);
    // Outside the rectangle the old depth 0.05 and stencil 9 stop every
    // draw: the blue stays.
    EXPECT_EQ(Off(back, c.passes ? kGreen : kRed, 8, 8, 40, 40, 0x00FFFFFFu), "");
    EXPECT_EQ(Off(back, kBlue, 40, 0, 64, 64, 0x00FFFFFFu), "");
    EXPECT_EQ(Off(back, kBlue, 0, 0, 64, 8, 0x00FFFFFFu), "");
  }
  d->SetRenderState(RenderState::ZFunc, v::kCmpLessEqual);
}

}  // namespace
