// The OpenGL device fills the colour of a clear of a four-byte target in its
// upload layout, and the depth and stencil of a D24S8 surface, by the
// driver's texture clear instead of glClear, for surfaces not drawn into
// since the last present. The picture must be the one glClear gives: the
// colour's exact bytes (alpha too), the depth and stencil values, only the
// rectangles and the viewport asked for, and in its place among the draws
// around it (a draw before it that read the target saw the old pixels; a
// draw after it lands on the cleared ones). A frame's first clear of a
// target's area with its depth surface waits for the first draw into them,
// and must be there for whatever else uses either surface first.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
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

// Two 64 x 64 targets (a and b, their textures ta and tb) and a D24S8
// depth surface of the same size.
class GfxAreaClearGl : public GfxClearTextureFillGl {
 protected:
  void SetUp() override {
    GfxClearTextureFillGl::SetUp();
    a = Target(gfx::Format::A8R8G8B8, &ta);
    b = Target(gfx::Format::A8R8G8B8, &tb);
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    ASSERT_EQ(d->CreateDepthStencilSurface(64, 64, gfx::Format::D24S8, 0, 0, true, &dep), gfx::kOk);
  }
  void TearDown() override {
    d->SetRenderTarget(0, back);
    d->SetDepthStencilSurface(depth);
    for (gfx::Object* o : {static_cast<gfx::Object*>(dep), static_cast<gfx::Object*>(a), static_cast<gfx::Object*>(b),
                           static_cast<gfx::Object*>(ta), static_cast<gfx::Object*>(tb)})
      if (o) o->Release();
    GfxClearTextureFillGl::TearDown();
  }
  gfx::Texture* ta = nullptr;
  gfx::Texture* tb = nullptr;
  gfx::Surface* a = nullptr;
  gfx::Surface* b = nullptr;
  gfx::Surface* dep = nullptr;
};

// A frame's first clear of a target and its depth surface, from the
// origin, waits for the first draw into them; whatever uses either surface
// first must see it done. The target held blue with depth 0.05 and stencil
// 9; the clear makes the 49 x 45 corner red with depth 1 and stencil 5. A
// probe then draws white into another target (black) with that depth
// surface, at `probeZ` with the depth test "less" and the stencil test
// "equal to 5", and the target's pixels are read.
TEST_F(GfxAreaClearGl, AWaitingClearIsDoneForWhateverUsesItsSurfacesFirst) {
  namespace v = gfx::value;
  const gfx::Rect none{0, 0, 0, 0};
  struct Case {
    const char* name;
    std::function<void()> first;  // with the target, its depth surface and the area's viewport bound
    gfx::Rect drawn;              // where `first` left green on the target, depth 0.5
    float probeZ;
    bool probePasses;             // in the area, outside `drawn`
  };
  const Case cases[] = {
      {"a draw into it", [&] { gpu.FillRect(0, 0, 30, 30, kGreen, 0.5f); }, {0, 0, 30, 30}, 0.75f, true},
      {"a draw beyond the area",
       [&] {
         d->SetViewport(gfx::Viewport{0, 0, 64, 64, 0, 1});
         d->SetRenderState(RenderState::ZFunc, v::kCmpAlways);
         gpu.FillRect(40, 40, 64, 64, kGreen, 0.5f);
         d->SetRenderState(RenderState::ZFunc, v::kCmpLessEqual);
       },
       {40, 40, 64, 64}, 0.75f, true},
      {"its texture sampled in another target",
       [&] {
         d->SetDepthStencilSurface(depth);
         d->SetViewport(gfx::Viewport{0, 0, 64, 64, 0, 1});
         DrawTextured(ta);  // onto the back buffer
         EXPECT_EQ(Off(back, kRed, 0, 0, 49, 45, 0x00FFFFFFu), "");
         EXPECT_EQ(Off(back, kBlue, 49, 0, 64, 64, 0x00FFFFFFu), "");
       },
       none, 0.75f, true},
      {"a lock of it",
       [&] {
         EXPECT_EQ(Off(a, kRed, 0, 0, 64, 64).substr(0, 6), "49,0 5");  // the first pixel beyond the area
         EXPECT_EQ(Off(a, kRed, 48, 44, 49, 45), "");
       },
       none, 0.75f, true},
      {"its depth surface with another target", [] {}, none, 0.75f, true},
      {"a present", [&] {
         d->Present(nullptr, nullptr);
         d->FinishPresent();
       },
       none, 0.75f, true},
      {"a depth clear with nothing to write, then a draw",
       [&] {
         d->Clear(0, nullptr, gfx::kClearZBuffer | gfx::kClearStencil, 0, 1.0f, 5);
         gpu.FillRect(0, 0, 30, 30, kGreen, 0.5f);
       },
       {0, 0, 30, 30}, 0.75f, true},
      {"a depth clear that writes", [&] { d->Clear(0, nullptr, gfx::kClearZBuffer, 0, 0.0f, 0); }, none, 0.75f,
       false},
      {"a clear of the target", [&] {
         const gfx::Rect r{0, 0, 30, 30};
         d->Clear(1, &r, gfx::kClearTarget, kGreen, 1.0f, 0);
       },
       none, 0.75f, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    d->SetViewport(gfx::Viewport{0, 0, 64, 64, 0, 1});
    d->SetRenderTarget(0, b);
    d->SetDepthStencilSurface(depth);
    d->Clear(0, nullptr, gfx::kClearTarget, 0xFF000000, 1.0f, 0);
    d->SetRenderTarget(0, a);
    d->SetDepthStencilSurface(dep);
    d->Clear(0, nullptr, gfx::kClearTarget | gfx::kClearZBuffer | gfx::kClearStencil, kBlue, 0.05f, 9);
    d->Present(nullptr, nullptr);
    d->FinishPresent();
    d->SetViewport(gfx::Viewport{0, 0, 49, 45, 0, 1});
    d->Clear(0, nullptr, gfx::kClearTarget | gfx::kClearZBuffer | gfx::kClearStencil, kRed, 1.0f, 5);
    c.first();
    // The probe, with the depth surface bound to the other target.
    d->SetRenderTarget(0, b);
    d->SetDepthStencilSurface(dep);
    d->SetViewport(gfx::Viewport{0, 0, 64, 64, 0, 1});
    d->SetRenderState(RenderState::ZFunc, v::kCmpLess);
    d->SetRenderState(RenderState::StencilEnable, 1);
    d->SetRenderState(RenderState::StencilFunc, v::kCmpEqual);
    d->SetRenderState(RenderState::StencilRef, 5);
    d->SetRenderState(RenderState::StencilPass, v::kStencilKeep);
    d->SetRenderState(RenderState::ZWriteEnable, 0);
    gpu.FillRect(0, 0, 64, 64, 0xFFFFFFFF, c.probeZ);
    d->SetRenderState(RenderState::ZWriteEnable, 1);
    d->SetRenderState(RenderState::StencilEnable, 0);
    d->SetRenderState(RenderState::ZFunc, v::kCmpLessEqual);
    // Pixel by pixel, each drawn onto the back buffer and read there: the
    // target, and where the probe passed.
    auto in = [](const gfx::Rect& r, int x, int y) { return x >= r.left && x < r.right && y >= r.top && y < r.bottom; };
    const gfx::Rect area{0, 0, 49, 45};
    const bool clearedTarget = std::string(c.name) == "a clear of the target";
    d->SetDepthStencilSurface(depth);
    DrawTextured(ta);
    const std::vector<uint32_t> target = kelvo_test::SurfacePixels(d, 0, 0, 64, 64);
    DrawTextured(tb);
    const std::vector<uint32_t> probed = kelvo_test::SurfacePixels(d, 0, 0, 64, 64);
    ASSERT_EQ(target.size(), 64u * 64u);
    ASSERT_EQ(probed.size(), 64u * 64u);
    std::string wrong;
    for (int y = 0; y < 64 && wrong.size() < 40; ++y)
      for (int x = 0; x < 64 && wrong.size() < 40; ++x) {
        const uint32_t want = in(c.drawn, x, y) || (clearedTarget && x < 30 && y < 30) ? kGreen
                              : in(area, x, y)                                       ? kRed
                                                                                        : kBlue;
        const uint32_t probe = in(area, x, y) && !in(c.drawn, x, y) && c.probePasses ? 0xFFFFFFFF : 0xFF000000;
        const size_t i = static_cast<size_t>(y * 64 + x);
        if ((target[i] & 0xFFFFFF) != (want & 0xFFFFFF))
          wrong += "target " + std::to_string(x) + "," + std::to_string(y) + " ";
        if ((probed[i] & 0xFFFFFF) != (probe & 0xFFFFFF))
          wrong += "probe " + std::to_string(x) + "," + std::to_string(y) + " ";
      }
    EXPECT_EQ(wrong, "");
  }
}

// Two targets cleared and drawn in turn with one depth surface, a frame
// each, each then drawn onto the back buffer: every frame shows its own
// clear and draw, never the other target's or the frame before's.
TEST_F(GfxAreaClearGl, TwoTargetsClearedInTurnShowTheirOwnFrames) {
  const uint32_t colours[] = {kRed, kGreen, kBlue, 0xFF336699, kRed, kGreen};
  for (int f = 0; f < 6; ++f) {
    SCOPED_TRACE(f);
    d->SetRenderTarget(0, f % 2 ? b : a);
    d->SetDepthStencilSurface(dep);
    d->SetViewport(gfx::Viewport{0, 0, 49, 45, 0, 1});
    d->Clear(0, nullptr, gfx::kClearTarget | gfx::kClearZBuffer, colours[f], 1.0f, 0);
    gpu.FillRect(0, 0, 30, 30, colours[(f + 1) % 6], 0.5f);
    d->SetRenderTarget(0, back);
    d->SetDepthStencilSurface(depth);
    d->SetViewport(gfx::Viewport{0, 0, 64, 64, 0, 1});
    DrawTextured(f % 2 ? tb : ta);
    EXPECT_EQ(Off(back, colours[f], 30, 30, 49, 45, 0x00FFFFFFu), "");
    EXPECT_EQ(Off(back, colours[(f + 1) % 6], 0, 0, 30, 30, 0x00FFFFFFu), "");
    d->Present(nullptr, nullptr);
    d->FinishPresent();
  }
}

}  // namespace
